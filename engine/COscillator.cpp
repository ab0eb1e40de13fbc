#include "engine/COscillator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/BlockLoops.h"
#include "engine/DeepStepTable44.h"
#include "engine/DeepStepTable48.h"
#include "engine/FlushTiny.h"
#include "engine/JitterSequence.h"
#include "engine/PitchRatioTable.h"
#include "engine/RampTable44.h"
#include "engine/RampTable48.h"
#include "engine/RampTable96.h"

namespace
{
constexpr float kInitialFrequency = 100.0f;
constexpr float kInitialPulseWidth = 0.1f;
constexpr float kMinPulseWidth = 0.02f;
constexpr float kMaxPulseWidth = 1.0f;
constexpr float kPulseWidthSmoothing = 0.05f;
constexpr float kFrequencySmoothing = 0.3f;
constexpr float kTriangleLevelSmoothing = 0.3f;
constexpr float kMinFrequency = 0.1f;
constexpr float kMaxFrequency = 20000.0f;
// The frequency of a reset block and of an oscillator reset while idle.
constexpr float kResetFrequency = 0.001f;
constexpr float kIdleFrequency = 1.0f;

constexpr uint32_t kInitialSeed = 10000000u;
constexpr uint32_t kNoiseMultiplier = 0x11A96539u;
constexpr uint32_t kNoiseIncrement = 0x39DAB12Eu;
constexpr float kNoiseScale = 4.656613e-10f;
constexpr float kDefaultWanderSmoothing = 0.000002f;

constexpr float kStartPhaseGain = 0.9999f;
// Long-run mean of the jitter generator's values. The sawtooth heights also advance the phase
// at each wrap, so they jitter around 1 and the pitch stays true on average.
constexpr float kJitterMean = 0.5983f;

// A phase below this has been pushed astray (by extreme sync heights) and restarts at the top.
constexpr double kLostPhase = -10.0;
// Where a synced slave's phase lands, minus the time elapsed since the master's wrap.
constexpr double kSyncLanding = 0.55;
// The narrower the pulse's low part, the closer its partials above Nyquist come to its
// fundamental's level: from this high part on its steps move to the deep step table, which they
// read alone from the next.
constexpr float kDeepPulseStart = 0.90f;
constexpr float kDeepPulseFull = 0.95f;

// Peak-to-peak span of the triangle before its level: the span of a 50 % square of +-0.5
// integrated with a gain of 1/5200 per hertz at 44.1 kHz, whatever the frequency and the rate.
constexpr float kTriangleSpan = 44100.0f / 5200.0f * 0.25f;
constexpr float kTriangleOutputGain = 0.05f;
// Pole of the triangle's DC blocker: 10^(kDcBlockerExponent / sr), a high-pass near 58 Hz.
constexpr float kDcBlockerExponent = -160.0f;

void flushTinyBlock(float* __restrict samples)
{
    for (int n = 0; n < kBlockSize; ++n)
    {
        samples[n] = flushTiny(samples[n]);
    }
}

// Each jitter value sets the step heights of two samples.
void fillJitter(float* __restrict saw, float* __restrict pulse, const float* __restrict values, float sawDepth,
                float pulseDepth)
{
    for (int i = 0; i < jitter::kValuesPerBlock; ++i)
    {
        saw[2 * i] = saw[2 * i + 1] = 1.0f - (values[i] - kJitterMean) * sawDepth;
        pulse[2 * i] = pulse[2 * i + 1] = 1.0f - values[i] * pulseDepth;
    }
}

void clearBlock(float* samples)
{
    std::fill(samples, samples + kBlockSize, 0.0f);
}

struct LevelRow
{
    float sawtooth;
    float pulse;
    float triangle;
};

// Levels of the Van5 oscillator by enabled waveforms (sawtooth bit 0, pulse bit 1, triangle
// bit 2); a negative entry leaves the level of a waveform that is off as it was.
constexpr LevelRow kLevelTable[8] = {
    {0.28f, 0.14f, 10.0f},  // none
    {1.0f, 1.0f, 10.0f},    // sawtooth
    {1.0f, 1.0f, 10.0f},    // pulse
    {1.0f, 0.31f, -1.0f},   // sawtooth + pulse
    {1.0f, 1.0f, 10.0f},    // triangle
    {0.28f, -1.0f, 10.0f},  // sawtooth + triangle
    {-1.0f, 0.2f, 10.0f},   // pulse + triangle
    {0.28f, 0.14f, 10.0f},  // all three
};

struct JitterBand
{
    float below;
    float sawtooth;
    float pulse;
};

// Step-height jitter depths by frequency band; from 1500 Hz on the heights stay exactly 1.
constexpr JitterBand kJitterBands[] = {
    {32.0f, 0.01f, 0.05f},
    {65.0f, 0.005f, 0.02f},
    {130.0f, 0.005f, 0.03f},
    {1000.0f, 0.001f, 0.005f},
    {1500.0f, 0.0007f, 0.001f},
};
} // namespace

