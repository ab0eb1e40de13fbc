#pragma once

#include "engine/EngineGlobals.h"
#include "engine/InputList.h"

// Block-rate low-frequency oscillator with amount and rate modulation lists per voice.
class CLfo
{
public:
    enum InputKind
    {
        kAmountInput = 6,
        kRateInput = 7
    };

    static constexpr int kListSize = 10;

    CLfo();

    void init(SignalBufferPool* pool);
    void updateSampleRate();
    void setRate(float rate, float ratio);
    void setTempoSync(int on, float tempo);
    void setSymmetry(float value);
    void setUnipolar(int rampUnipolar, int squareUnipolar);
    void setWaveforms(int ramp, int inverted, int square, int triangle, int sampleAndHold);
    void setAmount(float value);

    // voice -1 addresses the global lists.
    int addInput(int kind, const OutputPort* source, int key, int voice);
    void removeInput(int kind, int key, int voice);
    void setInputAmount(int key, float amount, int kind, int voice);

    OutputPort* acquireOutput();
    void releaseOutput();
    int isActive() const;
    void processBlock(int voice);

    SignalBufferPool* pool;
    float freeRate;
    float symmetry;
    int dirty;
    float tempo;
    float syncRatio;
    int syncOn;
    float baseAmount;
    int active;
    int ramp;
    int square;
    int triangle;
    int sampleAndHold;
    int rampFamily;
    float rampPolarity;
    int rampUnipolar;
    int squareUnipolar;
    int symmetryChanged;
    OutputPort output;
    InputList<kListSize> globalAmountInputs;
    InputList<kListSize> globalRateInputs;
    InputList<kListSize> amountInputs[kVoiceCount];
    InputList<kListSize> rateInputs[kVoiceCount];

private:
    InputList<kListSize>* list(int kind, int voice);
};
