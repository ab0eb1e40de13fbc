/*
 * Maps a control position, normally 0..1, to times, rates, levels, frequencies and semitones. Most
 * curves hand a breakpoint table to tableCurve, which interpolates linearly; the cutoffs raise a
 * ratio to a whole number of steps, and the tuning and tempo curves use straight lines, bins or
 * lookup tables. evaluate picks a curve by its enumerator, so a caller can keep the choice as
 * data. Nothing here holds state: the same x gives the same result.
 */
#include "plugin/ParamCurve.h"

#include <cmath>
#include <cstddef>

namespace
{

// Breakpoints at x = 0, 1/n, ..., 1, interpolated in single precision.
template <std::size_t N>
float tableCurve(const float (&points)[N], float x)
{
    // The spacing follows from the table's length: eleven points lie 0.1 apart, five lie 0.25
    // apart. Adding a breakpoint therefore moves the x of the inner ones.
    constexpr int n = static_cast<int>(N) - 1;
    // x at or above 1 must leave here, since points[i + 1] below would then read past the table's
    // end.
    if (x >= 1.0f)
        return points[n];
    // Written as a negation so that NaN, which fails an ordered comparison, also takes the first
    // point instead of reaching the cast to int.
    if (!(x >= 0.0f))
        return points[0];
    // attackTime(0.25): scaled is 2.5, i is 2 and f is 0.5, so the result is halfway between 3 and
    // 8, 5.5.
    const float scaled = static_cast<float>(n) * x;
    const int i = static_cast<int>(scaled);
    const float f = scaled - static_cast<float>(i);
    return (1.0f - f) * points[i] + f * points[i + 1];
}

constexpr float kPulseWidth[] = {0.99f, 0.897f, 0.8f, 0.74f, 0.616f, 0.5f,
                                 0.364f, 0.248f, 0.12f, 0.071f, 0.0f};
constexpr float kAttackTime[] = {1.5f, 2.0f, 3.0f, 8.0f, 34.0f, 92.0f,
                                 218.0f, 870.0f, 1300.0f, 5014.0f, 7400.0f};
constexpr float kDecayTime[] = {0.5f, 1.0f, 2.0f, 10.0f, 50.0f, 220.0f,
                                603.0f, 1700.0f, 4390.0f, 9950.0f, 11000.0f};
constexpr float kReleaseTime[] = {0.5f, 0.7f, 1.5f, 10.0f, 50.0f, 352.0f,
                                  660.0f, 1820.0f, 4390.0f, 8950.0f, 11000.0f};
constexpr float kGlideTime[] = {0.0f, 2.0f, 20.0f, 100.0f, 500.0f, 2000.0f};
// The last two breakpoints are equal, so the curve is flat from x = 0.9 up.
constexpr float kVan5Resonance[] = {0.0f, 0.3f, 0.7f, 1.0f, 2.0f, 2.6f,
                                    3.7f, 3.95f, 4.025f, 4.15f, 4.15f};
constexpr float kVsResonance[] = {0.0f, 0.3f, 0.7f, 1.0f, 2.0f, 2.7f,
                                  3.5f, 4.01f, 4.03f, 4.05f, 4.07f};
constexpr float kLfoRate[] = {0.00001f, 0.0125f, 0.02f, 0.0833f, 0.384f, 1.0f,
                              1.8f, 3.84f, 10.0f, 25.0f, 31.5f};
// Four segments: x = 0.75 gives 1, and the last quarter climbs to 3.
constexpr float kVolume[] = {0.0f, 0.25f, 0.5f, 1.0f, 3.0f};
constexpr float kFilterKeyboard[] = {0.0f, 3.0f, 7.0f, 12.0f, 24.0f, 48.0f};
constexpr float kFilterEnvAmount[] = {0.3f, 9.0f, 18.01f, 27.0f, 39.0f, 48.0f,
                                      58.0f, 70.0f, 80.0f, 90.0f, 100.0f};
constexpr float kLoopEnvTime[] = {11.0f, 22.0f, 53.0f, 98.0f, 153.0f, 231.0f, 334.0f,
                                  488.0f, 713.0f, 1038.0f, 1524.0f, 1992.0f, 3129.0f, 3700.0f,
                                  6017.0f, 7900.0f, 11931.0f, 15200.0f, 21340.0f, 27435.0f,
                                  40000.0f};
constexpr float kMixEnvTime[] = {0.0f, 57.0f, 170.0f, 348.0f, 779.0f,
                                 1557.0f, 3720.0f, 11584.0f, 22395.0f, 40525.0f};
constexpr float kChorusRate[] = {0.0001f, 0.01f, 0.1f, 0.2f, 0.3f, 0.4f,
                                 0.5f, 0.6f, 0.7f, 0.8f, 1.0f};
constexpr float kChorusDepth[] = {0.0001f, 0.001f, 0.01f, 0.02f, 0.05f, 0.07f,
                                  0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
constexpr float kDelayTime[] = {0.0f, 10.0f, 20.0f, 50.0f, 100.0f, 200.0f,
                                500.0f, 700.0f, 1000.0f, 2000.0f, 3000.0f};

// Semitone magnitudes of the coarse display below and above the centre.
constexpr int kCoarseDown[64] = {24, 24, 23, 23, 23, 22, 22, 21, 21, 21, 20, 20, 20, 19, 19, 18,
                                 18, 18, 17, 17, 17, 16, 16, 15, 15, 15, 14, 14, 14, 13, 13, 12,
                                 12, 12, 11, 11, 11, 10, 10, 9,  9,  9,  8,  8,  8,  7,  7,  6,
                                 6,  6,  5,  5,  5,  4,  4,  3,  3,  3,  2,  2,  2,  1,  1,  0};
constexpr int kCoarseUp[64] = {0,  0,  1,  1,  1,  2,  2,  3,  3,  3,  4,  4,  4,  5,  5,  6,
                               6,  6,  7,  7,  7,  8,  8,  9,  9,  9,  10, 10, 10, 11, 11, 12,
                               12, 12, 13, 13, 13, 14, 14, 15, 15, 15, 16, 16, 16, 17, 17, 18,
                               18, 18, 19, 19, 19, 20, 20, 21, 21, 21, 22, 22, 22, 23, 23, 24};
constexpr double kCoarseScale = 127.000092;
constexpr double kCoarseCentre = 0.503937;

// The exponent of the stepped cutoff curves is held within +-1000 steps (NaN counts as step 0),
// so the power stays finite far outside 0..1 and nothing overflows an int.
constexpr float kMaxCutoffSteps = 1000.0f;

double cutoffSteps(float scaled)
{
    // Tested first because fmin returns its other argument for a NaN, which would turn it into
    // 1000 steps.
    if (std::isnan(scaled))
        return 0.0;
    return std::trunc(std::fmax(-kMaxCutoffSteps, std::fmin(kMaxCutoffSteps, scaled)));
}

// A table index from a truncated product, held inside 0..63.
int coarseIndex(double scaled)
{
    // The limits are tested before the cast, as converting a double outside the int range is
    // undefined; the negated test sends NaN to 0 too.
    if (!(scaled > 0.0))
        return 0;
    return scaled >= 63.0 ? 63 : static_cast<int>(scaled);
}

} // namespace

namespace ParamCurve
{

float pulseWidth(float x) { return tableCurve(kPulseWidth, x); }
float attackTime(float x) { return tableCurve(kAttackTime, x); }
float decayTime(float x) { return tableCurve(kDecayTime, x); }
float releaseTime(float x) { return tableCurve(kReleaseTime, x); }
float glideTime(float x) { return tableCurve(kGlideTime, x); }
float van5Resonance(float x) { return tableCurve(kVan5Resonance, x); }
float vsResonance(float x) { return tableCurve(kVsResonance, x); }
float lfoRate(float x) { return tableCurve(kLfoRate, x); }
float volume(float x) { return tableCurve(kVolume, x); }
float filterKeyboard(float x) { return tableCurve(kFilterKeyboard, x); }
// The fraction is cut after interpolation: x = 0.15 lies halfway between 9 and 18.01, at 13.505,
// and gives 13.
float filterEnvAmount(float x) { return std::trunc(tableCurve(kFilterEnvAmount, x)); }
float loopEnvTime(float x) { return tableCurve(kLoopEnvTime, x); }
float mixEnvTime(float x) { return tableCurve(kMixEnvTime, x); }
float chorusRate(float x) { return tableCurve(kChorusRate, x); }
float chorusDepth(float x) { return tableCurve(kChorusDepth, x); }
float delayTime(float x) { return tableCurve(kDelayTime, x); }

float van5Cutoff(float x)
{
    // x = 0.5 gives 60 steps, five octaves, so 8.3 * 32 = 265.6 Hz.
    return static_cast<float>(8.3 * std::pow(kSemitoneRatio, cutoffSteps(120.0f * x)));
}

float vsCutoff(float x)
{
    // x = 0.5 gives 50 steps, about 868 Hz.
    return static_cast<float>(15.38 * std::pow(1.084, cutoffSteps(100.0f * x)));
}

float fineTuneFactor(float x)
{
    if (std::isnan(x))
        x = 0.0f;
    // A straight line in place of the exponential: x = 0.5 gives about 1.02973, the exact half
    // semitone being about 1.0293.
    return static_cast<float>(1.0 + x * 0.0594630949);
}

float masterTune(float x)
{
    // a runs over 0..63, and the segment around the centre is the flattest: x = 0.5 (a = 31.5)
    // gives about 0.99932. Outside 0..1 the first or last line simply continues.
    const double a = std::isnan(x) ? 0.0 : 63.0 * x;
    if (a < 2.0)
        return static_cast<float>(0.002958 * a + 0.97);
    if (a < 21.0)
        return static_cast<float>(0.001127 * a + 0.974);
    if (a < 42.0)
        return static_cast<float>(0.0002958 * a + 0.99);
    if (a < 61.0)
        return static_cast<float>(0.001158 * a + 0.954);
    return static_cast<float>(0.002958 * a + 0.846);
}

int tempoRatio(float x)
{
    // NaN fails both tests and keeps bin 0. x = 0.25 is bin 4 and gives -4; x = 0.5 is bin 8 and
    // gives 2. The result is never 0.
    const float scaled = 16.0f * x;
    int bin = 0;
    if (scaled >= 15.0f)
        bin = 15;
    else if (scaled > 0.0f)
        bin = static_cast<int>(scaled);
    // Bins 0..6 divide the beat by 8..2, bins 7..15 give 1..9 beats.
    return bin < 7 ? bin - 8 : bin - 6;
}

int coarseSemitones(float x)
{
    // x = 0.25 gives index 31 in the lower table and so -12; x = 0.75 gives index 31 in the upper
    // one and so +12.
    const double value = std::isnan(x) ? 0.0 : x;
    const int magnitude = value < kCoarseCentre
        ? kCoarseDown[coarseIndex(value * kCoarseScale)]
        : kCoarseUp[coarseIndex((value - kCoarseCentre) * kCoarseScale)];
    // The sign changes at 0.5 but the tables change at 0.503937. Between the two the lower table
    // is at index 63, which holds 0, so the sign does not matter there.
    return value > 0.5 ? magnitude : -magnitude;
}

float evaluate(Curve curve, float x)
{
    switch (curve)
    {
    case Curve::none: return x;
    case Curve::pulseWidth: return pulseWidth(x);
    case Curve::attackTime: return attackTime(x);
    case Curve::decayTime: return decayTime(x);
    case Curve::releaseTime: return releaseTime(x);
    case Curve::glideTime: return glideTime(x);
    case Curve::van5Resonance: return van5Resonance(x);
    case Curve::vsResonance: return vsResonance(x);
    case Curve::lfoRate: return lfoRate(x);
    case Curve::volume: return volume(x);
    case Curve::filterKeyboard: return filterKeyboard(x);
    case Curve::filterEnvAmount: return filterEnvAmount(x);
    case Curve::loopEnvTime: return loopEnvTime(x);
    case Curve::mixEnvTime: return mixEnvTime(x);
    case Curve::chorusRate: return chorusRate(x);
    case Curve::chorusDepth: return chorusDepth(x);
    case Curve::delayTime: return delayTime(x);
    case Curve::van5Cutoff: return van5Cutoff(x);
    case Curve::vsCutoff: return vsCutoff(x);
    case Curve::fineTuneFactor: return fineTuneFactor(x);
    case Curve::masterTune: return masterTune(x);
    case Curve::tempoRatio: return static_cast<float>(tempoRatio(x));
    case Curve::coarseSemitones: return static_cast<float>(coarseSemitones(x));
    }
    // Reached by a number that is no enumerator. Having no default case lets a compiler warn when
    // an enumerator is missing above.
    return x;
}

} // namespace ParamCurve