int COscillator::init(int voice, int number, SignalBufferPool* bufferPool)
{
    pool = bufferPool;
    voiceIndex = voice;
    oscillatorNumber = number;
    type = kTypePlain;
    runState = kStopped;
    resetPending = 1;
    idleReset = 0;
    frequency = kIdleFrequency;
    prevPulseWidth = kInitialPulseWidth;
    frequencySmoothed = kInitialFrequency;
    frequencyTarget = kInitialFrequency;
    pulseWidth = kInitialPulseWidth;
    basePulseWidth = kInitialPulseWidth;
    wanderDepth = 1.0f;
    wanderSmoothing = kDefaultWanderSmoothing;
    noiseSeed = kInitialSeed;
    wander = 0.0f;
    wanderFactor = 1.0f;
    frequencyFactor = 1.0f;
    sawLevel = pulseLevel = sawBase = pulseBase = triangleBase = sawSign = 1.0f;
    triangleLevel = 0.0f;
    levelMod = nextLevelMod = 0.0f;
    pitchInputs.reset();
    levelInputs.reset();
    widthInputs.reset();
    for (OutputPort& port : outputs)
    {
        port = OutputPort {};
    }
    totalHolders = 0;
    outputInUse = 0;
    syncInput = nullptr;
    syncEnabled = 0;
    sawtoothEnabled = pulseEnabled = triangleEnabled = 0;
    pulseOn = sawtoothOn = triangleOn = sineOn = 0.0f;
    std::fill(std::begin(sawRing), std::end(sawRing), 0.0f);
    std::fill(std::begin(pulseRing), std::end(pulseRing), 0.0f);
    std::fill(std::begin(triangleRing), std::end(triangleRing), 0.0f);
    std::fill(std::begin(sawJitter), std::end(sawJitter), 0.0f);
    std::fill(std::begin(pulseJitter), std::end(pulseJitter), 0.0f);
    clearBlock(triangleBuffer);
    clearBlock(syncCopy);
    clearBlock(scratch);
    clearBlock(frequencies[0]);
    clearBlock(frequencies[1]);
    frequencyBlockRate[0] = frequencyBlockRate[1] = 0;
    currentFrequencies = 0;
    blockRateFlag = 0.0f;
    triangleDcState = 0.0f;
    lastPulseHeight = 1.0f;
    sinePhase = 0.0;
    sineIncrement = 0.0;

    startPhaseValue = static_cast<double>(static_cast<float>(number) * 0.2f);
    startPhaseGain = static_cast<double>(kStartPhaseGain);
    // A voice numbers its oscillators from 1; the jitter runs exist for the numbers it uses.
    const int run = std::clamp(number, 0, jitter::kNumbers - 1);
    jitterSequence = jitter::kSequences[run];
    jitterIndex = 0;
    jitterCycle = jitter::kShapes[run].cycle;
    jitterEnd = jitter::kShapes[run].runIn + jitterCycle;
    spread = static_cast<float>((3 * voice + number) % 32) / 32.0f;

    setSampleRate();

    const double start = spread * startPhaseValue * 0.5 - 0.5;
    phase = trianglePhase = syncPhase = start;
    pulseHigh = phase >= 0.0 ? 1 : 0;
    triangleSquare = trianglePhase >= 0.0 ? 0.5f : -0.5f;
    return 0;
}

void COscillator::setSampleRate()
{
    const float rate = gSampleRate;
    if (rate <= 44100.0f)
    {
        stepTable = StepTable44;
        deepStepTable = DeepStepTable44;
        rampTable = RampTable44;
        oversampling = kStepTable44Oversampling;
        tableLength = kStepTable44Length;
    }
    else if (rate <= 48000.0f)
    {
        stepTable = StepTable48;
        deepStepTable = DeepStepTable48;
        rampTable = RampTable48;
        oversampling = kStepTable48Oversampling;
        tableLength = kStepTable48Length;
    }
    else
    {
        stepTable = StepTable96;
        deepStepTable = nullptr;
        rampTable = RampTable96;
        oversampling = kStepTable96Oversampling;
        tableLength = kStepTable96Length;
    }
    startOffset = tableLength / 2 - kLookAhead * oversampling;
    oversampledRate = static_cast<float>(oversampling) * rate;
    dcPole = std::pow(10.0f, kDcBlockerExponent / rate);
    dcPoleComplement = 1.0f - dcPole;
    keptFrequency = 0.0f;
}

void COscillator::setType(int newType)
{
    type = newType;
    sawSign = newType == kTypeVan5 ? -1.0f : 1.0f;
    setSampleRate();
}

void COscillator::setFrequency(float f, int lowFrequency)
{
    frequencyTarget = f * frequencyFactor;
    for (int i = 0; i < kOutputCount; ++i)
    {
        if (i != kSync)
        {
            outputs[i].rateKind = lowFrequency == 1 ? OutputPort::kBlockValue : OutputPort::kAudio;
        }
    }
}

void COscillator::setFrequencyFactor(float factor)
{
    frequencyFactor = factor;
}

void COscillator::setDrift(float depth, float rate)
{
    wanderDepth = 0.25f * depth;
    wanderSmoothing = 0.125f * rate;
}

void COscillator::setWaveforms(int sawtooth, int pulse, int triangle)
{
    sawtoothEnabled = sawtooth;
    pulseEnabled = pulse;
    triangleEnabled = triangle;
}

void COscillator::setPulseWidth(float shape)
{
    pulseWidth = 1.0f - shape;
    basePulseWidth = pulseWidth;
}

void COscillator::setSyncEnabled(int on)
{
    syncEnabled = on;
}

int COscillator::connectPitchInput(const OutputPort* source, int key)
{
    return pitchInputs.add(key, source);
}

int COscillator::connectLevelInput(const OutputPort* source, int key)
{
    return levelInputs.add(key, source);
}

int COscillator::connectWidthInput(const OutputPort* source, int key)
{
    return widthInputs.add(key, source);
}

void COscillator::disconnectPitchInput(int key)
{
    pitchInputs.remove(key);
}

void COscillator::disconnectLevelInput(int key)
{
    levelInputs.remove(key);
}

void COscillator::disconnectWidthInput(int key)
{
    widthInputs.remove(key);
}

void COscillator::setPitchInputAmount(int key, float amount)
{
    pitchInputs.setFirstAmount(key, amount);
}

void COscillator::setLevelInputAmount(int key, float amount)
{
    levelInputs.setFirstAmount(key, amount);
}

void COscillator::setWidthInputAmount(int key, float amount)
{
    widthInputs.setAmount(key, amount * 0.5f);
}

void COscillator::setSyncInput(const OutputPort* source)
{
    syncInput = source;
}

void COscillator::clearSyncInput()
{
    syncInput = nullptr;
}

OutputPort* COscillator::acquireOutput(int output)
{
    OutputPort& port = outputs[output];
    const bool first = port.holders == 0;
    port.acquire(*pool);
    if (first && (output == kMix || output == kPolyMod))
    {
        port.clear();
    }
    totalHolders += 1;
    outputInUse = 1;
    return &port;
}

OutputPort* COscillator::acquireSyncOutput()
{
    OutputPort& port = outputs[kSync];
    port.acquire(*pool);
    port.clear();
    totalHolders += 1;
    outputInUse = 1;
    return &port;
}

