#include "engine/DeepStepTable44.h"
#include "engine/DeepStepTable48.h"
#include "engine/RampTable44.h"
#include "engine/RampTable48.h"
#include "engine/RampTable96.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

struct TableCase
{
    const char* name;
    const float* step;
    const float* ramp; // null for a step table without a ramp table
    int length;
    int oversampling;
    double passbandEdge;  // within 1 dB of unity up to here (fraction of the sample rate)
    double stopbandStart; // at least stopbandDb down from here
    double stopbandDb;
};

// Stopbands: at 44.1 and 48 kHz everything that folds below 20 kHz, above 48 kHz everything
// above Nyquist. The deep step tables give passband for depth.
const TableCase kCases[] = {
    {"44.1 kHz", StepTable44, RampTable44, kStepTable44Length, kStepTable44Oversampling, 0.38,
     (44100.0 - 20000.0) / 44100.0, 45.0},
    {"48 kHz", StepTable48, RampTable48, kStepTable48Length, kStepTable48Oversampling, 0.41,
     (48000.0 - 20000.0) / 48000.0, 45.0},
    {"96 kHz", StepTable96, RampTable96, kStepTable96Length, kStepTable96Oversampling, 0.31, 0.5, 45.0},
    {"44.1 kHz deep", DeepStepTable44, nullptr, kStepTable44Length, kStepTable44Oversampling, 0.29,
     (44100.0 - 20000.0) / 44100.0, 68.0},
    {"48 kHz deep", DeepStepTable48, nullptr, kStepTable48Length, kStepTable48Oversampling, 0.33,
     (48000.0 - 20000.0) / 48000.0, 68.0},
};

double timeOf(const TableCase& c, int index)
{
    return static_cast<double>(index - c.length / 2) / c.oversampling;
}

// Response in dB, at a frequency given as a fraction of the sample rate, of the step's slope.
double responseDb(const TableCase& c, double f)
{
    double re = 0.0;
    double im = 0.0;
    for (int i = 1; i < c.length; ++i)
    {
        const double slope = c.step[i] - c.step[i - 1];
        const double phase = 2.0 * std::numbers::pi * f * (timeOf(c, i) - 0.5 / c.oversampling);
        re += slope * std::cos(phase);
        im += slope * std::sin(phase);
    }
    return 20.0 * std::log10(std::hypot(re, im));
}

TEST(StepTable, SizesKeepEveryTapOfAStepInsideTheTable)
{
    // A step reads 16 taps, one sample apart, starting 8 samples before the sample it is found
    // at, with its instant within half a sample of that sample.
    EXPECT_EQ(kStepTable44Length, 16384);
    EXPECT_EQ(kStepTable48Length, 34950);
    EXPECT_EQ(kStepTable96Length, 52688);
    for (const TableCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const int start = c.length / 2 - 8 * c.oversampling;
        EXPECT_GE(start - c.oversampling / 2, 0);
        EXPECT_LE(start + c.oversampling / 2 + 15 * c.oversampling, c.length - 1);
    }
}

// Whatever the step's offset, its taps span at least 7.5 samples before its instant and 6.5
// after it; outside that the residuals must be exactly zero, or the cut-off rest would alias.
TEST(StepTable, ResidualsEndInsideTheTaps)
{
    for (const TableCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.length; ++i)
        {
            const double t = timeOf(c, i);
            if (t <= -7.5 || t >= 6.5)
            {
                ASSERT_EQ(c.step[i], t < 0.0 ? 0.0f : 1.0f) << "step at t = " << t;
                ASSERT_TRUE(c.ramp == nullptr || c.ramp[i] == 0.0f) << "ramp at t = " << t;
            }
        }
    }
}

TEST(StepTable, StepIsCentredAndRampIsItsResidualsIntegral)
{
    for (const TableCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const int centre = c.length / 2;
        double asymmetry = 0.0;
        for (int d = 1; d < centre; ++d)
        {
            asymmetry = std::max(asymmetry, std::fabs(c.step[centre + d] + c.step[centre - d] - 1.0));
        }
        EXPECT_LT(asymmetry, 1e-5);
        EXPECT_TRUE(std::all_of(c.step, c.step + c.length, [](float v) { return std::isfinite(v); }));
        if (c.ramp == nullptr)
        {
            continue;
        }

        double rampAsymmetry = 0.0;
        for (int d = 1; d < centre; ++d)
        {
            rampAsymmetry = std::max(rampAsymmetry, static_cast<double>(std::fabs(c.ramp[centre + d] - c.ramp[centre - d])));
        }
        // The unit step is 1/2 at its instant; the ramp grows by the mean residual of each
        // interval.
        const auto residual = [&](int i) { return c.step[i] - (i > centre ? 1.0 : i == centre ? 0.5 : 0.0); };
        double rampError = 0.0;
        for (int i = 1; i < c.length; ++i)
        {
            const double slope = (c.ramp[i] - c.ramp[i - 1]) * c.oversampling;
            rampError = std::max(rampError, std::fabs(slope - 0.5 * (residual(i) + residual(i - 1))));
        }
        EXPECT_LT(rampAsymmetry, 1e-5);
        EXPECT_LT(rampError, 1e-3);
        EXPECT_TRUE(std::all_of(c.ramp, c.ramp + c.length, [](float v) { return std::isfinite(v); }));
    }
}

TEST(StepTable, PassesTheAudibleBandAndStopsWhatWouldAlias)
{
    for (const TableCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        for (double f = 0.0; f <= c.passbandEdge; f += 0.01)
        {
            EXPECT_NEAR(responseDb(c, f), 0.0, 1.0) << "at " << f << " of the rate";
        }
        for (double f = c.stopbandStart; f <= 3.0; f += 0.01)
        {
            EXPECT_LT(responseDb(c, f), -c.stopbandDb) << "at " << f << " of the rate";
        }
    }
}

} // namespace
