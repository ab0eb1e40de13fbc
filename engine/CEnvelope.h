#pragma once

#include "engine/InputList.h"

// ADSR envelope driven by a gate signal. Each segment is a one-pole glide toward a target that
// lies beyond the level the segment heads for, so every segment ends in finite time when it
// comes within a small distance of that level.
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
    // The modulation lists only collect connections; nothing sets their amounts.
    int connectInput(int kind, const OutputPort* source, int key);

    OutputPort* acquireOutput();
    int releaseOutput();
    // Renders one block when the output is held; returns the state.
    int process();

    int state;
    double value;
    int gate;
    int risePending;
    int stopRequest;
    int rendered;
    int mode;
    float peak;
    float overshoot;
    float undershoot;
    float epsilon;
    float attackTime;
    float decayTime;
    float releaseTime;
    float sustainLevel;
    float cA;
    float cD;
    float cR;
    float cQ;
    float cF;
    float c2;
    // Samples per millisecond as of the last rate update; every coefficient is derived from it.
    float samplesPerMs;
    int releaseSwitch;
    int sustainPedal;
    int keyboardHold;
    int holdLatch;
    const OutputPort* gateInput;
    InputList<10> attackInputs;
    InputList<10> decayInputs;
    InputList<10> sustainInputs;
    InputList<10> levelInputs;
    OutputPort output;
    int active;
    SignalBufferPool* pool;

private:
    float coefficient(float ms) const;
    float shortReleaseCoefficient() const;
    // Returns true when the block ends in the gate scan (a rise held back by one block).
    bool scanGate();
    void renderAttack(float* out);
    void renderDecay(float* out, int renderState);
    void renderSustain(float* out);
    void renderRelease(float* out, float releaseCoef);
};
