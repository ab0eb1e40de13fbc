/*
 * Pins the curves that turn a parameter value into an engine setting. Tables of inputs and
 * expected results cover the ends of the range, points inside it, and values just beside a step,
 * where a changed comparison or rounding would show first. Inputs outside 0 to 1 and NaN are
 * included because the curves themselves have to give a usable result for them.
 */
#include "plugin/ParamCurve.h"
#include "tests/support/NonFiniteFloats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{

// The largest float below 1.
const float kJustBelowOne = std::nextafter(1.0f, 0.0f);

} // namespace

TEST(ParamCurveTest, BreakpointCurvesAtTheirEdges)
{
    using ParamCurve::Curve;
    struct Case
    {
        const char* name;
        Curve curve;
        float x;
        float expected;
    };
    // Below 0 and above 1 the end values hold: attackTime at 3.0 gives the same 7400 as at 1.0,
    // and pulseWidth at -0.5 the same 0.99 as at 0. NaN counts as the low end for pulseWidth. Just
    // below 1, pulseWidth has to run down to almost 0, without a jump at the last point.
    // filterEnvAmount yields whole numbers, so the 0.3 at its start becomes 0.
    const Case cases[] = {
        {"pulseWidth 0", Curve::pulseWidth, 0.0f, 0.99f},
        {"pulseWidth 1", Curve::pulseWidth, 1.0f, 0.0f},
        {"pulseWidth below 1", Curve::pulseWidth, kJustBelowOne, 0.071f * 6.0e-7f},
        {"pulseWidth negative", Curve::pulseWidth, -0.5f, 0.99f},
        {"pulseWidth NaN", Curve::pulseWidth, kNaN, 0.99f},
        {"pulseWidth 0.05", Curve::pulseWidth, 0.05f, 0.9435f},
        {"attackTime 1", Curve::attackTime, 1.0f, 7400.0f},
        {"attackTime 0.95", Curve::attackTime, 0.95f, 6207.0f},
        {"attackTime above 1", Curve::attackTime, 3.0f, 7400.0f},
        {"decayTime 1", Curve::decayTime, 1.0f, 11000.0f},
        {"decayTime 0", Curve::decayTime, 0.0f, 0.5f},
        {"releaseTime 0.5", Curve::releaseTime, 0.5f, 352.0f},
        {"releaseTime 0.15", Curve::releaseTime, 0.15f, 1.1f},
        {"glideTime 0.1", Curve::glideTime, 0.1f, 1.0f},
        {"glideTime 1", Curve::glideTime, 1.0f, 2000.0f},
        {"van5Resonance 1", Curve::van5Resonance, 1.0f, 4.15f},
        {"vsResonance 0.95", Curve::vsResonance, 0.95f, 4.06f},
        {"lfoRate 0", Curve::lfoRate, 0.0f, 0.00001f},
        {"lfoRate 1", Curve::lfoRate, 1.0f, 31.5f},
        {"volume 0.75", Curve::volume, 0.75f, 1.0f},
        {"volume 0.875", Curve::volume, 0.875f, 2.0f},
        {"filterKeyboard 1", Curve::filterKeyboard, 1.0f, 48.0f},
        {"filterEnvAmount 0 truncates 0.3", Curve::filterEnvAmount, 0.0f, 0.0f},
        {"filterEnvAmount 0.05", Curve::filterEnvAmount, 0.05f, 4.0f},
        {"filterEnvAmount 1", Curve::filterEnvAmount, 1.0f, 100.0f},
        {"filterEnvAmount negative", Curve::filterEnvAmount, -1.0f, 0.0f},
        {"loopEnvTime 0.025", Curve::loopEnvTime, 0.025f, 16.5f},
        {"loopEnvTime 1", Curve::loopEnvTime, 1.0f, 40000.0f},
        {"mixEnvTime 1/18", Curve::mixEnvTime, 1.0f / 18.0f, 28.5f},
        {"mixEnvTime 1", Curve::mixEnvTime, 1.0f, 40525.0f},
        {"chorusRate 1", Curve::chorusRate, 1.0f, 1.0f},
        {"chorusDepth 0.5", Curve::chorusDepth, 0.5f, 0.07f},
        {"delayTime 0.85", Curve::delayTime, 0.85f, 1500.0f},
        {"delayTime NaN", Curve::delayTime, kNaN, 0.0f},
        {"none", Curve::none, 0.37f, 0.37f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const float value = ParamCurve::evaluate(c.curve, c.x);
        // The tolerance is relative for large results and absolute for small ones: 7400 may be off
        // by 0.074, while 0.99 may be off by 0.00001.
        EXPECT_NEAR(c.expected, value, 1e-5f * std::fmax(1.0f, std::fabs(c.expected)));
    }
}

TEST(ParamCurveTest, FormulaCurves)
{
    struct Case
    {
        const char* name;
        float (*curve)(float);
        float x;
        float expected;
        float tolerance;
    };
    // A tolerance of 0 asks for the exact float. van5Cutoff spans ten octaves, 8.3 * 1024 =
    // 8499.2, so the middle is 8.3 * 32 = 265.6. fineTuneFactor reaches one semitone, 2^(1/12).
    // For masterTune, a is x * 63, and the curve is not a straight line: a = 42 gives 1.002636,
    // where a line between its ends would give about 1.0116.
    const Case cases[] = {
        {"van5Cutoff 0", ParamCurve::van5Cutoff, 0.0f, 8.3f, 0.0f},
        {"van5Cutoff 1", ParamCurve::van5Cutoff, 1.0f, 8499.2f, 0.0f},
        {"van5Cutoff 0.5", ParamCurve::van5Cutoff, 0.5f, 265.6f, 1e-3f},
        {"van5Cutoff inside a step", ParamCurve::van5Cutoff, 0.5f + 0.008f, 265.6f, 1e-3f},
        {"van5Cutoff NaN", ParamCurve::van5Cutoff, kNaN, 8.3f, 0.0f},
        {"vsCutoff 0", ParamCurve::vsCutoff, 0.0f, 15.38f, 0.0f},
        {"vsCutoff 1", ParamCurve::vsCutoff, 1.0f, 48965.0f, 1.0f},
        {"fineTuneFactor 0", ParamCurve::fineTuneFactor, 0.0f, 1.0f, 0.0f},
        {"fineTuneFactor 1", ParamCurve::fineTuneFactor, 1.0f, 1.0594631f, 1e-7f},
        {"fineTuneFactor NaN", ParamCurve::fineTuneFactor, kNaN, 1.0f, 0.0f},
        {"masterTune 0", ParamCurve::masterTune, 0.0f, 0.97f, 1e-7f},
        {"masterTune a = 2", ParamCurve::masterTune, 2.0f / 63.0f, 0.976254f, 1e-6f},
        {"masterTune a = 42", ParamCurve::masterTune, 42.0f / 63.0f, 1.002636f, 1e-6f},
        {"masterTune 1", ParamCurve::masterTune, 1.0f, 1.032354f, 1e-6f},
        {"masterTune NaN", ParamCurve::masterTune, kNaN, 0.97f, 1e-7f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.expected, c.curve(c.x), c.tolerance);
    }

    // The cutoff moves in steps of 1/120: 0.508 in the table above still gives the value of 0.5,
    // but 0.5 + 1/120 must already lie higher.
    EXPECT_LT(ParamCurve::van5Cutoff(0.5f), ParamCurve::van5Cutoff(0.5f + 1.0f / 120.0f));
    for (float x : {1e38f, -1e38f, std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(x);
        EXPECT_TRUE(std::isfinite(ParamCurve::van5Cutoff(x)));
        EXPECT_TRUE(std::isfinite(ParamCurve::vsCutoff(x)));
        EXPECT_GT(ParamCurve::van5Cutoff(x), 0.0f);
    }
}

TEST(ParamCurveTest, TempoRatioAtEveryBinEdge)
{
    // Sixteen equal bins, each including its lower edge: 7/16 gives 1, while the next float below
    // it still gives -2. The ratios skip -1 and 0, so the sequence goes straight from -2 to 1.
    // Inputs beyond the ends take the outer bins, and NaN takes the lowest.
    const int expected[16] = {-8, -7, -6, -5, -4, -3, -2, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int bin = 0; bin < 16; ++bin)
    {
        SCOPED_TRACE("bin " + std::to_string(bin));
        const float edge = bin / 16.0f;
        EXPECT_EQ(expected[bin], ParamCurve::tempoRatio(edge));
        if (bin > 0)
        {
            EXPECT_EQ(expected[bin - 1], ParamCurve::tempoRatio(std::nextafter(edge, 0.0f)));
        }
    }
    EXPECT_EQ(9, ParamCurve::tempoRatio(1.0f));
    EXPECT_EQ(9, ParamCurve::tempoRatio(1e30f));
    EXPECT_EQ(-8, ParamCurve::tempoRatio(-1.0f));
    EXPECT_EQ(-8, ParamCurve::tempoRatio(kNaN));
}

TEST(ParamCurveTest, CoarseSemitonesAcrossTheRange)
{
    struct Case
    {
        float x;
        int expected;
    };
    // Two rows rule out simple formulas over 48 * x - 24. At 0.49 that is -0.48, which rounding
    // would turn into 0 instead of -1; just below 1 it is slightly under 24, which rounding down
    // would turn into 23 instead of 24.
    const Case cases[] = {
        {0.0f, -24},       {0.25f, -12},      {0.5f, 0},          {0.503937f, 0},
        {0.5039369f, 0},   {0.75f, 12},       {kJustBelowOne, 24}, {1.0f, 24},
        {-1.0f, -24},      {2.0f, 24},        {kNaN, -24},        {0.49f, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(c.expected, ParamCurve::coarseSemitones(c.x));
    }
}
