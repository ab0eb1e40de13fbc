#include "engine/CWaveOscillator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <emmintrin.h>

#include "engine/BandLimitedWaves.h"
#include "engine/InstructionSet.h"
#include "engine/PitchRatioTable.h"
#include "engine/WaveTable.h"

namespace
{
constexpr float kInitialFrequency = 100.0f;
constexpr float kInitialSelection = 0.1f;
constexpr float kInitialDriftSmoothing = 2e-6f;
constexpr float kInitialDriftDepth = 0.1f;
constexpr std::uint32_t kInitialNoiseSeed = 10000000u;
constexpr std::uint32_t kNoiseMultiplier = 196314165u;
constexpr std::uint32_t kNoiseIncrement = 907633518u;
constexpr float kNoiseScale = 1.0f / 2147483648.0f;
constexpr float kNoiseLevel = 0.6f;
constexpr float kPitchRange = 120.0f;
constexpr float kRowLength = static_cast<float>(kWaveLength);
constexpr int kPhaseBits = 32;
// A fraction keeps its top 24 bits, which a float holds exactly.
constexpr int kFractionDrop = kPhaseBits - 24;
constexpr float kFractionScale = 1.0f / 16777216.0f;
// Phase units in one turn of the row.
constexpr double kPhaseTurn = 4294967296.0;
// Whole numbers of phase units up to here convert to a 64-bit integer exactly.
constexpr double kLargestPhaseUnits = 0x1p62;
constexpr int kLastWave = kWaveCount - 1;

// The chaotic map is kept away from its fixed points 0 and 1.
constexpr double kChaosLow = 1e-7;
constexpr double kChaosHigh = 0.9999999;
constexpr double kChaosLowReset = static_cast<double>(1e-6f);
constexpr double kChaosHighReset = static_cast<double>(0.999999f);

// The blend of the uniform cubic B-spline over four consecutive points.
[[gnu::always_inline]] inline void blendCubicLoops(const float* __restrict first, const float* __restrict second,
                                                   const float* __restrict third, const float* __restrict fourth,
                                                   const float* __restrict fraction, float* __restrict out)
{
    constexpr float kSixth = 1.0f / 6.0f;
    constexpr float kTwoThirds = 2.0f / 3.0f;
    for (int n = 0; n < kBlockSize; ++n)
    {
        const float t = fraction[n];
        const float u = 1.0f - t;
        const float t2 = t * t;
        const float u2 = u * u;
        const float w0 = kSixth * u2 * u;
        const float w1 = kTwoThirds - t2 + 0.5f * t2 * t;
        const float w2 = kTwoThirds - u2 + 0.5f * u2 * u;
        const float w3 = kSixth * t2 * t;
        out[n] = w0 * first[n] + w1 * second[n] + w2 * third[n] + w3 * fourth[n];
    }
}

[[gnu::target("avx512f")]] void blendCubicAvx512(const float* first, const float* second, const float* third,
                                                 const float* fourth, const float* fraction, float* out)
{
    blendCubicLoops(first, second, third, fourth, fraction, out);
}

[[gnu::target("avx2")]] void blendCubicAvx2(const float* first, const float* second, const float* third,
                                            const float* fourth, const float* fraction, float* out)
{
    blendCubicLoops(first, second, third, fourth, fraction, out);
}

// The blend runs as wide as the processor allows, chosen once when the library loads.
const auto blendCubic = pickWidest(blendCubicAvx512, blendCubicAvx2, blendCubicLoops);

// The cubic B-spline over a band-limited table at the block's phases. The table's length is a
// power of two: a phase's top bits are the table point, the bits below them its fraction.
void readCopy(BandLimitedWaves::Copy copy, const std::uint32_t* phases, float* out)
{
    const int lengthBits = std::countr_zero(static_cast<unsigned>(copy.length));
    const int indexShift = kPhaseBits - lengthBits;
    alignas(16) int firstIndex[kBlockSize];
    alignas(16) float fraction[kBlockSize];
    for (int n = 0; n < kBlockSize; ++n)
    {
        firstIndex[n] = static_cast<int>(phases[n] >> indexShift);
        // The fraction's top 24 bits, exact in a float.
        fraction[n] = static_cast<float>(static_cast<std::int32_t>((phases[n] << lengthBits) >> kFractionDrop))
                      * kFractionScale;
    }
    alignas(16) float first[kBlockSize];
    alignas(16) float second[kBlockSize];
    alignas(16) float third[kBlockSize];
    alignas(16) float fourth[kBlockSize];
    for (int n = 0; n < kBlockSize; n += 4)
    {
        __m128 points0 = _mm_loadu_ps(copy.points + firstIndex[n]);
        __m128 points1 = _mm_loadu_ps(copy.points + firstIndex[n + 1]);
        __m128 points2 = _mm_loadu_ps(copy.points + firstIndex[n + 2]);
        __m128 points3 = _mm_loadu_ps(copy.points + firstIndex[n + 3]);
        _MM_TRANSPOSE4_PS(points0, points1, points2, points3);
        _mm_store_ps(first + n, points0);
        _mm_store_ps(second + n, points1);
        _mm_store_ps(third + n, points2);
        _mm_store_ps(fourth + n, points3);
    }
    blendCubic(first, second, third, fourth, fraction, out);
}

// Weight of the new reading at each sample of a block that changes band. It rises along
// 3x^2 - 2x^3, level at both ends, so the fade puts no corner into the output where it starts
// or ends.
struct FadeIn
{
    constexpr FadeIn()
    {
        for (int n = 0; n < kBlockSize; ++n)
        {
            const float x = static_cast<float>(n + 1) / static_cast<float>(kBlockSize);
            weight[n] = x * x * (3.0f - 2.0f * x);
        }
    }

