#include "engine/LadderBatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include "engine/CFilter.h"
#include "engine/InstructionSet.h"

namespace
{
// The ladder stages work on values scaled by 40000, so their tanh shape is all but linear for
// audio levels and the soft clip of the feedback sets the self-oscillation level.
constexpr double kLadderInputScale = 2.0 / 40000.0;
constexpr double kKickMultiplier = 2.5;
// The coefficient (1 - d) / (1 + d) of the first-order allpass whose delay at low frequencies is
// d = 1/2 sample.
constexpr double kHalfSampleAllpass = 1.0 / 3.0;
constexpr double kFlushLevel = 1e-37;

// tanh(z / 40000) by the polynomial exponential: 1 - 2 / (E5(x) + 1) with x = z / 20000.
template <typename Lanes>
[[gnu::always_inline]] inline Lanes saturate(Lanes z)
{
    return 1.0 - 2.0 / (ladderExp(kLadderInputScale * z) + 1.0);
}

// The same function's power series about 0, from the exponential polynomial's coefficients,
// with the input scale folded in: coefficient i multiplies z^i.
constexpr int kSeriesDegree = 7;
constexpr std::array<double, kSeriesDegree + 1> saturationSeries()
{
    // (E5 - 1) / (E5 + 1) by power-series division.
    std::array<double, kSeriesDegree + 1> numerator {};
    std::array<double, kSeriesDegree + 1> denominator {};
    for (size_t i = 0; i < kLadderExpCoefficients.size() && i <= kSeriesDegree; ++i)
    {
        numerator[i] = kLadderExpCoefficients[i];
        denominator[i] = kLadderExpCoefficients[i];
    }
    numerator[0] -= 1.0;
    denominator[0] += 1.0;
    std::array<double, kSeriesDegree + 1> quotient {};
    for (size_t k = 0; k <= kSeriesDegree; ++k)
    {
        double term = numerator[k];
        for (size_t j = 1; j <= k; ++j)
        {
            term -= denominator[j] * quotient[k - j];
        }
        quotient[k] = term / denominator[0];
    }
    double scale = 1.0;
    for (double& q : quotient)
    {
        q *= scale;
        scale *= kLadderInputScale;
    }
    return quotient;
}
constexpr auto kSeries = saturationSeries();

// Up to this magnitude of z the series of degree 7 matches the exponential polynomial's
// quotient to about 1e-18 of its value; beyond it the quotient itself is taken.
constexpr double kSeriesBound = 200.0;

// The series, split so that its chain of dependent operations stays short.
template <typename Lanes>
[[gnu::always_inline]] inline Lanes saturateBySeries(Lanes z)
{
    const Lanes z2 = z * z;
    const Lanes z4 = z2 * z2;
    const Lanes low = (kSeries[1] + kSeries[2] * z) + z2 * (kSeries[3] + kSeries[4] * z);
    const Lanes high = (kSeries[5] + kSeries[6] * z) + z2 * kSeries[7];
    return z * (low + z4 * high);
}

template <bool BySeries, typename Lanes>
[[gnu::always_inline]] inline Lanes saturateStage(Lanes z)
{
    if constexpr (BySeries)
    {
        return saturateBySeries(z);
    }
    else
    {
        return saturate(z);
    }
}

// Linear up to the knee, then a cubic shoulder over the span.
template <typename Lanes>
[[gnu::always_inline]] inline Lanes softClip(Lanes x, Lanes knee, Lanes scale, Lanes span)
{
    const Lanes zero {};
    const Lanes one = zero + 1.0;
    const Lanes magnitude = x < zero ? -x : x;
    const Lanes z = (magnitude - knee) * scale;
    const Lanes shaped = z < one ? z * (1.5 - 0.5 * z * z) : one;
    const Lanes clipped = knee + span * shaped;
    const Lanes signedClip = x < zero ? -clipped : clipped;
    return magnitude <= knee ? x : signedClip;
}

// Width filters side by side: four in one AVX register (or two SSE2 registers), eight in one
// AVX-512 register.
template <typename T, int Width>
struct LaneVectorOf
{
    typedef T Type __attribute__((vector_size(Width * sizeof(T))));
};
template <typename T, int Width>
using LaneVector = typename LaneVectorOf<T, Width>::Type;

// Where lane j of the new row i (or, when high, of the new row i + step) comes from when the
// off-diagonal step x step blocks of each 2 step x 2 step block of a square matrix swap: indexes
// below width are row i's lanes, the others row i + step's.
constexpr int blockSwapSource(int j, int step, int width, bool high)
{
    if ((j & step) == 0)
    {
        return high ? j + step : j;
    }
    return high ? width + j : width + j - step;
}

template <int Width, int Step, bool High, typename Row, size_t... J>
[[gnu::always_inline]] inline Row blockSwap(Row a, Row b, std::index_sequence<J...>)
{
    return __builtin_shufflevector(a, b, blockSwapSource(static_cast<int>(J), Step, Width, High)...);
}

template <typename T, int Width, int Step>
[[gnu::always_inline]] inline void swapBlocks(LaneVector<T, Width> (&rows)[Width])
{
    #pragma GCC unroll 8
    for (int i = 0; i < Width; ++i)
    {
        if ((i & Step) == 0)
        {
            const auto a = rows[i];
            const auto b = rows[i + Step];
            rows[i] = blockSwap<Width, Step, false>(a, b, std::make_index_sequence<Width> {});
            rows[i + Step] = blockSwap<Width, Step, true>(a, b, std::make_index_sequence<Width> {});
        }
    }
}

// Transposes a Width x Width matrix held as rows: afterwards row j holds what was column j.
template <typename T, int Width>
[[gnu::always_inline]] inline void transpose(LaneVector<T, Width> (&rows)[Width])
{
    swapBlocks<T, Width, 1>(rows);
    swapBlocks<T, Width, 2>(rows);
    if constexpr (Width == 8)
    {
        swapBlocks<T, Width, 4>(rows);
    }
}

template <typename T, int Width>
[[gnu::always_inline]] inline LaneVector<T, Width> loadRow(const T* from)
{
    LaneVector<T, Width> row;
    std::memcpy(&row, from, sizeof(row));
    return row;
}

// Lanes past the last filter read silence and write into a discarded block.
alignas(64) constexpr float kSilentFloats[kBlockSize] {};
alignas(64) constexpr double kSilentDoubles[kBlockSize] {};

// Lays out one per-sample array of Width filters by sample: to[n * stride] holds sample n of
// each, with the lane's offset added when there is one.
template <typename T, int Width, bool WithOffset = false, typename Lanes>
[[gnu::always_inline]] inline void gatherBySample(const T* const* rows, Lanes* to, int stride, Lanes offset)
{
    for (int n0 = 0; n0 < kBlockSize; n0 += Width)
    {
        LaneVector<T, Width> block[Width];
        #pragma GCC unroll 8
        for (int i = 0; i < Width; ++i)
        {
            block[i] = loadRow<T, Width>(rows[i] + n0);
        }
        transpose<T, Width>(block);
        #pragma GCC unroll 8
        for (int j = 0; j < Width; ++j)
        {
            const Lanes value = __builtin_convertvector(block[j], Lanes);
            if constexpr (WithOffset)
            {
                to[(n0 + j) * stride] = value + offset;
            }
            else
            {
                to[(n0 + j) * stride] = value;
            }
        }
    }
}

// The whole block of every filter, Width filters to a vector; compiled once for each
// instruction set the batch can use.
template <int Width, bool BySeries>
[[gnu::always_inline]] inline void renderLadders(CFilter* const* filters, int count)
{
    using Lanes = LaneVector<double, Width>;
    using FloatLanes = LaneVector<float, Width>;
    constexpr int kGroups = LadderBatch::kMaxFilters / Width;
    const int groups = (count + Width - 1) / Width;

    // Lanes past the last filter stay zero and compute zeros.
    Lanes y1[kGroups], y2[kGroups], y3[kGroups], y4[kGroups];
    Lanes t1[kGroups], t2[kGroups], t3[kGroups], t4[kGroups];
    Lanes previousY4[kGroups], fb[kGroups], resonance[kGroups], previousInput[kGroups], halfwayInput[kGroups];
    Lanes knee[kGroups], scale[kGroups], span[kGroups], kickTerm[kGroups];
    FloatLanes outputGain[kGroups];
    // All ones in the lanes of VS filters, which interpolate their input at the doubled rate and
    // decimate with the longer half-band.
    Lanes vsLane[kGroups];
    // Whether a group holds VS filters, and other filters; a group runs only the steps its
    // filters need.
    bool vsGroup[kGroups];
    bool otherGroup[kGroups];
    Lanes decimatorState[kVsDecimatorStates][kGroups];
    // The block's inputs (with the kick), gains and compensations, laid out by sample and group.
    Lanes input[kBlockSize][kGroups], gain[kBlockSize][kGroups], compensation[kBlockSize][kGroups];
    // The feedback of each group: the history before the block, oldest first, then the block's
    // two results per sample.
    constexpr int kLineStart = kHalfBandLength;
    constexpr int kLineLength = kLineStart + 2 * kBlockSize;
    Lanes line[kLineLength][kGroups];
    for (int g = 0; g < groups; ++g)
    {
        y1[g] = y2[g] = y3[g] = y4[g] = previousY4[g] = fb[g] = resonance[g] = Lanes {};
        previousInput[g] = halfwayInput[g] = Lanes {};
        knee[g] = scale[g] = span[g] = kickTerm[g] = Lanes {};
        outputGain[g] = FloatLanes {};
        vsLane[g] = Lanes {};
        vsGroup[g] = otherGroup[g] = false;
        for (Lanes(&state)[kGroups] : decimatorState)
        {
            state[g] = Lanes {};
        }
        for (int j = 0; j < kLineStart; ++j)
        {
            line[j][g] = Lanes {};
        }
    }

    for (int i = 0; i < count; ++i)
    {
        const CFilter& f = *filters[i];
        const int g = i / Width;
        const int l = i % Width;
        y1[g][l] = f.y1;
        y2[g][l] = f.y2;
        y3[g][l] = f.y3;
        y4[g][l] = f.y4;
        previousY4[g][l] = f.previousY4;
        fb[g][l] = f.fb;
        previousInput[g][l] = f.previousInput;
        halfwayInput[g][l] = f.halfwayInput;
        resonance[g][l] = f.effectiveResonance;
        knee[g][l] = f.clipKnee;
        scale[g][l] = f.clipScale;
        span[g][l] = f.clipSpan;
        kickTerm[g][l] = f.kick * kKickMultiplier;
        outputGain[g][l] = f.ladderOutputGain;
        vsLane[g][l] = f.model == CFilter::kVsModel ? 1.0 : 0.0;
        (f.model == CFilter::kVsModel ? vsGroup[g] : otherGroup[g]) = true;
        // The ring's oldest entry follows its newest.
        for (int j = 0; j < kLineStart; ++j)
        {
            const int from = f.fbIndex + 1 + j;
            line[j][g][l] = f.fbHistory[from < kHalfBandLength ? from : from - kHalfBandLength];
        }
        for (int k = 0; k < kVsDecimatorStates; ++k)
        {
            decimatorState[k][g][l] = f.decimatorState[k];
        }
    }
    for (int g = 0; g < groups; ++g)
    {
        const float* inputs[Width];
        const float* gains[Width];
        const double* compensations[Width];
        bool held = true;
        for (int l = 0; l < Width; ++l)
        {
            const int i = g * Width + l;
            inputs[l] = i < count ? filters[i]->ladderInput : kSilentFloats;
            gains[l] = i < count ? filters[i]->ladderGain : kSilentFloats;
            compensations[l] = i < count ? filters[i]->ladderCompensation : kSilentDoubles;
            held = held && (i >= count || filters[i]->ladderHeld);
        }
        gatherBySample<float, Width, true>(inputs, &input[0][g], kGroups, kickTerm[g]);
        if (held)
        {
            Lanes heldGain;
            Lanes heldCompensation;
            for (int l = 0; l < Width; ++l)
            {
                heldGain[l] = static_cast<double>(gains[l][0]);
                heldCompensation[l] = compensations[l][0];
            }
            for (int n = 0; n < kBlockSize; ++n)
            {
                gain[n][g] = heldGain;
                compensation[n][g] = heldCompensation;
            }
        }
        else
        {
            for (int l = 0; l < Width && g * Width + l < count; ++l)
            {
                CFilter& f = *filters[g * Width + l];
                if (f.ladderHeld)
                {
                    std::fill(f.ladderGain + 1, f.ladderGain + kBlockSize, f.ladderGain[0]);
                    std::fill(f.ladderCompensation + 1, f.ladderCompensation + kBlockSize, f.ladderCompensation[0]);
                }
            }
            gatherBySample<float, Width>(gains, &gain[0][g], kGroups, Lanes {});
            gatherBySample<double, Width>(compensations, &compensation[0][g], kGroups, Lanes {});
        }
    }
    for (int g = 0; g < groups; ++g)
    {
        t1[g] = saturateStage<BySeries>(y1[g]);
        t2[g] = saturateStage<BySeries>(y2[g]);
        t3[g] = saturateStage<BySeries>(y3[g]);
        t4[g] = saturateStage<BySeries>(y4[g]);
    }

    const Lanes zero {};
    // Each step runs over all groups before the next, so the groups' chains overlap.
    for (int n = 0; n < kBlockSize; ++n)
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            for (int g = 0; g < groups; ++g)
            {
                // The VS ladder's first pass takes the input half a sample back, through a
                // first-order allpass of that delay: held for both passes, the input would carry
                // a strong image of each partial above the output's Nyquist, which the feedback
                // clip mixes down into the audible band.
                Lanes x = input[n][g];
                if (pass == 0 && vsGroup[g])
                {
                    halfwayInput[g] = kHalfSampleAllpass * (input[n][g] - halfwayInput[g]) + previousInput[g];
                    previousInput[g] = input[n][g];
                    x = vsLane[g] != zero ? halfwayInput[g] : x;
                }
                const Lanes u = x - resonance[g] * fb[g] * compensation[n][g];
                y1[g] += gain[n][g] * (saturateStage<BySeries>(u) - t1[g]);
                t1[g] = saturateStage<BySeries>(y1[g]);
            }
            for (int g = 0; g < groups; ++g)
            {
                y2[g] += gain[n][g] * (t1[g] - t2[g]);
                t2[g] = saturateStage<BySeries>(y2[g]);
            }
            for (int g = 0; g < groups; ++g)
            {
                y3[g] += gain[n][g] * (t2[g] - t3[g]);
                t3[g] = saturateStage<BySeries>(y3[g]);
            }
            for (int g = 0; g < groups; ++g)
            {
                y4[g] += gain[n][g] * (t3[g] - t4[g]);
                t4[g] = saturateStage<BySeries>(y4[g]);
            }
            for (int g = 0; g < groups; ++g)
            {
                // The feedback averages two passes: half a sample of delay at the doubled rate.
                fb[g] = softClip((y4[g] + previousY4[g]) * 0.5, knee[g], scale[g], span[g]);
                previousY4[g] = y4[g];
                line[kLineStart + 2 * n + pass][g] = fb[g];
            }
        }
    }

    // The VS decimator, sample by sample: chain 0 takes the second pass of the sample before,
    // chain 1 its first pass. Each section is y = c (x - its last y) + its last x, and the last x
    // of a section is the last y of the one before it.
    Lanes vsDecimated[kBlockSize][kGroups];
    constexpr int kChainStates = kVsDecimatorStates / 2;
    for (int n = 0; n < kBlockSize; ++n)
    {
        const int lastPass = kLineStart + 2 * n - 1;
        for (int g = 0; g < groups; ++g)
        {
            if (!vsGroup[g])
            {
                continue;
            }
            Lanes sum {};
            for (int chain = 0; chain < 2; ++chain)
            {
                const auto state = [&](int k) __attribute__((always_inline)) -> Lanes& {
                    return decimatorState[chain * kChainStates + k][g];
                };
                Lanes x = line[lastPass - chain][g];
                #pragma GCC unroll 3
                for (int k = 0; k + 1 < kChainStates; ++k)
                {
                    const Lanes y = kVsDecimatorCoefficients[static_cast<std::size_t>(2 * k + chain)] * (x - state(k + 1))
                                    + state(k);
                    state(k) = x;
                    x = y;
                }
                state(kChainStates - 1) = x;
                sum += x;
            }
            vsDecimated[n][g] = 0.5 * sum;
        }
    }

    // The results, flushed below the smallest level and scaled, go back to each filter's block.
    float discarded[kBlockSize];
    for (int g = 0; g < groups; ++g)
    {
        float* outputs[Width];
        for (int l = 0; l < Width; ++l)
        {
            const int i = g * Width + l;
            outputs[l] = i < count ? filters[i]->ladderOutput : discarded;
        }
        for (int n0 = 0; n0 < kBlockSize; n0 += Width)
        {
            FloatLanes block[Width];
            #pragma GCC unroll 8
            for (int j = 0; j < Width; ++j)
            {
                // The decimator keeps every second result of the doubled rate.
                const int newest = kLineStart + 2 * (n0 + j) + 1;
                // Inlined like every helper here: a wide vector returned by a function that is not
                // built for the wide instructions arrives garbled.
                const auto tap = [&](int age) __attribute__((always_inline)) { return line[newest - age][g]; };
                const Lanes d = !vsGroup[g]      ? halfBandSum(tap)
                                : !otherGroup[g] ? vsDecimated[n0 + j][g]
                                                 : (vsLane[g] != zero ? vsDecimated[n0 + j][g] : halfBandSum(tap));
                const Lanes magnitude = d < zero ? -d : d;
                const Lanes kept = magnitude < kFlushLevel ? zero : d;
                block[j] = outputGain[g] * __builtin_convertvector(kept, FloatLanes);
            }
            transpose<float, Width>(block);
            #pragma GCC unroll 8
            for (int l = 0; l < Width; ++l)
            {
                std::memcpy(outputs[l] + n0, &block[l], sizeof(block[l]));
            }
        }
    }
    // x - x is 0 for every finite x and NaN otherwise: a lane's sum is 0 when its state is finite.
    Lanes spread[kGroups];
    for (int g = 0; g < groups; ++g)
    {
        spread[g] = (y1[g] - y1[g]) + (y2[g] - y2[g]) + (y3[g] - y3[g]) + (y4[g] - y4[g])
                    + (previousY4[g] - previousY4[g]) + (fb[g] - fb[g])
                    + (previousInput[g] - previousInput[g]) + (halfwayInput[g] - halfwayInput[g]);
        for (int k = kLineLength - kHalfBandLength; k < kLineLength; ++k)
        {
            spread[g] += line[k][g] - line[k][g];
        }
        for (const Lanes(&state)[kGroups] : decimatorState)
        {
            spread[g] += state[g] - state[g];
        }
    }
    for (int i = 0; i < count; ++i)
    {
        CFilter& f = *filters[i];
        const int g = i / Width;
        const int l = i % Width;
        f.y1 = y1[g][l];
        f.y2 = y2[g][l];
        f.y3 = y3[g][l];
        f.y4 = y4[g][l];
        f.previousY4 = previousY4[g][l];
        f.fb = fb[g][l];
        f.previousInput = previousInput[g][l];
        f.halfwayInput = halfwayInput[g][l];
        for (int k = 0; k < kHalfBandLength; ++k)
        {
            f.fbHistory[k] = line[kLineLength - kHalfBandLength + k][g][l];
        }
        f.fbIndex = kHalfBandLength - 1;
        for (int k = 0; k < kVsDecimatorStates; ++k)
        {
            f.decimatorState[k] = decimatorState[k][g][l];
        }
        f.finish(spread[g][l] == 0.0);
    }
}

