#include "engine/CFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/BlockLoops.h"
#include "engine/EngineGlobals.h"
#include "engine/PitchRatioTable.h"

namespace
{
constexpr double kPi = std::numbers::pi;

// The ladder stages work on values scaled by this, so their tanh shape is all but linear for
// audio levels and the soft clip of the feedback sets the self-oscillation level.
constexpr double kLadderScale = 40000.0;
// The kick is a small offset added to the ladder input at high resonance, so that a filter with
// no input starts to self-oscillate.
constexpr double kKickFactor = static_cast<double>(0.00005f);
constexpr double kKickResonance = 3.0;
constexpr double kMinimumResonance = 0.4;
// Below this stored resonance a filter without audio input renders silence without running.
constexpr double kSilentResonance = 3.5;

constexpr double kMinimumCutoff = 10.0;
constexpr double kRateWithOwnCaps = 96000.0;
constexpr float kBlockCapFactor = 0.45f;
constexpr double kVan5SampleCap = 19000.0;
constexpr double kVan5Cap96 = 30000.0;
constexpr double kVsCap96 = 33000.0;
constexpr float kVsOutputGain = 1.7f;

// The ladder's compensation fits and cutoff caps are made for the base rates, 44.1 and 48 kHz,
// and serve every rate up to them as they are. Above them the ladder keeps the sound it has at
// the base rates: a ringing filter stays within the band it has at 44.1 kHz, and the resonance
// needs the compensation scaled to the rate (see ladderCoefficients).
constexpr double kBaseRate = 44100.0;
constexpr double kHighestBaseRate = 48000.0;
// The block path's cap at 44.1 kHz.
constexpr double kBaseBlockCap = static_cast<double>(kBlockCapFactor * static_cast<float>(kBaseRate));
// Above the base rates a low-pass ladder opens beyond its cap at 44.1 kHz only while its
// resonance is too low to ring: fully up to this effective resonance, not at all from the next,
// proportionally between.
constexpr double kFullyOpenResonance = 1.0;
constexpr double kClosedResonance = 2.0;

constexpr double kFlushLevel = 1e-37;
constexpr float kGainJump = 0.001f;

constexpr int kScratchModulation = kBlockSize;

// Writes (or adds) gain times the half-band smoothing of a block into out, continuing the history
// ring whose newest entry is at `newest`; the ring is left with its newest entry last.
void smoothBlock(double* history, int& newest, const float* in, float gain, float* out, bool add)
{
    constexpr int kLength = CFilter::kHistoryLength;
    // The ring's entries oldest first, then the block's.
    double line[kLength + kBlockSize];
    for (int j = 0; j < kLength; ++j)
    {
        const int from = newest + 1 + j;
        line[j] = history[from < kLength ? from : from - kLength];
    }
    std::copy(in, in + kBlockSize, line + kLength);
    for (int n = 0; n < kBlockSize; ++n)
    {
        const int last = kLength + n;
        const float term = static_cast<float>(gain * halfBandSum([&](int age) { return line[last - age]; }));
        out[n] = add ? out[n] + term : term;
    }
    std::copy(line + kBlockSize, line + kBlockSize + kLength, history);
    newest = kLength - 1;
}

inline float flushed(double x)
{
    return std::fabs(x) < kFlushLevel ? 0.0f : static_cast<float>(x);
}

inline float onePole(double samples)
{
    return static_cast<float>(1.0 - std::exp(-1.0 / samples));
}

// Resonance compensation at the base rates, fitted per model: the terms of fc^0..fc^4.
constexpr int kCompensationTerms = 5;
constexpr double kCompensationFits[2][kCompensationTerms] = {
    {1.0003, 4.1825e-5, -1.9622e-9, 2.0765e-14, -1.2589e-18},
    {0.99808, 3.931e-5, -3.0724e-9, 1.2845e-13, -4.3912e-18},
};

const double* compensationFit(int model)
{
    return kCompensationFits[model == CFilter::kVan5Model ? 0 : 1];
}

// The ladder's critical loop gain, the product of resonance and compensation at which it starts
// to oscillate, depends only on the cutoff's fraction w of the rate: 4 for a cutoff far below
// the rate, rising to 4.87 at w = 0.246 and falling to 4.04 at w = 0.45. A fit over that range.
template <typename T>
T criticalLoopGain(T w)
{
    return ((-12.0701 * w - 8.48844) * w + 6.35772) * w + 3.99957;
}

// Two filters or two samples side by side.
using Pair = double __attribute__((vector_size(2 * sizeof(double))));

void pairFits(const double* a, const double* b, Pair (&fits)[kCompensationTerms])
{
    for (int k = 0; k < kCompensationTerms; ++k)
    {
        fits[k] = Pair {a[k], b[k]};
    }
}

// The ladder's stage gain (before its conversion to float) and resonance compensation at cutoff
// fc, for one filter or several side by side, with the base rates' compensation at that cutoff.
// Above the base rates (scaled) the compensation is the base rates' times the ratio of the
// critical loop gain at this rate to the larger of those at the two base rates: the ladder
// starts to oscillate at the resonance at which it does at 44.1 or at 48 kHz, whichever is the
// higher. The two agree well below their Nyquist frequencies; toward them each one's critical
// gain falls, 44.1 kHz's first, and the ladder resonates no more than at either. Above
// compensationTop the compensation holds its value there. A lane that is not scaled has a top
// no cutoff reaches and its own rate for both base rates, so that its ratio is exactly 1.
template <typename T>
void ladderCoefficients(T fc, T sampleRate, T halfPeriod, T lowerBaseRate, T upperBaseRate, T compensationTop,
                        const T* fit, bool scaled, T& gain, T& compensation, T& baseCompensation)
{
    const T w = fc / sampleRate;
    const T tune = ((1.873 * w + 0.4955) * w - 0.649) * w + 0.9988;
    const T v = -2.0 * kPi * tune * fc * halfPeriod;
    gain = (1.0 - ladderExp(v)) * kLadderScale;
    const T f = fc < compensationTop ? fc : compensationTop;
    const T f2 = f * f;
    const T f3 = f2 * f;
    const T f4 = f3 * f;
    baseCompensation = fit[0] + fit[1] * f + fit[2] * f2 + fit[3] * f3 + fit[4] * f4;
    compensation = baseCompensation;
    if (scaled)
    {
        const T atLower = criticalLoopGain(f / lowerBaseRate);
        const T atUpper = criticalLoopGain(f / upperBaseRate);
        compensation *= criticalLoopGain(f / sampleRate) / (atLower > atUpper ? atLower : atUpper);
    }
}
}