    float weight[kBlockSize] {};
};

constexpr FadeIn kFadeIn;
} // namespace

CWaveOscillator::CWaveOscillator()
    : baseWord(0),
      pool(nullptr),
      frequencyCoef(0.0f),
      pitchSum(0.0f),
      index(0),
      currentFrequency(0.0f),
      baseFrequency(0.0f),
      targetFrequency(0.0f),
      waveSelection(0.0f),
      state(0),
      outputInUse(0),
      drift(0.0f),
      driftSmoothing(0.0f),
      driftDepth(0.0f),
      chaos(0.0),
      noiseSeed(0),
      phaseIncrement(0.0f),
      driftRate(0.0f),
      phase(0),
      frequencyFactor(0.0f),
      noteStart(0),
      band(-1),
      blockWave(0),
      blockFadeFrom(0),
      phaseStep(0)
{
}

int CWaveOscillator::init(int oscillatorIndex, SignalBufferPool* bufferPool)
{
    pool = bufferPool;
    index = oscillatorIndex;
    setSampleRate();
    pitchSum = 0.0f;
    currentFrequency = kInitialFrequency;
    baseFrequency = kInitialFrequency;
    targetFrequency = kInitialFrequency;
    waveSelection = kInitialSelection;
    state = kStopped;
    drift = 0.0f;
    driftSmoothing = kInitialDriftSmoothing;
    driftDepth = kInitialDriftDepth;
    // Each oscillator of a voice starts its chaotic drift elsewhere, so they wander independently.
    chaos = static_cast<double>(static_cast<float>(oscillatorIndex) * 0.1f);
    noiseSeed = kInitialNoiseSeed;
    phaseIncrement = 0.0f;
    driftRate = 1.0f;
    phase = 0;
    phaseStep = 0;
    frequencyFactor = 1.0f;
    noteStart = 0;
    band = -1;
    // The band-limited tables are made here, on the first oscillator's initialisation.
    BandLimitedWaves::instance();
    pitchInputs.reset();
    secondInputs.reset();
    output.clear();
    return 0;
}

void CWaveOscillator::setSampleRate()
{
    // Per-block one-pole coefficient of a 1 ms glide.
    frequencyCoef = static_cast<float>(1.0 - std::exp(-static_cast<double>(kBlockSize) / gSamplesPerMs));
}

void CWaveOscillator::handleEvent(int event)
{
    if (event == kRunning && state == kStopped)
    {
        // A new note starts at its own pitch instead of gliding from the last one.
        currentFrequency = baseFrequency;
        targetFrequency = baseFrequency;
        noteStart = 1;
        band = -1;
        output.clear();
    }
    state = event;
}

void CWaveOscillator::setFrequency(float frequency)
{
    baseFrequency = frequency * frequencyFactor;
}

void CWaveOscillator::setFrequencyFactor(float factor)
{
    frequencyFactor = factor;
}

void CWaveOscillator::setDrift(float depth, float smoothing)
{
    driftDepth = depth;
    driftSmoothing = smoothing;
}

void CWaveOscillator::setWave(float selection)
{
    waveSelection = selection;
}

int CWaveOscillator::connectInput(const OutputPort* source, int key)
{
    return pitchInputs.add(key, source);
}

void CWaveOscillator::disconnectInput(int key)
{
    pitchInputs.remove(key);
}

void CWaveOscillator::setInputAmount(int key, float amount)
{
    for (auto& entry : pitchInputs.entries)
    {
        if (entry.key == key)
        {
            entry.amount = amount;
            return;
        }
    }
}

int CWaveOscillator::connectSecondInput(const OutputPort* source, int key)
{
    return secondInputs.add(key, source);
}

void CWaveOscillator::disconnectSecondInput(int key)
{
    secondInputs.remove(key);
}

void CWaveOscillator::setSecondInputAmount(int key, float amount)
{
    secondInputs.setAmount(key, amount * 0.5f);
}

OutputPort* CWaveOscillator::acquireOutput()
{
    output.acquire(*pool);
    outputInUse = 1;
    return &output;
}

void CWaveOscillator::releaseOutput()
{
    output.release(*pool);
    outputInUse = output.inUse;
}

int CWaveOscillator::isOutputInUse() const
{
    return outputInUse;
}

int CWaveOscillator::waveRow(float selection)
{
    const float scaled = selection * static_cast<float>(kLastWave);
    if (!(scaled > 0.0f))
    {
        return 0;
    }
    return scaled < static_cast<float>(kLastWave) ? static_cast<int>(scaled) : kLastWave;
}

