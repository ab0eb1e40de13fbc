#pragma once

#include "engine/InputList.h"

// Looping envelope of the VS chain: five levels joined by three straight segments that can loop
// forward or back and forth, and an exponential release toward the last level.
class CLoopEnvelope
{
public:
    enum State
    {
        kSegment1 = 0,
        kSegment2 = 1,
        kSegment3 = 2,
        kHoldTop = 3,
        kBack3 = 4,
        kBack2 = 5,
        kBack1 = 6,
        kHoldLevel0 = 7,
        kHoldLevel1 = 8,
        kHoldLevel2 = 9,
        kRelease = 10,
        kFinished = 11,
        kOutputReleased = 12
    };

    static constexpr int kLevelCount = 5;
    static constexpr int kTimeCount = 5;
    static constexpr int kLastLoopMode = 6;
    static constexpr int kLastRepeatSetting = 7;

    CLoopEnvelope();

    int init(SignalBufferPool* pool);
    // index 1..5: the three segment times, the release time and the alternate release time (ms).
    void setTime(int index, float ms);
    // index 0..4: the start level, the ends of the three segments and the release target.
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

    float levels[kLevelCount];
    float times[kTimeCount];
    float steps[3];
    int segmentLengths[3];
    float releaseCoef;
    float alternateReleaseCoef;
    float smoothingCoef;
    int loopMode;
    int repeats;
    int loopCounter;
    int sampleCounter;
    int state;
    float value;
    float smoothed;
    unsigned char smoothingOn;
    int releaseDirection;
    float level;
    int alternateRelease;
    int keyboardHold;
    int releasePending;
    int gate;
    int refresh;
    const OutputPort* gateInput;
    InputList<8> levelInputs;
    OutputPort output;
    int active;
    SignalBufferPool* pool;

private:
    void updateDerived();
    void startRelease();
    void scanGate();
    float levelFactor() const;
    // Whether the state holds one level, so that a step leaves value and state as they are.
    bool holdsLevel() const;
    void step();
    // End of a forward pass at the top level: hold, jump back or turn.
    void arriveAtTop();
};