CFilter::CFilter()
    : model(0),
      type(0),
      cutoff(0.0),
      resonance(0.0),
      frequencyFactor(0.0f),
      driftDepth(0.0f),
      driftRate(0.0f),
      sampleRate(0.0),
      halfPeriod(0.0),
      aboveBaseRates(false),
      lowerBaseRate(0.0),
      upperBaseRate(0.0),
      compensationTop(0.0),
      k22(0.0f),
      k40(0.0f),
      kBlock(0.0f),
      driftX(0.0),
      driftGain(0.0),
      driftY(0.0f),
      smoothedCutoff(0.0),
      driftedCutoff(0.0),
      workingCutoff(0.0),
      stageGain(0.0f),
      compensation(0.0),
      baseCompensation(0.0),
      ladderCutoff(0.0),
      blockSum(0.0f),
      resonanceSum(0.0f),
      controlSeen(0),
      blockValueLast(0),
      y1(0.0),
      y2(0.0),
      y3(0.0),
      y4(0.0),
      previousY4(0.0),
      fb(0.0),
      previousInput(0.0),
      halfwayInput(0.0),
      kick(0.0),
      effectiveResonance(0.0),
      fbHistory {},
      decimatorState {},
      fbIndex(0),
      ladderInput {},
      ladderGain {},
      ladderCompensation {},
      ladderHeld(false),
      clipKnee(0.0),
      clipScale(0.0),
      clipSpan(0.0),
      ladderOutput(nullptr),
      ladderOutputGain(0.0f),
      modHistory {},
      modIndex(0),
      band(0.0),
      low(0.0),
      lastHigh(0.0),
      lastNotch(0.0),
      active(0),
      runState(0),
      pool(nullptr)
{
}

