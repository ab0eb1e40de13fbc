#pragma once

#include "engine/InputList.h"

// Vector mixer: blends four audio inputs by a position in the unit square (A at (0, 0), B at
// (1, 0), C at (1, 1), D at (0, 1)). The position comes from the pad or from a looping five-point
// mix envelope that follows the pad, plus X and Y modulation, smoothed before the gains are set.
class CMixerVS
{
public:
    static constexpr int kInputCount = 4;
    static constexpr int kPointCount = 5;
    static constexpr int kLastLoopMode = 6;
    static constexpr int kLastRepeatSetting = 7;

    enum EnvelopeState
    {
        kToPoint1 = 0,
        kToPoint2 = 1,
        kToPoint3 = 2,
        kRelease = 3,
        kAlternateRelease = 4,
        kBackToPoint2 = 5,
        kBackToPoint1 = 6,
        kBackToPoint0 = 7,
        kHoldPoint0 = 8,
        kHoldPoint1 = 9,
        kHoldPoint2 = 10,
        kHoldPoint3 = 11
    };

    CMixerVS();
    virtual ~CMixerVS();

    int init(SignalBufferPool* pool);
    void setSampleRate();
    void setPad(float x, float y);
    void setEnvelopePoint(int index, float x, float y);
    // index 0..2: the three segments, 3: the release, 4: the release with the foot switch down.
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
    float gatePadX;
    float gatePadY;
    // The programmed points moved by the pad's movement since the gate opened.
    float workX[kPointCount];
    float workY[kPointCount];
    int envelopeState;
    int loopMode;
    int repeats;
    int repeatCounter;
    int segmentSamples;
    float releaseStartX;
    float releaseStartY;
    // Unsmoothed X and Y positions, each in sample 0 of a buffer held for the mixer's lifetime.
    SignalBuffer* xCell;
    SignalBuffer* yCell;
    float smoothedX;
    float smoothedY;
    float smoothingCoef;
    const OutputPort* inputs[kInputCount];
    unsigned char inputPresent[kInputCount];
    float inputLevels[kInputCount];
    OutputPort output;
    float level;
    InputList<16> xInputs;
    InputList<16> yInputs;
    int previousGate;
    const OutputPort* gateInput;

private:
    void modulationListsToZero();
    void scanGate();
    void startRelease();
    // Moves the position t ms into the current segment; true when the segment ended.
    bool stepEnvelope(float& t);
    bool moveAlong(int from, int to, float duration, float& t);
    void chooseNextSegment(float& t, float duration);
    void setCells(float x, float y);
};
