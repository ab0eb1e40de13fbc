#pragma once

#include "engine/InputList.h"

// Single-cycle wave-table oscillator of the VS chain.
class CWaveOscillator
{
public:
    enum RunState
    {
        kRunning = 16,
        kStopped = 18
    };

    CWaveOscillator();

    int init(int index, SignalBufferPool* pool);
    void handleEvent(int event);
    void setFrequency(float frequency);
    void setFrequencyFactor(float factor);
    void setDrift(float depth, float smoothing);
    void setWave(float selection);

    int connectInput(const OutputPort* source, int key);
    void disconnectInput(int key);
    void setInputAmount(int key, float amount);
    // The second list takes connections and amounts but nothing reads it.
    int connectSecondInput(const OutputPort* source, int key);
    void disconnectSecondInput(int key);
    void setSecondInputAmount(int key, float amount);

    OutputPort* acquireOutput();
    void releaseOutput();
    int isOutputInUse() const;
    void process();

    int baseWord;
    SignalBufferPool* pool;
    int index;
    float currentFrequency;
    float baseFrequency;
    float targetFrequency;
    float waveSelection;
    int state;
    int outputInUse;
    float driftSmoothing;
    float driftDepth;
    float frequencyFactor;
    InputList<12> pitchInputs;
    InputList<10> secondInputs;
    OutputPort output;
};