int CFilter::init(float rate, SignalBufferPool* bufferPool)
{
    pool = bufferPool;
    setEngineRate(rate);
    sampleRate = rate;
    halfPeriod = 1.0 / (2.0 * sampleRate);
    updateRateLimits();
    model = 0;
    type = kLowPass;
    cutoff = 10000.0;
    resonance = 1.0;
    frequencyFactor = 1.0f;
    driftDepth = 0.1f;
    driftRate = 0.000002f;
    driftX = 0.1;
    driftGain = 1.0;
    driftY = 0.0f;
    smoothedCutoff = 0.0;
    driftedCutoff = 0.0;
    workingCutoff = 0.0;
    stageGain = 0.0f;
    compensation = 0.0;
    baseCompensation = 0.0;
    ladderCutoff = 0.0;
    cutoffInputs.reset();
    resonanceInputs.reset();
    audioInputs.reset();
    blockSum = 0.0f;
    resonanceSum = 0.0f;
    controlSeen = 0;
    blockValueLast = 0;
    y1 = y2 = y3 = y4 = previousY4 = fb = previousInput = halfwayInput = kick = effectiveResonance = 0.0;
    std::fill(std::begin(fbHistory), std::end(fbHistory), 0.0);
    std::fill(std::begin(decimatorState), std::end(decimatorState), 0.0);
    fbIndex = 0;
    std::fill(std::begin(modHistory), std::end(modHistory), 0.0);
    modIndex = 0;
    band = low = lastHigh = lastNotch = 0.0;
    output.rateKind = OutputPort::kAudio;
    active = 0;
    runState = kStopped;
    updateRateCoefficients();
    return 0;
}

void CFilter::setSampleRate(float rate)
{
    setEngineRate(rate);
    sampleRate = rate;
    halfPeriod = 1.0 / (2.0 * sampleRate);
    ladderCutoff = 0.0;
    updateRateLimits();
    updateRateCoefficients();
}

void CFilter::updateRateLimits()
{
    aboveBaseRates = sampleRate > kHighestBaseRate;
    lowerBaseRate = aboveBaseRates ? kBaseRate : sampleRate;
    upperBaseRate = aboveBaseRates ? kHighestBaseRate : sampleRate;
    compensationTop = aboveBaseRates ? kBaseBlockCap : std::numeric_limits<double>::infinity();
}

double CFilter::ladderCap(double rateCap, double baseCap) const
{
    if (!aboveBaseRates || rateCap <= baseCap)
    {
        return rateCap;
    }
    const double open = std::clamp((kClosedResonance - effectiveResonance) / (kClosedResonance - kFullyOpenResonance),
                                   0.0, 1.0);
    return baseCap + (rateCap - baseCap) * open;
}

void CFilter::updateRateCoefficients()
{
    k22 = onePole(22.0);
    k40 = onePole(0.04 * sampleRate);
    kBlock = onePole(0.1 * sampleRate / kBlockSize);
}

void CFilter::setModel(int newModel)
{
    model = newModel;
    ladderCutoff = 0.0;
}

void CFilter::setType(int newType)
{
    type = newType;
}

void CFilter::setCutoff(float hz)
{
    cutoff = hz < 6.0f ? 6.0 : hz;
}

void CFilter::setResonance(float value)
{
    resonance = value > 4.5f ? 4.5 : value;
}