template <bool BySeries>
__attribute__((target("avx512f,fma"))) void renderLaddersAvx512(CFilter* const* filters, int count)
{
    renderLadders<8, BySeries>(filters, count);
}

template <bool BySeries>
__attribute__((target("avx2,fma"))) void renderLaddersAvx2(CFilter* const* filters, int count)
{
    renderLadders<4, BySeries>(filters, count);
}

template <bool BySeries>
void renderLaddersSse2(CFilter* const* filters, int count)
{
    renderLadders<4, BySeries>(filters, count);
}

// The largest magnitude in a block and whether all its values are finite, by lanes of one SSE2
// register: x - x is 0 for every finite x, NaN otherwise.
template <typename T>
struct BlockPeak
{
    T peak;
    bool finite;
};

template <typename T>
BlockPeak<T> blockPeak(const T* block)
{
    constexpr int kLanes = 16 / sizeof(T);
    using Lanes = LaneVector<T, kLanes>;
    const Lanes zero {};
    Lanes peak {};
    Lanes spread {};
    for (int n = 0; n < kBlockSize; n += kLanes)
    {
        const Lanes x = loadRow<T, kLanes>(block + n);
        const Lanes magnitude = x < zero ? -x : x;
        peak = magnitude > peak ? magnitude : peak;
        spread += x - x;
    }
    BlockPeak<T> result {0, true};
    T sum = 0;
    for (int l = 0; l < kLanes; ++l)
    {
        result.peak = std::max(result.peak, peak[l]);
        sum += spread[l];
    }
    result.finite = sum == 0;
    return result;
}