void COscillator::releaseOutput(int output)
{
    OutputPort& port = outputs[output];
    if (port.holders <= 0)
    {
        return;
    }
    port.release(*pool);
    totalHolders -= 1;
    if (totalHolders <= 0)
    {
        totalHolders = 0;
        outputInUse = 0;
    }
}

int COscillator::isOutputInUse() const
{
    return outputInUse;
}

void COscillator::handleEvent(int event)
{
    if (event == kRunning && runState == kStopped)
    {
        prevPulseWidth = 0.0f;
        triangleDcState = 0.0f;
        clearBlock(syncCopy);
        frequency = kIdleFrequency;
        resetPending = 1;
        idleReset = 0;
        pulseOn = sawtoothOn = 1.0f;
        triangleOn = sineOn = 0.0f;
        sinePhase = 0.0;
        blockRateFlag = 0.0f;
    }
    runState = event;
}

void COscillator::setStartPhase(double value)
{
    phase = trianglePhase = syncPhase = value;
}

void COscillator::stop()
{
    runState = kStopped;
    resetPending = 1;
    const double start = 0.5 - spread * startPhaseValue * 0.5;
    setStartPhase(start);
    pulseHigh = start >= 0.5 - pulseWidth ? 1 : 0;
    triangleSquare = start >= 0.0 ? 0.5f : -0.5f;
}

// The oscillator's storage lives inside it; there is nothing to give back.
void COscillator::releaseBuffers()
{
}

void COscillator::process()
{
    bool wanted = false;
    if (runState == kRunning)
    {
        if (outputs[kMix].holders > 0)
        {
            pulseOn = static_cast<float>(pulseEnabled);
            sawtoothOn = static_cast<float>(sawtoothEnabled);
            triangleOn = static_cast<float>(triangleEnabled);
            wanted = pulseEnabled != 0 || sawtoothEnabled != 0 || triangleEnabled != 0
                     || outputs[kSync].holders > 0;
        }
        else
        {
            pulseOn = static_cast<float>(outputs[kPulse].holders);
            sawtoothOn = static_cast<float>(outputs[kSawtooth].holders);
            triangleOn = static_cast<float>(outputs[kTriangle].holders);
            wanted = outputs[kPulse].holders > 0 || outputs[kSawtooth].holders > 0
                     || outputs[kTriangle].holders > 0 || outputs[kSine].holders > 0
                     || outputs[kSync].holders > 0;
        }
        sineOn = static_cast<float>(outputs[kSine].holders);
    }

    if (outputInUse != 0 && wanted)
    {
        renderBlock();
        resetPending = 0;
    }
    else if (idleReset != 0)
    {
        triangleDcState = 0.0f;
        frequency = kIdleFrequency;
        prevPulseWidth = 0.0f;
        sinePhase = 0.0;
        pulseOn = sawtoothOn = triangleOn = sineOn = 0.0f;
        blockRateFlag = 0.0f;
        resetPending = 1;
        idleReset = 0;
    }
    else if (outputs[kMix].holders > 0)
    {
        outputs[kMix].clear();
        outputs[kPolyMod].clear();
    }
}

void COscillator::applyLevelTable()
{
    const int row = (sawtoothEnabled != 0 ? 1 : 0) | (pulseEnabled != 0 ? 2 : 0)
                    | (triangleEnabled != 0 ? 4 : 0);
    const LevelRow& levels = kLevelTable[row];
    if (levels.sawtooth >= 0.0f)
    {
        sawBase = levels.sawtooth;
    }
    if (levels.pulse >= 0.0f)
    {
        pulseBase = levels.pulse;
    }
    if (levels.triangle >= 0.0f)
    {
        triangleBase = levels.triangle;
    }
}

void COscillator::gatherInputs()
{
    if (type == kTypeVan5)
    {
        applyLevelTable();
    }

    // The block converted last time becomes the one rendered now.
    currentFrequencies ^= 1;
    float* next = frequencies[currentFrequencies ^ 1];
    bool blockRate = true;
    for (int i = 0; i < pitchInputs.count; ++i)
    {
        const OutputPort* source = pitchInputs.entries[i].source;
        if (source != nullptr && source->rateKind == OutputPort::kAudio)
        {
            blockRate = false;
        }
    }
    blockRateFlag = blockRate ? 1.0f : 0.0f;

    if (blockRate)
    {
        // A block converted as a single value is read only in its first sample.
        float sum = 0.0f;
        for (int i = 0; i < pitchInputs.count; ++i)
        {
            const auto& entry = pitchInputs.entries[i];
            if (entry.source != nullptr)
            {
                sum += entry.amount * entry.source->valueAt(0);
            }
        }
        next[0] = sum;
    }
    else
    {
        clearBlock(next);
        for (int i = 0; i < pitchInputs.count; ++i)
        {
            const auto& entry = pitchInputs.entries[i];
            if (entry.source == nullptr)
            {
                continue;
            }
            if (entry.source->rateKind == OutputPort::kAudio)
            {
                addScaled(next, entry.source->samples(), entry.amount);
            }
            else
            {
                const float value = entry.amount * entry.source->valueAt(0);
                for (int n = 0; n < kBlockSize; ++n)
                {
                    next[n] += value;
                }
            }
        }
    }

    float widthSum = 0.0f;
    for (int i = 0; i < widthInputs.count; ++i)
    {
        const auto& entry = widthInputs.entries[i];
        widthSum += entry.amount * (entry.source != nullptr ? entry.source->valueAt(0) : 0.0f);
    }

    levelMod = nextLevelMod;
    float product = levelInputs.count > 0 ? 1.0f : 0.0f;
    for (int i = 0; i < levelInputs.count; ++i)
    {
        const auto& entry = levelInputs.entries[i];
        product *= entry.amount * (entry.source != nullptr ? entry.source->valueAt(0) : 0.0f);
    }
    nextLevelMod = product;

    prevPulseWidth = pulseWidth;
    pulseWidth -= (pulseWidth - (basePulseWidth + widthSum)) * kPulseWidthSmoothing;
    // NaN (from a modulation source) falls to the narrowest width instead of staying for good.
    pulseWidth = pulseWidth >= kMinPulseWidth ? std::min(pulseWidth, kMaxPulseWidth) : kMinPulseWidth;
}