void CFilter::setFrequencyFactor(float factor)
{
    frequencyFactor = factor;
}

void CFilter::setDrift(float amount)
{
    driftDepth = 0.1f * amount + 0.001f;
    driftRate = 0.01f * amount + 0.0001f;
}

int CFilter::connectInput(int list, const OutputPort* source, int key)
{
    switch (list)
    {
    case kCutoffList:
        return cutoffInputs.add(key, source);
    case kResonanceList:
        return resonanceInputs.add(key, source);
    case kAudioList:
        return audioInputs.add(key, source);
    default:
        return 0;
    }
}

void CFilter::disconnectInput(int list, int key)
{
    switch (list)
    {
    case kCutoffList:
        cutoffInputs.remove(key);
        break;
    case kResonanceList:
        resonanceInputs.remove(key);
        break;
    case kAudioList:
        audioInputs.remove(key);
        break;
    default:
        break;
    }
}

void CFilter::setInputAmount(int key, float value, int list)
{
    switch (list)
    {
    case kCutoffList:
        cutoffInputs.setAmount(key, value);
        break;
    case kResonanceList:
        resonanceInputs.setAmount(key, value);
        break;
    case kAudioList:
        audioInputs.setAmount(key, value);
        break;
    default:
        break;
    }
}

OutputPort* CFilter::acquireOutput()
{
    output.acquire(*pool);
    active = 1;
    return &output;
}

int CFilter::releaseOutput()
{
    output.release(*pool);
    active = output.inUse;
    return output.holders;
}

int CFilter::isOutputInUse() const
{
    return active;
}

void CFilter::handleEvent(int event)
{
    // A note that starts after silence takes the target cutoff and gains at once, without a glide.
    if (event == kRunning && runState == kStopped)
    {
        smoothedCutoff = static_cast<double>(frequencyFactor) * cutoff;
        for (int i = 0; i < audioInputs.count; ++i)
        {
            audioInputs.entries[i].state = audioInputs.entries[i].amount;
        }
    }
    runState = event;
}

double CFilter::pitchRatio(float m)
{
    if (m >= 192.0f)
    {
        return PitchRatioTable[kPitchRatioTableSize - 1];
    }
    // Written so that a NaN also takes the bottom entry.
    if (!(m >= -120.0f))
    {
        return PitchRatioTable[0];
    }
    // Truncation toward zero: a negative fraction extrapolates from the segment above m.
    const int i = static_cast<int>(m) + kPitchRatioCentre;
    const double f = (static_cast<double>(m) + kPitchRatioCentre) - i;
    return (1.0 - f) * PitchRatioTable[i] + f * PitchRatioTable[i + 1];
}

void CFilter::process(float* scratch)
{
    if (prepare(scratch))
    {
        LadderBatch batch;
        batch.add(*this);
        batch.run();
    }
}

bool CFilter::prepare(float* scratch)
{
    if (active == 0 || runState != kRunning || output.buffer == nullptr)
    {
        return false;
    }
    float* out = output.buffer->samples;
    if (audioInputs.count == 0 && resonance <= kSilentResonance)
    {
        output.clear();
        return false;
    }

    smoothedCutoff += (static_cast<double>(frequencyFactor) * cutoff - smoothedCutoff) * kBlock;

    driftX = 4.0 * driftGain * driftX * (1.0 - driftX);
    if (driftX == 0.0)
    {
        driftX = 0.000001;
    }
    else if (driftX == 1.0)
    {
        driftX = 0.999999;
    }
    driftY = driftY - (driftY - static_cast<float>(1.0 - 2.0 * driftX)) * driftRate;
    driftedCutoff = (static_cast<double>(driftY * driftDepth) + 1.0) * smoothedCutoff;

    mixCutoffModulation(scratch + kScratchModulation);

    resonanceSum = 0.0f;
    for (int i = 0; i < resonanceInputs.count; ++i)
    {
        const auto& entry = resonanceInputs.entries[i];
        if (entry.source != nullptr)
        {
            resonanceSum += entry.source->valueAt(0) * entry.amount;
        }
    }

    mixAudio(scratch);

    switch (type)
    {
    case kLowPass:
        if (prepareLadder(scratch, out))
        {
            return true;
        }
        break;
    case kHighPass:
    case kBandPass:
    case kBandReject:
        renderStateVariable(scratch, out);
        break;
    default:
        break;
    }
    finish(ladderStateFinite());
    return false;
}

