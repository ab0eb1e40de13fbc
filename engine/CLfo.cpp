/*
 * Renders one control value per audio block by summing whichever of a ramp, a square, a triangle
 * and a stepped random value are switched on. The setters store settings and mark the rate as
 * changed; processBlock then derives the rate, its period and the slopes from them. Inside a block
 * the order is amount, rate, slopes, random step, waveforms, output. Amount and rate take
 * modulation from a global input list plus the list of the given voice. init has to come first,
 * because it supplies the buffer pool, and until acquireOutput is called processBlock returns at
 * once with all state frozen.
 */
#include "engine/CLfo.h"

#include <cmath>

namespace
{
constexpr float kMinSymmetry = 0.000001f;
constexpr float kAmountTimeMs = 8.0f;
constexpr float kSilentAmount = 1e-20f;
// Blocks per sample-and-hold step are counted against the rate times this factor.
constexpr float kHoldStepsPerRate = 64.0f;
constexpr std::uint32_t kGeneratorMultiplier = 196314165u;
constexpr std::uint32_t kGeneratorIncrement = 907633515u;
constexpr float kGeneratorScale = 1.0f / 2147483648.0f;
constexpr float kTriangleScale = 0.8f;

// Reads each source at sample 0, so a modulator that moves within the block counts with its first
// value. An empty list gives 0.
template <int N>
float sumFirstSamples(const InputList<N>& inputs)
{
    float sum = 0.0f;
    for (int i = 0; i < inputs.count; ++i)
    {
        sum += inputs.entries[i].source->valueAt(0) * inputs.entries[i].amount;
    }
    return sum;
}
} // namespace

CLfo::CLfo()
    : pool(nullptr),
      freeRate(0.0f),
      rate(0.0f),
      period(0.0f),
      symmetry(0.0f),
      dirty(0),
      tempo(0.0f),
      syncRatio(0.0f),
      syncOn(0),
      amountCoef(0.0f),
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
      rising(0),
      squareLevel(0.0f),
      phase(0.0),
      triangleLevel(0.0),
      lowerBound(0.0),
      riseEndThreshold(0.0),
      fallSlope(0.0),
      riseSlope(0.0),
      symmetryChanged(0),
      holdCounter(0),
      generatorState(0),
      heldValue(0.0f),
      rampValue(0.0f),
      squareValue(0.0f),
      triangleValue(0.0f),
      amountTarget(0.0f),
      amountCurrent(0.0f),
      rateModSum(0.0f)
{
}

// Resets everything, including the output port and the input lists, so connections made earlier
// are dropped. The generator restarts from 0, which makes the random sequence the same after each
// init.
void CLfo::init(SignalBufferPool* bufferPool)
{
    pool = bufferPool;
    freeRate = 0.1f;
    // An LFO that no setter has reached runs at its initial free rate.
    rate = freeRate;
    period = 1.0f / rate;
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
    rising = 0;
    squareLevel = 1.0f;
    phase = 0.0;
    triangleLevel = 0.0;
    // Needs rate, period and symmetry, so it must follow their assignments above.
    updateSlopes();
    symmetryChanged = 0;
    holdCounter = 0;
    generatorState = 0;
    heldValue = 0.0f;
    rampValue = squareValue = triangleValue = 0.0f;
    output = OutputPort {};
    output.rateKind = OutputPort::kControl;
    globalAmountInputs.reset();
    globalRateInputs.reset();
    for (int v = 0; v < kVoiceCount; ++v)
    {
        amountInputs[v].reset();
        rateInputs[v].reset();
    }
    amountTarget = 0.0f;
    amountCurrent = 0.0f;
    rateModSum = 0.0f;
    updateSampleRate();
}

// At 48 samples per ms the exponent is -32 / 384, giving about 0.08: each block closes some 8% of
// the gap to the target amount. The coefficient is stored, so it must be derived again when the
// engine rate changes.
void CLfo::updateSampleRate()
{
    // One-pole coefficient of an 8 ms time constant for a 32-sample block.
    amountCoef = static_cast<float>(1.0 - std::exp(-kBlockSize / (gSamplesPerMs * kAmountTimeMs)));
}

void CLfo::setRate(float newRate, float ratio)
{
    // The ramp runs at twice the internal rate, so the internal rate is half the given one.
    freeRate = newRate * 0.5f;
    if (freeRate < kMinFreeRate)
    {
        freeRate = kMinFreeRate;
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
    // The floor keeps the division by symmetry in updateSlopes finite.
    symmetry = value < kMinSymmetry ? kMinSymmetry : value;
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
    // With all three off, processBlock leaves the phase where it is, and the cycle resumes from
    // there when one is switched on again.
    rampFamily = (rampOn != 0 || squareOn != 0 || triangleOn != 0) ? 1 : 0;
}

void CLfo::setAmount(float value)
{
    baseAmount = value;
}

// A negative voice selects the global list. A voice past the end or an unknown kind gives null,
// which the callers turn into a 0 result or no action.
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
    // Follows the port's own use state rather than clearing outright, so rendering goes on while
    // the port still reports a user.
    active = output.inUse;
}

int CLfo::isActive() const
{
    return active;
}