float CWaveOscillator::semitoneRatio(float semitones)
{
    if (semitones > kPitchRange)
    {
        return PitchRatioTable[kPitchRatioTop];
    }
    // NaN takes the bottom entry too.
    if (!(semitones >= -kPitchRange))
    {
        return PitchRatioTable[0];
    }
    // Truncation toward zero: below the centre f is negative and the line through entries i and
    // i + 1 is extended downward.
    const int i = kPitchRatioCentre + static_cast<int>(semitones);
    const float f = (static_cast<float>(kPitchRatioCentre) + semitones) - static_cast<float>(i);
    if (f == 0.0f)
    {
        return PitchRatioTable[i];
    }
    return (1.0f - f) * PitchRatioTable[i] + f * PitchRatioTable[i + 1];
}

std::uint32_t CWaveOscillator::phaseStepOf(float increment)
{
    // The step is the increment in phase units, rounded to the nearest and taken modulo one
    // turn: a phase that runs down by it lands where the increment would take it, however many
    // turns that passes. Scaling by a power of two is exact, and so is the conversion of any
    // whole number of units below 2^62; the low 32 bits of the result are the step modulo a turn,
    // negative increments included.
    const double units = static_cast<double>(increment) * (kPhaseTurn / kRowLength);
    // An increment that is not a finite number (or runs beyond any pitch) holds the phase.
    if (!(std::fabs(units) < kLargestPhaseUnits))
    {
        return 0;
    }
    return static_cast<std::uint32_t>(_mm_cvtsd_si64(_mm_set_sd(units)));
}

void CWaveOscillator::renderNoise(float* out)
{
    for (int n = 0; n < kBlockSize; ++n)
    {
        noiseSeed = noiseSeed * kNoiseMultiplier + kNoiseIncrement;
        out[n] = static_cast<float>(static_cast<std::int32_t>(noiseSeed)) * kNoiseScale * kNoiseLevel;
    }
}

bool CWaveOscillator::beginBlock()
{
    if (state != kRunning || output.buffer == nullptr)
    {
        return false;
    }

    // Pitch modulation is sampled once per block.
    float sum = 0.0f;
    for (int k = 0; k < pitchInputs.count; ++k)
    {
        const auto& entry = pitchInputs.entries[k];
        sum += entry.source->valueAt(0) * entry.amount;
    }
    pitchSum = sum;
    targetFrequency = sum != 0.0f ? baseFrequency * semitoneRatio(sum) : baseFrequency;
    // The first block of a note takes the keyed pitch at once; the glide smooths later changes.
    if (noteStart != 0)
    {
        currentFrequency = targetFrequency;
        noteStart = 0;
    }
    currentFrequency -= (currentFrequency - targetFrequency) * frequencyCoef;

    chaos = (4.0 * driftRate) * chaos * (1.0 - chaos);
    if (chaos < kChaosLow)
    {
        chaos = kChaosLowReset;
    }
    if (chaos > kChaosHigh)
    {
        chaos = kChaosHighReset;
    }
    drift = static_cast<float>(drift - (drift - (1.0 - 2.0 * chaos)) * driftSmoothing);

    const float frequency = (drift * driftDepth + 1.0f) * currentFrequency;
    const int wave = waveRow(waveSelection);
    if (wave == kNoiseWave)
    {
        renderNoise(output.buffer->samples);
        return false;
    }
    blockWave = wave;
    phaseIncrement = gSamplePeriod * kRowLength * frequency;
    phaseStep = phaseStepOf(phaseIncrement);
    const int newBand = BandLimitedWaves::bandFor(frequency, phaseIncrement, band);
    // A note's first block starts in its band; later a change of band fades over the block.
    blockFadeFrom = band < 0 ? newBand : band;
    band = newBand;
    return true;
}

void CWaveOscillator::renderBlock()
{
    // The phase runs down the row by whole units: the wrap is the integer's own, and no rounding
    // builds up from sample to sample, so every period of the note is as long as the last.
    alignas(16) std::uint32_t phases[kBlockSize];
    for (int n = 0; n < kBlockSize; ++n)
    {
        phases[n] = phase - phaseStep * static_cast<std::uint32_t>(n + 1);
    }
    phase = phases[kBlockSize - 1];

    float* out = output.buffer->samples;
    readBand(band, phases, out);
    if (blockFadeFrom != band)
    {
        alignas(16) float previous[kBlockSize];
        readBand(blockFadeFrom, phases, previous);
        for (int n = 0; n < kBlockSize; ++n)
        {
            out[n] = previous[n] + (out[n] - previous[n]) * kFadeIn.weight[n];
        }
    }
}

void CWaveOscillator::readBand(int bandToRead, const std::uint32_t* phases, float* out) const
{
    if (bandToRead == BandLimitedWaves::kSilentBand)
    {
        std::fill(out, out + kBlockSize, 0.0f);
        return;
    }
    readCopy(BandLimitedWaves::instance().copy(bandToRead, blockWave), phases, out);
}

void CWaveOscillator::process()
{
    if (beginBlock())
    {
        renderBlock();
    }
}