float COscillator::convertPitch(float semitones) const
{
    float ratio;
    if (semitones > static_cast<float>(kPitchRatioCentre))
    {
        ratio = PitchRatioTable[kPitchRatioTop];
    }
    else if (!(semitones >= -static_cast<float>(kPitchRatioCentre)))
    {
        // NaN takes the bottom entry too.
        ratio = PitchRatioTable[0];
    }
    else
    {
        // Linear between whole semitones; for negative fractions r < 0 extends the segment
        // above downward.
        const int i = static_cast<int>(semitones) + kPitchRatioCentre;
        const float r = (static_cast<float>(kPitchRatioCentre) + semitones) - static_cast<float>(i);
        ratio = (1.0f - r) * PitchRatioTable[i] + r * PitchRatioTable[i + 1];
    }
    // Held to the playable range, NaN to its bottom, so that every step count made from it is a
    // number.
    const float frequency = ratio * frequencySmoothed * wanderFactor;
    return frequency >= kMinFrequency ? std::min(frequency, kMaxFrequency) : kMinFrequency;
}

void COscillator::updateBlockControls(bool isResetBlock)
{
    if (isResetBlock)
    {
        prevPulseWidth = pulseWidth;
    }

    // Slow pitch wander: smoothed white noise.
    noiseSeed = noiseSeed * kNoiseMultiplier + kNoiseIncrement;
    const float noise = 1.0f - (static_cast<float>(static_cast<int32_t>(noiseSeed)) * kNoiseScale + 1.0f);
    wander -= (wander - noise) * wanderSmoothing;
    wander = flushTiny(wander);
    wanderFactor = 1.0f + 2.0f * wanderDepth * wander;

    // Start-phase generator: a logistic map kept away from its fixed points.
    startPhaseValue = 4.0 * startPhaseGain * startPhaseValue * (1.0 - startPhaseValue);
    if (startPhaseValue < 1e-7)
    {
        startPhaseValue = 1e-6;
    }
    else if (startPhaseValue > 0.9999999)
    {
        startPhaseValue = 0.999999;
    }

    // A note starts at its frequency; the smoothing only glides later changes.
    if (isResetBlock)
    {
        frequencySmoothed = frequencyTarget;
    }
    frequencySmoothed -= (frequencySmoothed - frequencyTarget) * kFrequencySmoothing;

    // The reset block converts the pitch inputs it gathered, so the first audible block plays
    // the note's own pitch.
    const int nextIndex = currentFrequencies ^ 1;
    float* next = frequencies[nextIndex];
    const bool blockRate = blockRateFlag != 0.0f;
    const int converted = blockRate ? 1 : kBlockSize;
    for (int n = 0; n < converted; ++n)
    {
        next[n] = convertPitch(next[n]);
    }
    frequencyBlockRate[nextIndex] = blockRate ? 1 : 0;

    frequency = frequencies[currentFrequencies][0];

    if (!isResetBlock)
    {
        sawLevel = (levelMod + sawBase) * sawSign;
        pulseLevel = -(levelMod + pulseBase);
    }

    updateJitter();
}

void COscillator::updateJitter()
{
    for (int i = 0; i < kLookAhead; ++i)
    {
        sawJitter[i] = sawJitter[kBlockSize + i];
        pulseJitter[i] = pulseJitter[kBlockSize + i];
    }
    float sawDepth = 0.0f;
    float pulseDepth = 0.0f;
    for (const JitterBand& band : kJitterBands)
    {
        if (frequency < band.below)
        {
            sawDepth = band.sawtooth;
            pulseDepth = band.pulse;
            break;
        }
    }
    fillJitter(sawJitter + kLookAhead, pulseJitter + kLookAhead, jitterSequence + jitterIndex + 1, sawDepth,
               pulseDepth);
    jitterIndex += jitter::kValuesPerBlock;
    if (jitterIndex >= jitterEnd)
    {
        jitterIndex -= jitterCycle;
    }
}

float* COscillator::destination(int output)
{
    SignalBuffer* buffer = outputs[output].buffer;
    return outputs[output].holders > 0 && buffer != nullptr ? buffer->samples : scratch;
}

COscillator::Destinations COscillator::prepareDestinations()
{
    Destinations d {};
    if (outputs[kMix].holders > 0)
    {
        d.sawtooth = d.pulse = d.triangle = destination(kMix);
        clearBlock(d.sawtooth);
    }
    else
    {
        d.sawtooth = destination(kSawtooth);
        d.pulse = destination(kPulse);
        d.triangle = destination(kTriangle);
        if (sawtoothOn != 0.0f)
        {
            clearBlock(d.sawtooth);
        }
        if (pulseOn != 0.0f)
        {
            clearBlock(d.pulse);
        }
        if (triangleOn != 0.0f)
        {
            clearBlock(d.triangle);
        }
    }
    const OutputPort& polyMod = outputs[kPolyMod];
    d.polyMod = polyMod.holders > 0 && polyMod.buffer != nullptr ? polyMod.buffer->samples : nullptr;
    if (d.polyMod != nullptr)
    {
        clearBlock(d.polyMod);
    }
    return d;
}

void COscillator::resetBlock(const Destinations& d)
{
    // No residual of the last note reaches the new one.
    std::fill(std::begin(sawRing), std::end(sawRing), 0.0f);
    std::fill(std::begin(pulseRing), std::end(pulseRing), 0.0f);
    std::fill(std::begin(triangleRing), std::end(triangleRing), 0.0f);
    triangleDcState = 0.0f;
    triangleLevel = 0.0f;
    levelMod = nextLevelMod = 0.0f;
    idleReset = 1;

    clearBlock(d.sawtooth);
    clearBlock(d.pulse);
    clearBlock(d.triangle);
    outputs[kSync].clear();

    float* current = frequencies[currentFrequencies];
    std::fill(current, current + kBlockSize, kResetFrequency);
    frequency = kResetFrequency;
}

