#include "engine/CLfo.h"

CLfo::CLfo()
    : pool(nullptr),
      freeRate(0.0f),
      symmetry(0.0f),
      dirty(0),
      tempo(0.0f),
      syncRatio(0.0f),
      syncOn(0),
      baseAmount(0.0f),
      active(0),
      ramp(0),
      square(0),
      triangle(0),
      sampleAndHold(0),
      rampFamily(0),
      rampPolarity(0.0f),
      rampUnipolar(0),
      squareUnipolar(0),
      symmetryChanged(0)
{
}

void CLfo::init(SignalBufferPool* bufferPool)
{
    pool = bufferPool;
    freeRate = 0.1f;
    symmetry = 0.5f;
    dirty = 0;
    tempo = 120.0f;
    syncRatio = 1.0f;
    syncOn = 0;
    baseAmount = 1.0f;
    active = 0;
    ramp = square = triangle = sampleAndHold = rampFamily = 0;
    rampPolarity = 1.0f;
    rampUnipolar = squareUnipolar = 0;
    symmetryChanged = 0;
    output.rateKind = OutputPort::kControl;
    globalAmountInputs.reset();
    globalRateInputs.reset();
    for (int v = 0; v < kVoiceCount; ++v)
    {
        amountInputs[v].reset();
        rateInputs[v].reset();
    }
}

void CLfo::updateSampleRate()
{
}

void CLfo::setRate(float rate, float ratio)
{
    freeRate = rate * 0.5f;
    if (freeRate < 0.00001f)
    {
        freeRate = 0.00001f;
    }
    syncRatio = ratio;
    dirty = 1;
}

void CLfo::setTempoSync(int on, float newTempo)
{
    syncOn = on;
    tempo = newTempo;
    dirty = 1;
}

void CLfo::setSymmetry(float value)
{
    symmetry = value < 0.000001f ? 0.000001f : value;
    dirty = 1;
    symmetryChanged = 1;
}

void CLfo::setUnipolar(int rampIsUnipolar, int squareIsUnipolar)
{
    rampUnipolar = rampIsUnipolar;
    squareUnipolar = squareIsUnipolar;
}

void CLfo::setWaveforms(int rampOn, int inverted, int squareOn, int triangleOn, int sampleAndHoldOn)
{
    ramp = rampOn;
    square = squareOn;
    triangle = triangleOn;
    sampleAndHold = sampleAndHoldOn;
    rampPolarity = inverted != 0 ? -1.0f : 1.0f;
    rampFamily = (rampOn != 0 || squareOn != 0 || triangleOn != 0) ? 1 : 0;
}

void CLfo::setAmount(float value)
{
    baseAmount = value;
}

InputList<CLfo::kListSize>* CLfo::list(int kind, int voice)
{
    if (voice >= kVoiceCount)
    {
        return nullptr;
    }
    if (kind == kAmountInput)
    {
        return voice < 0 ? &globalAmountInputs : &amountInputs[voice];
    }
    if (kind == kRateInput)
    {
        return voice < 0 ? &globalRateInputs : &rateInputs[voice];
    }
    return nullptr;
}

int CLfo::addInput(int kind, const OutputPort* source, int key, int voice)
{
    InputList<kListSize>* target = list(kind, voice);
    return target != nullptr ? target->add(key, source) : 0;
}

void CLfo::removeInput(int kind, int key, int voice)
{
    if (InputList<kListSize>* target = list(kind, voice))
    {
        target->remove(key);
    }
}

void CLfo::setInputAmount(int key, float amount, int kind, int voice)
{
    if (InputList<kListSize>* target = list(kind, voice))
    {
        target->setAmount(key, amount);
    }
}

OutputPort* CLfo::acquireOutput()
{
    output.acquire(*pool);
    active = 1;
    return &output;
}

void CLfo::releaseOutput()
{
    output.release(*pool);
    active = output.inUse;
}

int CLfo::isActive() const
{
    return active;
}

void CLfo::processBlock(int)
{
    if (active == 0)
    {
        return;
    }
    output.clear();
}