// The sign of the ratio picks multiplying or dividing: at tempo 120 a ratio of 2 gives 4, and a
// ratio of -2 gives 1.
float CLfo::baseRate() const
{
    if (syncOn == 0)
    {
        return freeRate;
    }
    return syncRatio >= 0.0f ? tempo * syncRatio / 60.0f : -tempo / (60.0f * syncRatio);
}

// Uses rate and period together, so both must be current. With symmetry 0.5 both slopes are 4 *
// rate and the threshold is 2 - 4 * 0.5 = 0: the triangle climbs from -1 to 0 while the phase
// falls from 1 to 0, then follows the phase back down to -1.
void CLfo::updateSlopes()
{
    lowerBound = -1.0;
    riseSlope = 2.0 * rate / symmetry;
    fallSlope = 2.0 * rate / (1.0 - symmetry);
    riseEndThreshold = 2.0 - fallSlope * period * symmetry;
}

void CLfo::processBlock(int voice)
{
    if (active == 0)
    {
        return;
    }
    // A voice outside the range is still rendered, with the global inputs alone.
    const bool hasVoice = voice >= 0 && voice < kVoiceCount;

    amountTarget = baseAmount + sumFirstSamples(globalAmountInputs)
                   + (hasVoice ? sumFirstSamples(amountInputs[voice]) : 0.0f);
    rateModSum = sumFirstSamples(globalRateInputs) + (hasVoice ? sumFirstSamples(rateInputs[voice]) : 0.0f);

    amountCurrent -= (amountCurrent - amountTarget) * amountCoef;
    // A negative amount silences the LFO rather than inverting it.
    if (!(amountCurrent >= kSilentAmount))
    {
        amountCurrent = 0.0f;
    }
    const float a = amountCurrent;

    const float base = baseRate();
    // A sum of 0.125 doubles the rate, and 1 raises it 256 times. A connected voice input forces
    // the calculation even at a sum of 0, so the rate returns to its base when that modulation
    // passes through zero.
    if (rateModSum != 0.0f || (hasVoice && rateInputs[voice].count > 0))
    {
        rate = base * std::pow(256.0f, rateModSum);
        period = 1.0f / rate;
        dirty = 1;
    }
    else if (dirty != 0)
    {
        rate = base;
        period = 1.0f / rate;
    }
    // Also catches NaN. The limit is applied before the slopes are derived, so they use the
    // limited rate.
    if (!(rate <= kMaxRate))
    {
        rate = kMaxRate;
        period = 1.0f / kMaxRate;
    }

    if (dirty != 0)
    {
        updateSlopes();
        dirty = 0;
    }

    if (sampleAndHold != 0)
    {
        // The counter counts blocks. At 48 kHz and a rate of 1 the limit is 750, so with 32-sample
        // blocks a step lasts about half a second, in line with the ramp's doubled speed.
        if (holdCounter >= gSampleRate / (rate * kHoldStepsPerRate))
        {
            holdCounter = 0;
            generatorState = generatorState * kGeneratorMultiplier + kGeneratorIncrement;
            // Reading the 32-bit state as signed and scaling it by 2^-31 gives a value from -1 up
            // to 1. The amount is applied at the draw, so a later amount change is heard from the
            // next step on.
            heldValue = static_cast<float>(static_cast<std::int32_t>(generatorState)) * kGeneratorScale * a;
        }
        else
        {
            holdCounter += 1;
        }
    }

    // The block duration follows the engine rate at every block.
    const double dt = kBlockSize * static_cast<double>(gSamplePeriod);
    if (rampFamily != 0)
    {
        // The phase falls in both halves of the cycle; rising tells only what the triangle and the
        // square do.
        phase -= dt * fallSlope;
        if (rising == 0)
        {
            triangleLevel = phase;
            if (phase < lowerBound)
            {
                // Adding 2 instead of setting 1 keeps the overshoot, so the cycle length doesn't
                // drift with the block size: -1.05 becomes 0.95.
                phase += 2.0;
                rising = 1;
                squareLevel = 0.0f;
                if (symmetryChanged != 0)
                {
                    updateSlopes();
                    symmetryChanged = 0;
                }
            }
        }
        else
        {
            triangleLevel += dt * riseSlope;
            if (phase < riseEndThreshold)
            {
                // Taking over the phase here discards any error the separately summed rise has
                // gathered.
                triangleLevel = phase;
                squareLevel = 1.0f;
                rising = 0;
            }
        }
        const float p = static_cast<float>(phase);
        rampValue = rampUnipolar != 0 ? (p * rampPolarity + 1.0f) * 0.5f * a : p * rampPolarity * a;
        squareValue = squareUnipolar != 0 ? squareLevel * a : (squareLevel - 0.5f) * 2.0f * a;
        // At symmetry 0.5 the level spans about -1 to 0, so the offset centres it and the output
        // swings about 0.4 * a either way.
        triangleValue = (static_cast<float>(triangleLevel) + 0.5f) * a * kTriangleScale;
    }

    // The waveforms are added without normalising, so several at once can exceed the amount. A
    // waveform that is off keeps its last value but adds nothing.
    float value = 0.0f;
    value += ramp != 0 ? rampValue : 0.0f;
    value += square != 0 ? squareValue : 0.0f;
    value += triangle != 0 ? triangleValue : 0.0f;
    value += sampleAndHold != 0 ? heldValue : 0.0f;
    output.fill(value);
}
