#pragma once

#include "engine/InputList.h"

// ADSR envelope driven by a gate signal.
class CEnvelope
{
public:
    enum State
    {
        kRisen = 0,
        kAttack = 1,
        kDecay = 2,
        kSustain = 3,
        kRelease = 4,
        kIdle = 5,
        kOutputReleased = 6
    };

    // Kinds of the four modulation lists.
    enum ModulationKind
    {
        kLevelKind = 9,
        kAttackKind = 10,
        kDecayKind = 11,
        kSustainKind = 12
    };

    CEnvelope();

    void init(SignalBufferPool* pool);
    void setSampleRate();
    void setMode(int mode);
    void setAttack(float ms);
    void setDecay(float ms);
    void setSustain(float level);
    void setRelease(float ms);
    void setReleaseSwitch(int on);
    void setSustainPedal(int down);
    void setKeyboardHold(int on);
    void setGateInput(const OutputPort* gate);
    void clearGateInput();
    void requestStop();
    void cutIfHeld();
    int connectInput(int kind, const OutputPort* source, int key);

    OutputPort* acquireOutput();
    void releaseOutput();
    // Renders one block when the output is held; returns the state.
    int process();

    int state;
    double value;
    int mode;
    float attackTime;
    float decayTime;
    float releaseTime;
    float sustainLevel;
    int releaseSwitch;
    int sustainPedal;
    int keyboardHold;
    int holdLatch;
    int stopRequest;
    const OutputPort* gateInput;
    InputList<10> attackInputs;
    InputList<10> decayInputs;
    InputList<10> sustainInputs;
    InputList<10> levelInputs;
    OutputPort output;
    int active;
    SignalBufferPool* pool;
};
