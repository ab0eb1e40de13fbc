#pragma once

#include "engine/InputList.h"

// Band-limited oscillator of the Van5 chain: sawtooth, pulse, triangle and sine, a mix output,
// a sync output for a slave and a raw poly-mod copy. Renders one block per process call.
class COscillator
{
public:
    // Output numbers of acquireOutput / releaseOutput.
    enum Output
    {
        kSawtooth = 0,
        kPulse = 1,
        kTriangle = 2,
        kSine = 3,
        kMix = 4,
        kSync = 5,
        kPolyMod = 6,
        kOutputCount = 7
    };

    enum RunState
    {
        kRunning = 16,
        kStopped = 18
    };

    COscillator();
    ~COscillator();

    int init(int voiceIndex, int oscillatorNumber, SignalBufferPool* pool);
    void setSampleRate();
    void setType(int type);
    void setFrequency(float frequency, int lowFrequency);
    void setFrequencyFactor(float factor);
    void setDrift(float depth, float rate);
    void setWaveforms(int sawtooth, int pulse, int triangle);
    void setPulseWidth(float shape);
    void setSyncEnabled(int on);

    int connectPitchInput(const OutputPort* source, int key);
    int connectLevelInput(const OutputPort* source, int key);
    int connectWidthInput(const OutputPort* source, int key);
    void disconnectPitchInput(int key);
    void disconnectLevelInput(int key);
    void disconnectWidthInput(int key);
    void setPitchInputAmount(int key, float amount);
    void setLevelInputAmount(int key, float amount);
    void setWidthInputAmount(int key, float amount);
    void setSyncInput(const OutputPort* source);
    void clearSyncInput();

    OutputPort* acquireOutput(int output);
    OutputPort* acquireSyncOutput();
    void releaseOutput(int output);
    int isOutputInUse() const;

    void handleEvent(int event);
    void stop();
    void process();
    void releaseBuffers();

    SignalBufferPool* pool;
    OutputPort outputs[kOutputCount];
    int voiceIndex;
    int oscillatorNumber;
    int type;
    int runState;
    int outputInUse;
    int totalHolders;
    int resetPending;
    float frequencyTarget;
    float frequencySmoothed;
    float frequencyFactor;
    float pulseWidth;
    float basePulseWidth;
    float wanderDepth;
    float wanderSmoothing;
    float sawtoothSign;
    int sawtoothEnabled;
    int pulseEnabled;
    int triangleEnabled;
    int syncEnabled;
    InputList<12> pitchInputs;
    InputList<12> levelInputs;
    InputList<10> widthInputs;
    const OutputPort* syncInput;
};