void CFilter::finish(bool ladderFinite)
{
    if (resetNonFiniteState(ladderFinite))
    {
        output.clear();
    }
}

void CFilter::mixCutoffModulation(float* mod)
{
    float blockTarget = 0.0f;
    bool written = false;
    for (int i = 0; i < cutoffInputs.count; ++i)
    {
        const auto& entry = cutoffInputs.entries[i];
        const OutputPort* port = entry.source;
        if (port == nullptr)
        {
            continue;
        }
        const float gain = entry.amount;
        const float* v = port->samples();
        switch (port->rateKind)
        {
        case OutputPort::kBlockValue:
            blockTarget += v[0] * gain;
            if (port->offsetFlag == 2)
            {
                blockTarget += 0.5f * gain;
            }
            blockValueLast = 1;
            break;
        case OutputPort::kControl:
            if (written)
            {
                addScaled(mod, v, gain);
            }
            else
            {
                writeScaled(mod, v, gain);
            }
            written = true;
            controlSeen = 1;
            break;
        case OutputPort::kAudio:
            smoothBlock(modHistory, modIndex, v, gain, mod, written);
            written = true;
            blockValueLast = 0;
            break;
        default:
            break;
        }
    }

    // Once the glide reaches a value it maps onto itself, the rest of the block holds it.
    float sum = blockSum;
    const float coef = k22;
    int n = 0;
    while (n < kBlockSize)
    {
        const float next = sum - (sum - blockTarget) * coef;
        const bool settled = sameBits(next, sum);
        sum = next;
        mod[n] = written ? mod[n] + sum : sum;
        ++n;
        if (settled)
        {
            break;
        }
    }
    if (written)
    {
        for (; n < kBlockSize; ++n)
        {
            mod[n] += sum;
        }
    }
    else
    {
        std::fill(mod + n, mod + kBlockSize, sum);
    }
    blockSum = std::fabs(sum) < kFlushLevel ? 0.0f : sum;
}

void CFilter::mixAudio(float* audio)
{
    bool written = false;
    for (int i = 0; i < audioInputs.count; ++i)
    {
        auto& entry = audioInputs.entries[i];
        if (entry.source == nullptr)
        {
            continue;
        }
        const float* v = entry.source->samples();
        const float target = entry.amount;
        float current = entry.state;
        if (std::fabs(target - current) > kGainJump)
        {
            float gains[kBlockSize];
            for (int n = 0; n < kBlockSize; ++n)
            {
                current = current - (current - target) * k40;
                gains[n] = current;
            }
            if (written)
            {
                addProducts(audio, v, gains);
            }
            else
            {
                writeProducts(audio, v, gains);
            }
        }
        else
        {
            current = target;
            if (written)
            {
                addScaled(audio, v, target);
            }
            else
            {
                writeScaled(audio, v, target);
            }
        }
        entry.state = current;
        written = true;
    }
    if (!written)
    {
        std::fill(audio, audio + kBlockSize, 0.0f);
    }
}

void CFilter::setLadderCutoff(double fc)
{
    workingCutoff = fc;
    // The coefficients depend on nothing else that can change between blocks.
    if (sameBits(fc, ladderCutoff))
    {
        return;
    }
    double gain = 0.0;
    ladderCoefficients(fc, sampleRate, halfPeriod, lowerBaseRate, upperBaseRate, compensationTop, compensationFit(model),
                       aboveBaseRates, gain, compensation, baseCompensation);
    stageGain = static_cast<float>(gain);
    ladderCutoff = fc;
}

