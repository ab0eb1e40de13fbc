#pragma once

#include "engine/InputList.h"

// Linear pan of the VS chain: output 1 carries the input times the smoothed position p and
// output 2 the input times 1 - p. The position is the base position plus the position inputs;
// it is not clamped, so a position outside 0..1 amplifies one side and inverts the other.
class CPanoramic
{
public:
    static constexpr int kPositionListSize = 16;

    CPanoramic();
    virtual ~CPanoramic();

    void init(SignalBufferPool* pool);
    // Recomputes the position smoothing coefficient from the engine rate.
    void setSampleRate();
    void setPosition(float position);
    void connectInput(const OutputPort* source);
    void disconnectInput();
    // Stored with the connection; rendering does not apply it.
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
    float smoothingCoef;
    OutputPort output1;
    OutputPort output2;
    const OutputPort* audioInput;
    int inputPresent;
    float inputGain;
    InputList<kPositionListSize> positionInputs;

private:
    OutputPort& port(int output);
};