void COscillator::renderBlock()
{
    if (phase < kLostPhase)
    {
        phase = 0.5;
    }
    gatherInputs();
    const bool isResetBlock = resetPending != 0;
    updateBlockControls(isResetBlock);
    const Destinations d = prepareDestinations();
    if (isResetBlock)
    {
        resetBlock(d);
        return;
    }

    const bool syncActive = syncEnabled != 0 && syncInput != nullptr;
    renderSawtoothAndPulse(d, syncActive);
    renderSyncOutput();
    composeSawtoothAndPulse(d, syncActive);
    renderTriangle(d);
    renderSine();

    if (syncEnabled != 0)
    {
        if (syncInput != nullptr)
        {
            std::copy(syncInput->samples(), syncInput->samples() + kBlockSize, syncCopy);
        }
        else
        {
            clearBlock(syncCopy);
        }
    }

    for (int output = 0; output < kOutputCount; ++output)
    {
        if (output != kSync && outputs[output].holders > 0 && outputs[output].buffer != nullptr)
        {
            flushTinyBlock(outputs[output].buffer->samples);
        }
    }
}

COscillator::StepGeometry COscillator::baseGeometry(float f) const
{
    StepGeometry g {};
    g.inc = (1.0 / static_cast<double>(gSampleRate)) * static_cast<double>(f);
    // Computed in 64 bits: at high sample rates the lowest frequencies have more oversampled
    // steps per period than a 32-bit int holds.
    g.steps = static_cast<int64_t>(static_cast<double>(oversampledRate) / static_cast<double>(f) + 0.5);
    g.invSteps = 1.0 / static_cast<double>(g.steps);
    g.wrapThreshold = g.inc * 0.5 - 0.5;
    return g;
}

COscillator::StepGeometry COscillator::pulseGeometry(float f, float highWidth) const
{
    StepGeometry g = baseGeometry(f);
    g.highSteps = static_cast<int64_t>(static_cast<double>(highWidth) * static_cast<double>(g.steps) + 0.5);
    // Like the wrap, the fall is found at the sample nearest its instant, so that its residual
    // lies wholly inside the step's taps.
    g.fallThreshold = (0.5 - static_cast<double>(g.highSteps) * g.invSteps) + 0.5 * g.inc;
    return g;
}

const COscillator::StepGeometry& COscillator::blockGeometry(float f, float highWidth)
{
    const float rate = gSampleRate;
    if (f != keptFrequency || highWidth != keptWidth || rate != keptRate)
    {
        keptGeometry = pulseGeometry(f, highWidth);
        keptFrequency = f;
        keptWidth = highWidth;
        keptRate = rate;
    }
    return keptGeometry;
}

int64_t COscillator::stepOffset(double phaseValue, const StepGeometry& g, int64_t subtract)
{
    return static_cast<int64_t>(std::trunc((0.5 - phaseValue) * static_cast<double>(g.steps) + 0.5)) - subtract;
}

void COscillator::placeStep(float* ring, int position, int64_t start, float height, int taps,
                            const float* table) const
{
    // Position p of the block lives at ring index p + 8; the step's first tap is 8 samples
    // before the sample at which the naive wave steps.
    float* at = ring + position;
    const int64_t last = tableLength - 1;
    for (int j = 0; j < taps; ++j)
    {
        const int64_t index = std::clamp<int64_t>(start + static_cast<int64_t>(j) * oversampling, 0, last);
        const float value = j < kLookAhead ? table[index] : table[index] - 1.0f;
        at[j] += height * value;
    }
}

void COscillator::placeCorner(float* ring, int position, int64_t start, float slopeChange, int taps) const
{
    float* at = ring + position;
    const int64_t last = tableLength - 1;
    for (int j = 0; j < taps; ++j)
    {
        const int64_t index = std::clamp<int64_t>(start + static_cast<int64_t>(j) * oversampling, 0, last);
        at[j] += slopeChange * rampTable[index];
    }
}

void COscillator::placePulseStep(int position, int64_t start, float height, int taps, float deep)
{
    if (deep <= 0.0f)
    {
        placeStep(pulseRing, position, start, height, taps, stepTable);
    }
    else if (deep >= 1.0f)
    {
        placeStep(pulseRing, position, start, height, taps, deepStepTable);
    }
    else
    {
        placeStep(pulseRing, position, start, height * (1.0f - deep), taps, stepTable);
        placeStep(pulseRing, position, start, height * deep, taps, deepStepTable);
    }
}

template <typename Phase>
void COscillator::chooseTables(StepRun<Phase>& run, float highWidth, bool synced) const
{
    // Every step of a synced oscillator reads the deep table: between the resets its partials
    // gather far above its fundamental.
    run.sawtoothTable = synced && deepStepTable != nullptr ? deepStepTable : stepTable;
    if (deepStepTable == nullptr)
    {
        run.pulseDeep = 0.0f;
    }
    else if (synced)
    {
        run.pulseDeep = 1.0f;
    }
    else
    {
        const float deep = (highWidth - kDeepPulseStart) / (kDeepPulseFull - kDeepPulseStart);
        run.pulseDeep = std::clamp(deep, 0.0f, 1.0f);
    }
}

template <typename Phase>
void COscillator::placeWrap(StepRun<Phase>& run, const StepGeometry& g, int position, int taps, bool sawtooth,
                            bool pulse)
{
    const float height = sawJitter[position];
    const int64_t start = startOffset + stepOffset(run.phase, g, g.steps);
    if (run.high != 0)
    {
        // A low part shorter than a sample: the fall lies in this sample too, before the wrap.
        placeFall(run, g, position, taps, pulse);
    }
    if (sawtooth)
    {
        placeStep(sawRing, position, start, height, taps, run.sawtoothTable);
    }
    if (pulse)
    {
        placePulseStep(position, start, pulseJitter[position], taps, run.pulseDeep);
    }
    run.lastHeight = pulseJitter[position];
    run.high = 1;
    run.phase = static_cast<Phase>(run.phase + height);
}

template <typename Phase>
void COscillator::placeFall(StepRun<Phase>& run, const StepGeometry& g, int position, int taps, bool pulse)
{
    if (pulse)
    {
        const int64_t start = startOffset + stepOffset(run.phase, g, g.highSteps);
        placePulseStep(position, start, -pulseJitter[position], taps, run.pulseDeep);
    }
    run.lastHeight = pulseJitter[position];
    run.high = 0;
}