double CFilter::baseRateLevel(double scaledCompensation, double compensationAtBaseRate) const
{
    const double k = effectiveResonance;
    return (1.0 + k * scaledCompensation) / (1.0 + k * compensationAtBaseRate);
}

void CFilter::holdBaseRateLevel()
{
    if (!aboveBaseRates)
    {
        return;
    }
    const float level = static_cast<float>(baseRateLevel(compensation, baseCompensation));
    for (float& x : ladderInput)
    {
        x *= level;
    }
}

void CFilter::deriveHeldCoefficients(CFilter* const* filters, int count)
{
    CFilter* pending[LadderBatch::kMaxFilters];
    int pendingCount = 0;
    for (int i = 0; i < count; ++i)
    {
        CFilter& f = *filters[i];
        if (!f.ladderHeld)
        {
            continue;
        }
        if (!sameBits(f.workingCutoff, f.ladderCutoff) && pendingCount < LadderBatch::kMaxFilters)
        {
            pending[pendingCount++] = &f;
            continue;
        }
        // An unchanged cutoff keeps its coefficients; a filter past the list derives its own.
        f.setLadderCutoff(f.workingCutoff);
        f.ladderGain[0] = f.stageGain;
        f.ladderCompensation[0] = f.compensation;
        f.holdBaseRateLevel();
    }
    // Two filters side by side; an odd last one is paired with itself.
    for (int i = 0; i < pendingCount; i += 2)
    {
        CFilter& a = *pending[i];
        CFilter& b = *pending[i + 1 < pendingCount ? i + 1 : i];
        Pair fits[kCompensationTerms];
        pairFits(compensationFit(a.model), compensationFit(b.model), fits);
        Pair gain {};
        Pair compensation {};
        Pair baseCompensation {};
        ladderCoefficients(Pair {a.workingCutoff, b.workingCutoff}, Pair {a.sampleRate, b.sampleRate},
                           Pair {a.halfPeriod, b.halfPeriod}, Pair {a.lowerBaseRate, b.lowerBaseRate},
                           Pair {a.upperBaseRate, b.upperBaseRate}, Pair {a.compensationTop, b.compensationTop}, fits,
                           a.aboveBaseRates || b.aboveBaseRates, gain, compensation, baseCompensation);
        // An odd last filter is both lanes; its block is scaled once.
        for (int lane = 0; lane < (&a == &b ? 1 : 2); ++lane)
        {
            CFilter& f = lane == 0 ? a : b;
            f.ladderCutoff = f.workingCutoff;
            f.stageGain = static_cast<float>(gain[lane]);
            f.compensation = compensation[lane];
            f.baseCompensation = baseCompensation[lane];
            f.ladderGain[0] = f.stageGain;
            f.ladderCompensation[0] = f.compensation;
            f.holdBaseRateLevel();
        }
    }
}

