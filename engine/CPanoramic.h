#pragma once

#include "engine/InputList.h"

// Equal-power pan of the VS chain with two outputs.
class CPanoramic
{
public:
    CPanoramic();
    virtual ~CPanoramic();

    void init(SignalBufferPool* pool);
    void setSampleRate();
    void setPosition(float position);
    void connectInput(const OutputPort* source);
    void disconnectInput();
    void setInputGain(float gain);
    int connectPositionInput(const OutputPort* source, int key);
    void disconnectPositionInput(int key);
    void setPositionInputAmount(int key, float amount);

    // output 1 or 2.
    OutputPort* acquireOutput(int output);
    void releaseOutput(int output);
    void process();

    SignalBufferPool* pool;
    float basePosition;
    float targetPosition;
    float smoothedPosition;
    OutputPort output1;
    OutputPort output2;
    const OutputPort* audioInput;
    int inputPresent;
    float inputGain;
    InputList<16> positionInputs;

private:
    OutputPort& port(int output);
};