template <typename Phase>
void COscillator::advanceSteps(StepRun<Phase>& run, const StepGeometry& g, int position, float syncValue,
                               bool risesPerSample, int taps, bool sawtooth, bool pulse)
{
    run.phase = static_cast<Phase>(run.phase - g.inc);
    if (syncValue != 0.0f)
    {
        // Hard sync: the reset starts at the master's own table offset. The slave's own fall and
        // wrap still happen where their instants come before the reset's, each at its instant.
        const int64_t start = static_cast<int64_t>(syncValue);
        const int64_t resetOffset = start - startOffset;
        if (run.high != 0 && run.phase <= g.fallThreshold && stepOffset(run.phase, g, g.highSteps) > resetOffset)
        {
            placeFall(run, g, position, taps, pulse);
        }
        if (run.phase <= g.wrapThreshold && stepOffset(run.phase, g, g.steps) > resetOffset)
        {
            placeWrap(run, g, position, taps, sawtooth, pulse);
        }
        const double before = static_cast<double>(run.phase) + g.inc;
        const double elapsed = static_cast<double>(resetOffset) / oversampling;
        const double height = kSyncLanding - (before + elapsed * g.inc);
        if (sawtooth)
        {
            placeStep(sawRing, position, start, static_cast<float>(height), taps, run.sawtoothTable);
        }
        if (run.high == 0)
        {
            run.high = 1;
            if (pulse)
            {
                const float rise = risesPerSample ? pulseJitter[position] : run.lastHeight;
                placePulseStep(position, start, rise, taps, run.pulseDeep);
            }
        }
        run.phase = static_cast<Phase>(run.phase + height);
    }
    else if (run.phase <= g.wrapThreshold)
    {
        placeWrap(run, g, position, taps, sawtooth, pulse);
    }
    else if (run.phase <= g.fallThreshold && run.high != 0)
    {
        placeFall(run, g, position, taps, pulse);
    }
}

template <bool PerSample, bool Synced>
void COscillator::runSteps(StepRun<double>& state, const StepGeometry& first, double* phases, float* square,
                           bool sawtooth, bool pulse)
{
    // A local copy stays in registers; the stores below could alias the caller's.
    StepRun<double> run = state;
    const float* f = frequencies[currentFrequencies];
    StepGeometry g = first;
    float geometryFrequency = frequency;
    // Most samples only fall by the increment: one comparison against the highest threshold
    // that can step finds the few that do more.
    double threshold = stepThreshold(g, run.high);
    float level = run.high != 0 ? 0.5f : -0.5f;
    for (int n = 0; n < kBlockSize; ++n)
    {
        // A held pitch repeats its frequency sample after sample; its geometry is kept.
        if (PerSample && f[n] != geometryFrequency)
        {
            geometryFrequency = f[n];
            g = pulseGeometry(geometryFrequency, prevPulseWidth);
            threshold = stepThreshold(g, run.high);
        }
        const double next = run.phase - g.inc;
        if ((Synced && syncCopy[n] != 0.0f) || next <= threshold)
        {
            advanceSteps(run, g, n, Synced ? syncCopy[n] : 0.0f, PerSample, kTaps, sawtooth, pulse);
            threshold = stepThreshold(g, run.high);
            level = run.high != 0 ? 0.5f : -0.5f;
        }
        else
        {
            run.phase = next;
        }
        phases[n] = run.phase;
        square[n] = level;
    }
    state = run;
}

namespace
{
void addScaledPhases(float* __restrict out, const double* __restrict phases, float gain)
{
    for (int n = 0; n < kBlockSize; ++n)
    {
        out[n] += gain * static_cast<float>(phases[n]);
    }
}

// The poly-mod copy takes the waves below zero: the sawtooth half a unit down, the pulse from
// -1 to 0.
void addPolyMod(float* __restrict out, const double* __restrict phases, const float* __restrict square,
                float sawLevel, float pulseLevel, bool sawtooth, bool pulse)
{
    for (int n = 0; n < kBlockSize; ++n)
    {
        const float sawPart = sawtooth ? sawLevel * static_cast<float>(phases[n] - 0.5) : 0.0f;
        const float pulsePart = pulse ? pulseLevel * (square[n] - 0.5f) : 0.0f;
        out[n] += sawPart + pulsePart;
    }
}
} // namespace

void COscillator::renderSawtoothAndPulse(const Destinations& d, bool syncActive)
{
    const bool perSample = frequencyBlockRate[currentFrequencies] == 0;
    const bool sawtooth = sawtoothOn != 0.0f;
    const bool pulse = pulseOn != 0.0f;
    StepRun<double> run {phase, pulseHigh, lastPulseHeight, stepTable, 0.0f};
    chooseTables(run, prevPulseWidth, syncActive);

    // The steps run sample by sample; the naive waves join the outputs afterwards, a block at a
    // time.
    double phases[kBlockSize];
    float square[kBlockSize];
    const StepGeometry g = blockGeometry(frequency, prevPulseWidth);
    // The look-ahead's geometry is asked for now, so that its divisions run beside the steps.
    blockGeometry(lookAheadFrequency(0), pulseWidth);
    if (perSample)
    {
        syncActive ? runSteps<true, true>(run, g, phases, square, sawtooth, pulse)
                   : runSteps<true, false>(run, g, phases, square, sawtooth, pulse);
    }
    else
    {
        syncActive ? runSteps<false, true>(run, g, phases, square, sawtooth, pulse)
                   : runSteps<false, false>(run, g, phases, square, sawtooth, pulse);
    }
    // Where both go to one buffer, every sample still takes the sawtooth first.
    if (sawtooth)
    {
        addScaledPhases(d.sawtooth, phases, sawLevel);
    }
    if (pulse)
    {
        addScaled(d.pulse, square, pulseLevel);
    }
    if (d.polyMod != nullptr)
    {
        addPolyMod(d.polyMod, phases, square, sawLevel, pulseLevel, sawtooth, pulse);
    }
    phase = run.phase;
    pulseHigh = run.high;
    lastPulseHeight = run.lastHeight;
}