bool CFilter::prepareLadder(const float* scratch, float* out)
{
    if (model != kVan5Model && model != kVsModel)
    {
        return false;
    }
    effectiveResonance = resonance + 4.0 * resonanceSum;
    if (effectiveResonance <= kMinimumResonance)
    {
        effectiveResonance = kMinimumResonance;
    }
    const double k = effectiveResonance;
    kick = k >= kKickResonance ? kKickFactor * k * k * k * k : 0.0;
    const bool at96 = sampleRate == kRateWithOwnCaps;
    const float* mod = scratch + kScratchModulation;
    const double blockCap = static_cast<double>(kBlockCapFactor * static_cast<float>(sampleRate));
    std::copy(scratch, scratch + kBlockSize, ladderInput);
    ladderOutput = out;

    auto blockCutoff = [&](double cap)
    {
        double fc = static_cast<float>(pitchRatio(mod[0]) * driftedCutoff);
        fc = std::min(fc, cap);
        return std::max(fc, kMinimumCutoff);
    };
    // A held cutoff's coefficients are derived by the batch, side by side with other filters'.
    auto holdCutoff = [&](double cap)
    {
        workingCutoff = blockCutoff(cap);
        ladderHeld = true;
    };

    if (model == kVsModel)
    {
        clipKnee = 0.6;
        clipScale = 1.6666666;
        clipSpan = 0.4;
        ladderOutputGain = kVsOutputGain;
        holdCutoff(ladderCap(at96 ? kVsCap96 : blockCap, kBaseBlockCap));
        return true;
    }

    clipKnee = 0.00001;
    clipScale = 0.6666733;
    clipSpan = 0.99999;
    ladderOutputGain = 1.0f;
    // A control-rate modulation followed by a block value is smooth enough for one set of
    // coefficients per block; every other mix recomputes them per sample.
    if (controlSeen != 0 && blockValueLast != 0)
    {
        holdCutoff(ladderCap(at96 ? kVan5Cap96 : blockCap, kBaseBlockCap));
        return true;
    }
    const double sampleCap = ladderCap(at96 ? kVan5Cap96 : kVan5SampleCap, kVan5SampleCap);
    ladderHeld = false;
    // An unchanged modulation value gives the cutoff it gave the sample before.
    double cutoffs[kBlockSize];
    bool moving = false;
    cutoffs[0] = std::clamp(static_cast<double>(static_cast<float>(pitchRatio(mod[0]) * driftedCutoff)),
                            kMinimumCutoff, sampleCap);
    for (int n = 1; n < kBlockSize; ++n)
    {
        if (sameBits(mod[n], mod[n - 1]))
        {
            cutoffs[n] = cutoffs[n - 1];
            continue;
        }
        const double fc = static_cast<float>(pitchRatio(mod[n]) * driftedCutoff);
        cutoffs[n] = std::clamp(fc, kMinimumCutoff, sampleCap);
        moving = true;
    }
    if (!moving)
    {
        setLadderCutoff(cutoffs[0]);
        std::fill(ladderGain, ladderGain + kBlockSize, stageGain);
        std::fill(ladderCompensation, ladderCompensation + kBlockSize, compensation);
        holdBaseRateLevel();
        return true;
    }
    // Two samples side by side.
    const double* fit = compensationFit(model);
    Pair fits[kCompensationTerms];
    pairFits(fit, fit, fits);
    for (int n = 0; n < kBlockSize; n += 2)
    {
        Pair gain {};
        Pair pairCompensation {};
        Pair pairBaseCompensation {};
        ladderCoefficients(Pair {cutoffs[n], cutoffs[n + 1]}, Pair {sampleRate, sampleRate},
                           Pair {halfPeriod, halfPeriod}, Pair {lowerBaseRate, lowerBaseRate},
                           Pair {upperBaseRate, upperBaseRate}, Pair {compensationTop, compensationTop}, fits,
                           aboveBaseRates, gain, pairCompensation, pairBaseCompensation);
        for (int lane = 0; lane < 2; ++lane)
        {
            ladderGain[n + lane] = static_cast<float>(gain[lane]);
            ladderCompensation[n + lane] = pairCompensation[lane];
            if (aboveBaseRates)
            {
                ladderInput[n + lane] *= static_cast<float>(baseRateLevel(pairCompensation[lane], pairBaseCompensation[lane]));
            }
        }
        baseCompensation = pairBaseCompensation[1];
    }
    workingCutoff = ladderCutoff = cutoffs[kBlockSize - 1];
    stageGain = ladderGain[kBlockSize - 1];
    compensation = ladderCompensation[kBlockSize - 1];
    return true;
}

