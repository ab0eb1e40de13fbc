#pragma once

#include <cstdint>

#include "engine/EngineGlobals.h"
#include "engine/InputList.h"

// Block-rate low-frequency oscillator: one value per 32-sample block, written into all samples of
// its output. A ramp, a square, a triangle and a sample-and-hold value come from one phase; the
// enabled ones are added. Amount inputs add to the amount, rate inputs multiply the rate by 256 to
// the power of their sum; each voice has its own lists, read for the voice given to processBlock.
class CLfo
{
public:
    enum InputKind
    {
        kAmountInput = 6,
        kRateInput = 7
    };

    static constexpr int kListSize = 10;
    static constexpr float kMaxRate = 50.0f;
    static constexpr float kMinFreeRate = 0.00001f;

    CLfo();

    void init(SignalBufferPool* pool);
    // Recomputes the amount smoothing coefficient from the engine rate.
    void updateSampleRate();
    // rate in Hz (the ramp runs at this frequency when sync is off); ratio is the tempo ratio,
    // r beats per rate unit for r >= 0, one beat divided by -r for r < 0.
    void setRate(float rate, float ratio);
    void setTempoSync(int on, float tempo);
    void setSymmetry(float value);
    void setUnipolar(int rampUnipolar, int squareUnipolar);
    void setWaveforms(int ramp, int inverted, int square, int triangle, int sampleAndHold);
    void setAmount(float value);

    // voice -1 addresses the global lists. Returns 1 when the list is full.
    int addInput(int kind, const OutputPort* source, int key, int voice);
    void removeInput(int kind, int key, int voice);
    void setInputAmount(int key, float amount, int kind, int voice);

    OutputPort* acquireOutput();
    void releaseOutput();
    int isActive() const;
    // One block, with the modulation lists of the given voice.
    void processBlock(int voice);

    SignalBufferPool* pool;
    float freeRate;
    float rate;
    float period;
    float symmetry;
    int dirty;
    float tempo;
    float syncRatio;
    int syncOn;
    float amountCoef;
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
    int rising;
    float squareLevel;
    double phase;
    double triangleLevel;
    double lowerBound;
    double riseEndThreshold;
    double fallSlope;
    double riseSlope;
    int symmetryChanged;
    int holdCounter;
    std::uint32_t generatorState;
    float heldValue;
    float rampValue;
    float squareValue;
    float triangleValue;
    OutputPort output;
    InputList<kListSize> globalAmountInputs;
    InputList<kListSize> globalRateInputs;
    InputList<kListSize> amountInputs[kVoiceCount];
    InputList<kListSize> rateInputs[kVoiceCount];
    float amountTarget;
    float amountCurrent;
    float rateModSum;

private:
    InputList<kListSize>* list(int kind, int voice);
    void updateSlopes();
    float baseRate() const;
};
