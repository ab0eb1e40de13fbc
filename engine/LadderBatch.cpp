#include "engine/LadderBatch.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/CFilter.h"

namespace
{
// Four filters per vector: one AVX register, or two SSE2 registers where AVX is missing.
constexpr int kWidth = 4;
constexpr int kGroups = LadderBatch::kMaxFilters / kWidth;
using Lanes = double __attribute__((vector_size(kWidth * sizeof(double))));

// The ladder stages work on values scaled by 40000, so their tanh shape is all but linear for
// audio levels and the soft clip of the feedback sets the self-oscillation level.
constexpr double kLadderInputScale = 2.0 / 40000.0;
constexpr double kKickMultiplier = 2.5;
constexpr double kFlushLevel = 1e-37;

// tanh(z / 40000) by the polynomial exponential: 1 - 2 / (E5(x) + 1) with x = z / 20000.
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
[[gnu::always_inline]] inline Lanes saturateBySeries(Lanes z)
{
    const Lanes z2 = z * z;
    const Lanes z4 = z2 * z2;
    const Lanes low = (kSeries[1] + kSeries[2] * z) + z2 * (kSeries[3] + kSeries[4] * z);
    const Lanes high = (kSeries[5] + kSeries[6] * z) + z2 * kSeries[7];
    return z * (low + z4 * high);
}

template <bool BySeries>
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

[[gnu::always_inline]] inline float flushed(double x)
{
    return std::fabs(x) < kFlushLevel ? 0.0f : static_cast<float>(x);
}

// The whole block of every filter; compiled once for each instruction set the batch can use.
template <bool BySeries>
[[gnu::always_inline]] inline void renderLadders(CFilter* const* filters, int count)
{
    const int groups = (count + kWidth - 1) / kWidth;

    // Lanes past the last filter stay zero and compute zeros.
    Lanes y1[kGroups], y2[kGroups], y3[kGroups], y4[kGroups];
    Lanes t1[kGroups], t2[kGroups], t3[kGroups], t4[kGroups];
    Lanes previousY4[kGroups], fb[kGroups], kickTerm[kGroups], resonance[kGroups];
    Lanes knee[kGroups], scale[kGroups], span[kGroups];
    Lanes history[kGroups][kHalfBandLength];
    for (int g = 0; g < groups; ++g)
    {
        y1[g] = y2[g] = y3[g] = y4[g] = previousY4[g] = fb[g] = kickTerm[g] = resonance[g] = Lanes {};
        knee[g] = scale[g] = span[g] = Lanes {};
        std::fill(std::begin(history[g]), std::end(history[g]), Lanes {});
    }
    int newest = 0;

    for (int i = 0; i < count; ++i)
    {
        const CFilter& f = *filters[i];
        const int g = i / kWidth;
        const int l = i % kWidth;
        y1[g][l] = f.y1;
        y2[g][l] = f.y2;
        y3[g][l] = f.y3;
        y4[g][l] = f.y4;
        previousY4[g][l] = f.previousY4;
        fb[g][l] = f.fb;
        kickTerm[g][l] = f.kick * kKickMultiplier;
        resonance[g][l] = f.effectiveResonance;
        knee[g][l] = f.clipKnee;
        scale[g][l] = f.clipScale;
        span[g][l] = f.clipSpan;
        // Ages are what matter in the ring: each filter's newest entry lands at index 0.
        for (int age = 0; age < kHalfBandLength; ++age)
        {
            const int from = f.fbIndex - age;
            history[g][(kHalfBandLength - age) % kHalfBandLength][l] =
                f.fbHistory[from < 0 ? from + kHalfBandLength : from];
        }
    }
    for (int g = 0; g < groups; ++g)
    {
        t1[g] = saturateStage<BySeries>(y1[g]);
        t2[g] = saturateStage<BySeries>(y2[g]);
        t3[g] = saturateStage<BySeries>(y3[g]);
        t4[g] = saturateStage<BySeries>(y4[g]);
    }

    // Each step runs over all groups before the next, so the groups' chains overlap.
    Lanes x[kGroups], gain[kGroups], compensation[kGroups], decimated[kGroups];
    std::fill(x, x + groups, Lanes {});
    std::fill(gain, gain + groups, Lanes {});
    std::fill(compensation, compensation + groups, Lanes {});
    for (int n = 0; n < kBlockSize; ++n)
    {
        for (int i = 0; i < count; ++i)
        {
            const CFilter& f = *filters[i];
            const int g = i / kWidth;
            const int l = i % kWidth;
            x[g][l] = static_cast<double>(f.ladderInput[n]);
            gain[g][l] = static_cast<double>(f.ladderGain[n]);
            compensation[g][l] = f.ladderCompensation[n];
        }
        for (int g = 0; g < groups; ++g)
        {
            x[g] = x[g] + kickTerm[g];
        }
        for (int pass = 0; pass < 2; ++pass)
        {
            for (int g = 0; g < groups; ++g)
            {
                const Lanes u = x[g] - resonance[g] * fb[g] * compensation[g];
                y1[g] += gain[g] * (saturateStage<BySeries>(u) - t1[g]);
                t1[g] = saturateStage<BySeries>(y1[g]);
            }
            for (int g = 0; g < groups; ++g)
            {
                y2[g] += gain[g] * (t1[g] - t2[g]);
                t2[g] = saturateStage<BySeries>(y2[g]);
            }
            for (int g = 0; g < groups; ++g)
            {
                y3[g] += gain[g] * (t2[g] - t3[g]);
                t3[g] = saturateStage<BySeries>(y3[g]);
            }
            for (int g = 0; g < groups; ++g)
            {
                y4[g] += gain[g] * (t3[g] - t4[g]);
                t4[g] = saturateStage<BySeries>(y4[g]);
            }
            newest = newest + 1 == kHalfBandLength ? 0 : newest + 1;
            for (int g = 0; g < groups; ++g)
            {
                // The feedback averages two passes: half a sample of delay at the doubled rate.
                fb[g] = softClip((y4[g] + previousY4[g]) * 0.5, knee[g], scale[g], span[g]);
                previousY4[g] = y4[g];
                history[g][newest] = fb[g];
                decimated[g] = halfBandSum(history[g], newest);
            }
        }
        for (int i = 0; i < count; ++i)
        {
            CFilter& f = *filters[i];
            f.ladderOutput[n] = f.ladderOutputGain * flushed(decimated[i / kWidth][i % kWidth]);
        }
    }

    for (int i = 0; i < count; ++i)
    {
        CFilter& f = *filters[i];
        const int g = i / kWidth;
        const int l = i % kWidth;
        f.y1 = y1[g][l];
        f.y2 = y2[g][l];
        f.y3 = y3[g][l];
        f.y4 = y4[g][l];
        f.previousY4 = previousY4[g][l];
        f.fb = fb[g][l];
        for (int k = 0; k < kHalfBandLength; ++k)
        {
            f.fbHistory[k] = history[g][k][l];
        }
        f.fbIndex = newest;
        f.finish();
    }
}

template <bool BySeries>
__attribute__((target("avx2"))) void renderLaddersAvx2(CFilter* const* filters, int count)
{
    renderLadders<BySeries>(filters, count);
}

template <bool BySeries>
void renderLaddersSse2(CFilter* const* filters, int count)
{
    renderLadders<BySeries>(filters, count);
}

const bool hasAvx2 = __builtin_cpu_supports("avx2");

// Whether every value the stages saturate in this block stays within the series' bound. Each
// stage moves its value part of the way toward the stage before it, so no stage leaves the
// range of its own start and the ladder's input u = x - k fb comp, where the clipped feedback
// stays within 1 of zero. Anything not finite takes the exact path.
bool withinSeriesBound(CFilter* const* filters, int count)
{
    auto within = [](double value) { return std::fabs(value) <= kSeriesBound; };
    // The largest magnitude, or NaN when there is one.
    auto largest = [](double sofar, double value)
    {
        const double magnitude = std::fabs(value);
        return magnitude > sofar || std::isnan(magnitude) ? magnitude : sofar;
    };
    for (int i = 0; i < count; ++i)
    {
        const CFilter& f = *filters[i];
        double input = 0.0;
        double compensation = 0.0;
        for (int n = 0; n < kBlockSize; ++n)
        {
            input = largest(input, f.ladderInput[n]);
            compensation = largest(compensation, f.ladderCompensation[n]);
        }
        const double feedback = std::max(1.0, std::fabs(f.fb));
        const double u = input + std::fabs(f.kick * kKickMultiplier)
                         + std::fabs(f.effectiveResonance) * compensation * feedback;
        if (!(within(u) && within(f.y1) && within(f.y2) && within(f.y3) && within(f.y4)))
        {
            return false;
        }
    }
    return true;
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
    if (count == 0)
    {
        return;
    }
    const bool bySeries = withinSeriesBound(filters, count);
    if (hasAvx2)
    {
        bySeries ? renderLaddersAvx2<true>(filters, count) : renderLaddersAvx2<false>(filters, count);
    }
    else
    {
        bySeries ? renderLaddersSse2<true>(filters, count) : renderLaddersSse2<false>(filters, count);
    }
}
