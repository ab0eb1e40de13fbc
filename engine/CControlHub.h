#pragma once

#include <atomic>

#include "engine/CVoiceAllocator.h"
#include "engine/OutputPort.h"

class CSynthVoice;
class CVoiceEngine;

// Routes notes to the four voice allocators and owns the performance signals the voices use as
// sources: gate, key pitch, velocity and aftertouch per voice, smoothed pitch bend and wheel.
class CControlHub
{
public:
    static constexpr int kSlotCount = 4;
    static constexpr int kAnyChannel = 16;

    CControlHub();

    void init(CSynthVoice* voices, float sampleRate, CVoiceEngine* voiceEngine);
    void setSampleRate(float rate);
    void routeNote(const NoteEvent& event);
    void setKeyRange(int slot, int lowKey, int highKey, int midiChannel);
    void addVoice(int slot, int voice);
    void removeVoice(int slot, int voice);
    void setBendTarget(float x);
    void setWheelTarget(float x);
    void setAftertouchTarget(float x, int voice);

    // Source kinds: 0 wheel, 1 bend, 2 aftertouch, 4 gate, 6 key pitch, 104 velocity.
    OutputPort* acquireSource(int kind, int voice);
    void releaseSource(int kind, int voice);
    // The port of a source kind without taking it; null for kinds that have no port.
    OutputPort* sourcePort(int kind, int voice);

    void writeNotePitch(float pitch, int velocity, int voice);
    int isVoiceBusy(int voice) const;
    void setVoiceGate(int voice, int value);
    // Once per engine block, after the note ring is drained.
    void processBlock();

    CVoiceEngine* voiceEngine;
    CVoiceAllocator allocators[kSlotCount];
    CSynthVoice* voices;
    std::atomic<float> bendTarget;
    float bendCurrent;
    float wheelCurrent;
    std::atomic<float> wheelTarget;
    std::atomic<float> aftertouchTarget[kVoiceCount];
    float aftertouchCurrent[kVoiceCount];
    float bendSlow;
    float bendFast;
    float wheelCoef;
    float aftertouchCoef;
    float keyPitchScale;
    int keyPitchCentre;
    int gateState[kVoiceCount];
    int gateValue[kVoiceCount];
    int lastVoice;
    OutputPort bendPort;
    OutputPort wheelPort;
    OutputPort aftertouchPorts[kVoiceCount];
    OutputPort gatePorts[kVoiceCount];
    OutputPort keyPitchPorts[kVoiceCount];
    OutputPort velocityPorts[kVoiceCount];
    int bendFilled;
    int wheelFilled;
    int high[kSlotCount];
    int low[kSlotCount];
    int channel[kSlotCount];
    float sampleRate;

private:
    void updateSmoothing();
    SignalBufferPool& pool();
    void writeGates(int voice);
};