void CFilter::renderStateVariable(const float* scratch, float* out)
{
    // The damping below needs a resonance under 4 (band reject: up to 4) and above 0; the
    // clamped value stays stored.
    const double top = type == kBandReject ? 4.0 : 3.95;
    if (resonance > top)
    {
        resonance = top;
    }
    if (resonance <= 0.0)
    {
        resonance = 0.0001;
    }

    // Above the base rates these types keep to their cap at 44.1 kHz: they shape the sound around
    // their cutoff, and above the audible band nothing of that shape but its ringing is heard.
    const float* mod = scratch + kScratchModulation;
    const double rateCap = static_cast<double>(kBlockCapFactor * static_cast<float>(sampleRate));
    double fc = static_cast<float>(pitchRatio(mod[0]) * driftedCutoff);
    fc = std::min(fc, aboveBaseRates ? std::min(rateCap, kBaseBlockCap) : rateCap);
    fc = std::max(fc, kMinimumCutoff);
    workingCutoff = fc;

    // F = 2 sin(f0) by its seventh-order series, f0 = pi fc / (2 sr) at the doubled rate.
    const double f0 = kPi * std::min(fc * halfPeriod, 0.25);
    const double f02 = f0 * f0;
    const double sine = f0 - (840.0 * f02 * f0 - 42.0 * f02 * f02 * f0 + f02 * f02 * f02 * f0) / 5040.0;
    const double F = 2.0 * sine;
    const double limit = 2.0 / F - (type == kHighPass ? 0.65 : 0.5) * F;
    const float rho = static_cast<float>(resonance / 4.0);
    double Q = 2.0 * (1.0 - std::pow(static_cast<double>(rho), 0.25));
    const double maxQ = std::min(limit, 2.0);
    if (Q >= maxQ)
    {
        Q = maxQ;
    }

    for (int n = 0; n < kBlockSize; ++n)
    {
        const double x = scratch[n];
        double sum = 0.0;
        for (int pass = 0; pass < 2; ++pass)
        {
            lastNotch = x - Q * band;
            low += F * band;
            lastHigh = lastNotch - low;
            band += F * lastHigh;
            sum += type == kHighPass ? lastHigh : type == kBandPass ? band : lastNotch;
        }
        out[n] = flushed(sum * 0.5);
    }
}

bool CFilter::ladderStateFinite() const
{
    // x - x is 0 for every finite x and NaN otherwise, so a sum of such differences is 0 exactly
    // when all are finite; two sums keep the chain of additions short.
    double even = (y1 - y1) + (y3 - y3) + (previousY4 - previousY4);
    double odd = (y2 - y2) + (y4 - y4) + (fb - fb) + (previousInput - previousInput)
                 + (halfwayInput - halfwayInput);
    for (int k = 0; k + 1 < kHistoryLength; k += 2)
    {
        even += fbHistory[k] - fbHistory[k];
        odd += fbHistory[k + 1] - fbHistory[k + 1];
    }
    even += fbHistory[kHistoryLength - 1] - fbHistory[kHistoryLength - 1];
    for (int k = 0; k < kVsDecimatorStates; k += 2)
    {
        even += decimatorState[k] - decimatorState[k];
        odd += decimatorState[k + 1] - decimatorState[k + 1];
    }
    return even + odd == 0.0;
}

bool CFilter::resetNonFiniteState(bool ladderFinite)
{
    bool reset = false;
    if (!ladderFinite)
    {
        y1 = y2 = y3 = y4 = previousY4 = fb = previousInput = halfwayInput = 0.0;
        std::fill(std::begin(fbHistory), std::end(fbHistory), 0.0);
        std::fill(std::begin(decimatorState), std::end(decimatorState), 0.0);
        reset = true;
    }
    if (!(std::isfinite(band) && std::isfinite(low) && std::isfinite(lastHigh) && std::isfinite(lastNotch)))
    {
        band = low = lastHigh = lastNotch = 0.0;
        reset = true;
    }
    if (!std::isfinite(blockSum))
    {
        blockSum = 0.0f;
        reset = true;
    }
    return reset;
}