float COscillator::lookAheadFrequency(int k) const
{
    // A block converted as a single value holds frequencies only in its first sample.
    const int next = currentFrequencies ^ 1;
    const bool perSample = frequencyBlockRate[currentFrequencies] == 0 && frequencyBlockRate[next] == 0;
    return frequencies[next][perSample ? k : 0];
}

void COscillator::shiftRing(float* __restrict ring, const float* __restrict saved)
{
    // As in drainRing, only the part of the ring that steps reach is cleared.
    // Written as rows of eight copies: a plain clear of this size becomes a string store whose
    // start-up costs more than the stores themselves.
    const float* zeros = kSilentPortBlock;
    for (int i = 0; i < kLookAhead; ++i)
    {
        ring[i] = zeros[i];
        ring[kRingOrigin + i] = saved[i];
        ring[kRingOrigin + kLookAhead + i] = zeros[i];
        ring[kRingOrigin + 2 * kLookAhead + i] = zeros[i];
        ring[kRingOrigin + 3 * kLookAhead + i] = zeros[i];
        ring[kRingOrigin + 4 * kLookAhead + i] = zeros[i];
    }
}

double COscillator::stepThreshold(const StepGeometry& g, int high)
{
    return high != 0 ? std::max(g.wrapThreshold, g.fallThreshold) : g.wrapThreshold;
}

bool COscillator::lookAheadCanStep(const StepGeometry& g, const float* masterSync) const
{
    if (masterSync != nullptr)
    {
        for (int k = 0; k < kLookAhead; ++k)
        {
            if (masterSync[k] != 0.0f)
            {
                return true;
            }
        }
    }
    return lookAheadMayReach(phase, g.inc, stepThreshold(g, pulseHigh));
}

bool COscillator::lookAheadMayReach(double phaseValue, double inc, double threshold)
{
    // The look-ahead's float phase falls by the increment each sample and rounds by at most
    // 2^-24 of its size at each of its nine roundings; the slack is far wider. While even its
    // lowest reach stays above the threshold, it never gets there.
    const double reach = kLookAhead * std::max(inc, 0.0);
    const double slack = (std::fabs(phaseValue) + reach + 1.0) * 0x1p-16;
    const double lowest = phaseValue - reach - slack;
    return !(lowest > threshold);
}

void COscillator::drainRing(float* __restrict out, float* __restrict ring, const float* saved, float gain)
{
    // Steps place taps up to ring index kRingOrigin + kBlockSize + kLookAhead - 2; the rest of
    // the ring stays empty.
    for (int n = 0; n < kBlockSize; ++n)
    {
        out[n] += gain * ring[kRingOrigin + n];
        ring[kRingOrigin + n] = 0.0f;
    }
    for (int i = 0; i < kLookAhead; ++i)
    {
        ring[i] = 0.0f;
        ring[kRingOrigin + kBlockSize + i] = 0.0f;
        ring[kRingOrigin + i] = saved[i];
    }
}

void COscillator::composeSawtoothAndPulse(const Destinations& d, bool syncActive)
{
    const bool sawtooth = sawtoothOn != 0.0f;
    const bool pulse = pulseOn != 0.0f;
    if (!sawtooth && !pulse)
    {
        return;
    }

    // The block's own spill into the next block's first samples.
    float savedSaw[kLookAhead];
    float savedPulse[kLookAhead];
    std::copy(sawRing + kRingOrigin + kBlockSize, sawRing + kRingOrigin + kBlockSize + kLookAhead, savedSaw);
    std::copy(pulseRing + kRingOrigin + kBlockSize, pulseRing + kRingOrigin + kBlockSize + kLookAhead,
              savedPulse);

    // Steps of the next block's first eight samples: only their taps before the step, which
    // land at the end of this block.
    const float* masterSync = syncActive ? syncInput->samples() : nullptr;
    const bool nextPerSample = frequencyBlockRate[currentFrequencies ^ 1] == 0;
    float geometryFrequency = lookAheadFrequency(0);
    StepGeometry g = blockGeometry(geometryFrequency, pulseWidth);
    const bool heldGeometry = frequencyBlockRate[currentFrequencies] != 0 || !nextPerSample;
    if (!heldGeometry || lookAheadCanStep(g, masterSync))
    {
        // The next block reads its steps from the tables chosen here, so that both halves of a
        // step come from one table.
        StepRun<float> run {static_cast<float>(phase), pulseHigh, lastPulseHeight, stepTable, 0.0f};
        chooseTables(run, pulseWidth, syncActive);
        for (int k = 0; k < kLookAhead; ++k)
        {
            if (lookAheadFrequency(k) != geometryFrequency)
            {
                geometryFrequency = lookAheadFrequency(k);
                g = pulseGeometry(geometryFrequency, pulseWidth);
            }
            advanceSteps(run, g, kBlockSize + k, masterSync != nullptr ? masterSync[k] : 0.0f, nextPerSample,
                         kLookAhead, sawtooth, pulse);
        }
    }

    // The residuals join the naive samples; the ring then keeps only the block's own spill,
    // because the next block places the anticipated steps again in full.
    // Where both go to one buffer, every sample still takes the sawtooth's residual first.
    sawtooth ? drainRing(d.sawtooth, sawRing, savedSaw, sawLevel) : shiftRing(sawRing, savedSaw);
    pulse ? drainRing(d.pulse, pulseRing, savedPulse, pulseLevel) : shiftRing(pulseRing, savedPulse);
}

void COscillator::renderSyncOutput()
{
    OutputPort& port = outputs[kSync];
    if (port.holders <= 0 || port.buffer == nullptr)
    {
        return;
    }
    float* out = port.buffer->samples;
    const bool perSample = frequencyBlockRate[currentFrequencies] == 0;
    const float* f = frequencies[currentFrequencies];
    StepGeometry g = baseGeometry(frequency);
    for (int n = 0; n < kBlockSize; ++n)
    {
        if (perSample)
        {
            g = baseGeometry(f[n]);
        }
        syncPhase -= g.inc;
        // Found at the sample nearest the wrap, as the slave finds its own steps, so that the
        // slave can order its reset among them. The wraps keep the pitch's own period without
        // the step-height jitter: the jitter's slow cycle would move every reset, and a slave
        // far above its master hears that as line pairs beside each of its strong partials.
        if (syncPhase <= g.wrapThreshold)
        {
            const int64_t offset = stepOffset(syncPhase, g, g.steps);
            syncPhase += 1.0;
            out[n] = static_cast<float>(startOffset + offset);
        }
        else
        {
            out[n] = 0.0f;
        }
    }
}

