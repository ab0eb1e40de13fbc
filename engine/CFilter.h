#pragma once

#include "engine/InputList.h"

// Voice filter: a ladder low-pass and a state-variable high-pass, band-pass and band-reject,
// with an audio input mix and cutoff and resonance modulation.
class CFilter
{
public:
    enum List
    {
        kCutoffList = 0,
        kResonanceList = 1,
        kAudioList = 2
    };

    enum RunState
    {
        kRunning = 16,
        kStopped = 18
    };

    CFilter();

    int init(float sampleRate, SignalBufferPool* pool);
    void setSampleRate(float sampleRate);
    void setModel(int model);
    void setType(int type);
    void setCutoff(float hz);
    void setResonance(float resonance);
    void setFrequencyFactor(float factor);
    void setDrift(float amount);

    int connectInput(int list, const OutputPort* source, int key);
    void disconnectInput(int list, int key);
    void setInputAmount(int key, float value, int list);

    OutputPort* acquireOutput();
    int releaseOutput();
    int isOutputInUse() const;
    void handleEvent(int event);
    // Renders one block; scratch is the voice's shared scratch area.
    void process(float* scratch);

    int model;
    int type;
    double cutoff;
    double resonance;
    float frequencyFactor;
    float driftDepth;
    float driftRate;
    InputList<12> cutoffInputs;
    InputList<10> resonanceInputs;
    InputList<5> audioInputs;
    OutputPort output;
    int active;
    int runState;
    SignalBufferPool* pool;
};
