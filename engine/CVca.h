#pragma once

#include "engine/InputList.h"

// Voice amplifier: audio input times the product of its gain inputs, with a DC blocker.
class CVca
{
public:
    enum RunState
    {
        kRunning = 16,
        kStopped = 18
    };

    CVca();

    void init(SignalBufferPool* pool);
    void setSampleRate();
    void setSubmode(int submode);
    void handleEvent(int event);
    void setFirstGain(float gain);
    void connectInput(const OutputPort* source);
    void disconnectInput();
    // Second audio input with its own gain; kept but not rendered.
    void connectSecondInput(const OutputPort* source);
    void disconnectSecondInput();
    void setSecondGain(float gain);
    int connectGainInput(const OutputPort* source, int key);
    void disconnectGainInput(int key);
    void setGainInputAmount(int key, float amount);

    OutputPort* acquireOutput();
    void releaseOutput();
    int isActive() const;
    // Renders one block; gainBuffer is the voice's shared scratch area.
    void process(float* gainBuffer);

    SignalBufferPool* pool;
    const OutputPort* audioInput;
    const OutputPort* secondInput;
    OutputPort output;
    InputList<12> gainInputs;
    int active;
    int resetPending;
    int state;
    int inputCount;
    float firstGain;
    float secondGain;
    int submode;
};