template <typename Phase>
void COscillator::advanceTriangle(Phase& phaseValue, float& rising, const StepGeometry& g, int position, int taps)
{
    // The naive triangle rises while the phase runs from +0.5 to 0 and falls from 0 to -0.5;
    // its slope changes by 4 spans per period at each corner.
    const float slopeChange = static_cast<float>(4.0 * kTriangleSpan * g.inc);
    phaseValue = static_cast<Phase>(phaseValue - g.inc);
    if (phaseValue <= g.wrapThreshold)
    {
        const int64_t start = startOffset + stepOffset(phaseValue, g, g.steps);
        placeCorner(triangleRing, position, start, slopeChange, taps);
        rising = 0.5f;
        phaseValue = static_cast<Phase>(phaseValue + sawJitter[position]);
    }
    else if (phaseValue <= 0.5 * g.inc && rising > 0.0f)
    {
        // The peak at phase 0, found at the sample nearest it.
        const int64_t offset =
            static_cast<int64_t>(std::trunc(-static_cast<double>(phaseValue) * static_cast<double>(g.steps) + 0.5));
        placeCorner(triangleRing, position, startOffset + offset, -slopeChange, taps);
        rising = -0.5f;
    }
}

void COscillator::renderTriangle(const Destinations& d)
{
    if (triangleOn == 0.0f)
    {
        return;
    }
    const StepGeometry g = baseGeometry(frequency);

    if (outputs[kTriangle].rateKind == OutputPort::kBlockValue)
    {
        // Low-frequency range: a raw parabola at unit level.
        for (int n = 0; n < kBlockSize; ++n)
        {
            trianglePhase -= g.inc;
            if (trianglePhase <= g.wrapThreshold)
            {
                triangleSquare = 0.5f;
                trianglePhase += sawJitter[n];
            }
            else if (trianglePhase <= 0.0)
            {
                triangleSquare = -0.5f;
            }
            const float value = static_cast<float>(4.0 * trianglePhase * trianglePhase - 0.5);
            d.triangle[n] += value;
            if (d.polyMod != nullptr)
            {
                d.polyMod[n] += value;
            }
        }
        return;
    }

    triangleLevel += (levelMod + triangleBase - triangleLevel) * kTriangleLevelSmoothing;
    triangleLevel = flushTiny(triangleLevel);

    // The naive triangle, with its own phase, and its corners' residuals.
    for (int n = 0; n < kBlockSize; ++n)
    {
        advanceTriangle(trianglePhase, triangleSquare, g, n, kTaps);
        // A wrap found just before its instant leaves the phase a little above 0.5, where the
        // triangle is still falling toward its trough.
        const double folded = trianglePhase > 0.5 ? trianglePhase - 1.0 : trianglePhase;
        triangleBuffer[n] = static_cast<float>(kTriangleSpan * (0.5 - 2.0 * std::fabs(folded)));
        if (d.polyMod != nullptr)
        {
            d.polyMod[n] += static_cast<float>(4.0 * trianglePhase * trianglePhase - 0.5);
        }
    }

    float saved[kLookAhead];
    std::copy(triangleRing + kRingOrigin + kBlockSize, triangleRing + kRingOrigin + kBlockSize + kLookAhead,
              saved);
    const StepGeometry ahead = baseGeometry(frequencies[currentFrequencies ^ 1][0]);
    // The corners ahead lie at the wrap and, while the triangle rises, at the peak.
    if (lookAheadMayReach(trianglePhase, ahead.inc,
                          triangleSquare > 0.0f ? std::max(ahead.wrapThreshold, 0.5 * ahead.inc) : ahead.wrapThreshold))
    {
        float phaseCopy = static_cast<float>(trianglePhase);
        float risingCopy = triangleSquare;
        for (int k = 0; k < kLookAhead; ++k)
        {
            advanceTriangle(phaseCopy, risingCopy, ahead, kBlockSize + k, kLookAhead);
        }
    }

    // The DC blocker keeps the triangle's shape at low notes as the integrated square had it.
    const float outputGain = triangleLevel * kTriangleOutputGain;
    for (int n = 0; n < kBlockSize; ++n)
    {
        const float value = triangleBuffer[n] + triangleRing[kRingOrigin + n];
        triangleDcState = dcPoleComplement * value + dcPole * triangleDcState;
        d.triangle[n] += (value - triangleDcState) * outputGain;
    }
    shiftRing(triangleRing, saved);
    triangleDcState = flushTiny(triangleDcState);
}

void COscillator::renderSine()
{
    if (sineOn == 0.0f)
    {
        return;
    }
    float* out = destination(kSine);
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    const double rate = static_cast<double>(gSampleRate);
    if (frequencyBlockRate[currentFrequencies] == 0)
    {
        const float* f = frequencies[currentFrequencies];
        for (int n = 0; n < kBlockSize; ++n)
        {
            out[n] = static_cast<float>(std::sin(sinePhase));
            sinePhase += kTwoPi * static_cast<double>(f[n]) / rate;
        }
    }
    else
    {
        // Two-multiply recursion started from the two samples before the block.
        sineIncrement = kTwoPi * static_cast<double>(frequency) / rate;
        double a = std::sin(sinePhase - sineIncrement);
        double b = std::sin(sinePhase - 2.0 * sineIncrement);
        const double c = 2.0 * std::cos(sineIncrement);
        for (int n = 0; n < kBlockSize; ++n)
        {
            const double y = c * a - b;
            b = a;
            a = y;
            out[n] = static_cast<float>(y);
        }
        sinePhase += kBlockSize * sineIncrement;
    }
    // The phase stays within one turn so that it keeps its precision on long notes.
    sinePhase = std::fmod(sinePhase, kTwoPi);
}
