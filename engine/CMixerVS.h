#pragma once

#include "engine/InputList.h"

// Vector mixer: blends four audio inputs by a joystick position and a looping mix envelope.
class CMixerVS
{
public:
    static constexpr int kInputCount = 4;
    static constexpr int kPointCount = 5;

    CMixerVS();
    virtual ~CMixerVS();

    int init(SignalBufferPool* pool);
    void setSampleRate();
    void setPad(float x, float y);
    void setEnvelopePoint(int index, float x, float y);
    void setEnvelopeTime(int index, float ms);
    void setEnvelopeOn(int on);
    void setLoopMode(float value);
    void setRepeats(float value);
    void setSustain(int on);
    void setKeyboardHold(int on);
    void dropPendingRelease();
    void connectInput(int input, const OutputPort* source);
    void disconnectInput(int input);
    void setInputLevel(int input, float level);
    void connectGate(const OutputPort* gate);
    void disconnectGate();
    int connectXInput(const OutputPort* source, int key);
    int connectYInput(const OutputPort* source, int key);
    void disconnectXInput(int key);
    void disconnectYInput(int key);
    void setXInputAmount(int key, float amount);
    void setYInputAmount(int key, float amount);

    OutputPort* acquireOutput();
    void releaseOutput();
    void process();

    SignalBufferPool* pool;
    int sustain;
    int keyboardHold;
    int releasePending;
    float padX;
    float padY;
    unsigned char envelopeOn;
    float pointX[kPointCount];
    float pointY[kPointCount];
    float times[kPointCount];
    int loopMode;
    int repeats;
    // Unsmoothed X and Y positions, each in sample 0 of a buffer held for the mixer's lifetime.
    SignalBuffer* xCell;
    SignalBuffer* yCell;
    const OutputPort* inputs[kInputCount];
    unsigned char inputPresent[kInputCount];
    float inputLevels[kInputCount];
    OutputPort output;
    float level;
    InputList<16> xInputs;
    InputList<16> yInputs;
    const OutputPort* gateInput;

private:
    void modulationListsToZero();
};