// Whether every value the filter's stages saturate in this block stays within the series'
// bound. Each stage moves its value part of the way toward the stage before it, so no stage
// leaves the range of its own start and the ladder's input u = x - k fb comp, where the clipped
// feedback stays within 1 of zero. Anything not finite takes the exact path.
bool withinSeriesBound(const CFilter& f)
{
    auto within = [](double value) { return std::fabs(value) <= kSeriesBound; };
    const BlockPeak<float> input = blockPeak(f.ladderInput);
    // A held compensation has only its first entry set.
    const double held = f.ladderCompensation[0];
    const BlockPeak<double> compensation =
        f.ladderHeld ? BlockPeak<double> {std::fabs(held), held - held == 0.0} : blockPeak(f.ladderCompensation);
    if (!input.finite || !compensation.finite)
    {
        return false;
    }
    const double feedback = std::max(1.0, std::fabs(f.fb));
    const double u = input.peak + std::fabs(f.kick * kKickMultiplier)
                     + std::fabs(f.effectiveResonance) * compensation.peak * feedback;
    return within(u) && within(f.y1) && within(f.y2) && within(f.y3) && within(f.y4);
}

template <bool BySeries>
void renderWithBestInstructions(CFilter* const* filters, int count)
{
    if (count == 0)
    {
        return;
    }
    pickWidest(renderLaddersAvx512<BySeries>, renderLaddersAvx2<BySeries>, renderLaddersSse2<BySeries>)(filters, count);
}
} // namespace

void LadderBatch::clear()
{
    count = 0;
}

void LadderBatch::add(CFilter& filter)
{
    if (count < kMaxFilters)
    {
        filters[count++] = &filter;
    }
}

void LadderBatch::run()
{
    // The filters go to the series or the exact path each on its own merits, so that a filter's
    // result never depends on the others in the batch.
    CFilter::deriveHeldCoefficients(filters, count);
    CFilter* bySeries[kMaxFilters];
    CFilter* exact[kMaxFilters];
    int seriesCount = 0;
    int exactCount = 0;
    for (int i = 0; i < count; ++i)
    {
        if (withinSeriesBound(*filters[i]))
        {
            bySeries[seriesCount++] = filters[i];
        }
        else
        {
            exact[exactCount++] = filters[i];
        }
    }
    renderWithBestInstructions<true>(bySeries, seriesCount);
    renderWithBestInstructions<false>(exact, exactCount);
}
