#pragma once

#include "engine/InputList.h"

// Looping multi-segment envelope of the VS chain.
class CLoopEnvelope
{
public:
    enum State
    {
        kFinished = 11,
        kOutputReleased = 12
    };

    CLoopEnvelope();

    int init(SignalBufferPool* pool);
    void setTime(int index, float ms);
    void setLevel(int index, float level);
    void setLoopMode(float value);
    void setRepeats(float value);
    void setOutputLevel(float level);
    void setSampleRate();
    void setAlternateRelease(int on);
    void setKeyboardHold(int on);
    void finishIfHeld();
    void stop();
    void setGateInput(const OutputPort* gate);
    void clearGateInput();
    int connectInput(const OutputPort* source, int key);
    void disconnectInput(int key);
    void setInputAmount(int key, float amount);

    OutputPort* acquireOutput();
    void releaseOutput();
    // Renders one block when the output is held; returns the state.
    int process();

    float levels[5];
    float times[5];
    int loopMode;
    int repeats;
    int state;
    float level;
    int alternateRelease;
    int keyboardHold;
    int releasePending;
    int refresh;
    const OutputPort* gateInput;
    InputList<8> levelInputs;
    OutputPort output;
    int active;
    SignalBufferPool* pool;
};
