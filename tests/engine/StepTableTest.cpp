#include "engine/PulseStepTable44.h"
#include "engine/SawStepTable44.h"
#include "engine/StepTable48.h"
#include "engine/StepTable96.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

struct Extremum
{
    double time;
    float value;
};

struct StepCase
{
    const char* name;
    const float* table;
    int length;
    int oversampling;
    std::array<float, 9> telling; // at the times of kTellingTimes
    Extremum peak;
    Extremum trough;
    float last;
    float settleLow; // band the step stays in from 8 samples after its instant to the end
    float settleHigh;
};

constexpr std::array<int, 9> kTellingTimes = {-8, -4, -2, -1, 0, 1, 2, 4, 8};
constexpr double kValueTolerance = 0.01;
constexpr double kTimeTolerance = 0.15;
constexpr double kSettleTolerance = 0.001;

const StepCase kCases[] = {
    {"SawStepTable44", SawStepTable44, kSawStepTable44Length, kSawStepTable44Oversampling,
     {-0.0007f, 0.0126f, 0.0412f, -0.0856f, 0.5009f, 1.0857f, 0.9587f, 0.9873f, 1.0006f},
     {1.06, 1.0877f}, {-1.07, -0.0877f}, 1.0000f, 0.99f, 1.01f},
    {"PulseStepTable44", PulseStepTable44, kPulseStepTable44Length, kPulseStepTable44Oversampling,
     {-0.0020f, 0.0162f, 0.0393f, -0.0651f, 0.2514f, 1.1262f, 1.1428f, 1.0295f, 1.0040f},
     {1.46, 1.2494f}, {-0.80, -0.0774f}, 1.0017f, 0.997f, 1.007f},
    {"StepTable48", StepTable48, kStepTable48Length, kStepTable48Oversampling,
     {-0.0067f, -0.0137f, -0.0342f, 0.1865f, 0.8080f, 0.9645f, 1.0087f, 1.0138f, 1.0130f},
     {2.47, 1.0245f}, {-1.81, -0.0414f}, 1.0155f, 1.011f, 1.021f},
    {"StepTable96", StepTable96, kStepTable96Length, kStepTable96Oversampling,
     {0.0036f, 0.0054f, 0.0409f, 0.4601f, 0.7694f, 0.8838f, 0.9613f, 1.0045f, 1.0123f},
     {6.09, 1.0142f}, {-2.58, -0.0254f}, 1.0000f, 1.0f, 1.012f},
};

double timeOf(const StepCase& c, int index)
{
    return static_cast<double>(index - c.length / 2) / c.oversampling;
}

TEST(StepTable, SizesKeepEveryTapOfAStepInsideTheTable)
{
    // A step reads 16 taps, one sample apart, starting 8 samples before the instant, with its
    // offset e in -2K..+K entries.
    EXPECT_EQ(kSawStepTable44Length, 16384);
    EXPECT_EQ(kPulseStepTable44Length, 16384);
    EXPECT_EQ(kStepTable48Length, 34950);
    EXPECT_EQ(kStepTable96Length, 52688);
    for (const StepCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const int start = c.length / 2 - 8 * c.oversampling;
        EXPECT_GE(start - 2 * c.oversampling, 0);
        EXPECT_LE(start + c.oversampling + 15 * c.oversampling, c.length - 1);
    }
}

TEST(StepTable, MatchesTheStepShapeAroundItsInstant)
{
    for (const StepCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < kTellingTimes.size(); ++i)
        {
            SCOPED_TRACE(kTellingTimes[i]);
            const int index = c.length / 2 + kTellingTimes[i] * c.oversampling;
            EXPECT_NEAR(c.table[index], c.telling[i], kValueTolerance);
        }
        EXPECT_NEAR(c.table[c.length - 1], c.last, kValueTolerance);
        EXPECT_NEAR(c.table[0], 0.0f, kValueTolerance);
    }
}

TEST(StepTable, OvershootAndUndershootLieWhereTheShapePutsThem)
{
    for (const StepCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const float* end = c.table + c.length;
        const int peak = static_cast<int>(std::max_element(c.table, end) - c.table);
        const int trough = static_cast<int>(std::min_element(c.table, end) - c.table);
        EXPECT_NEAR(c.table[peak], c.peak.value, kValueTolerance);
        EXPECT_NEAR(timeOf(c, peak), c.peak.time, kTimeTolerance);
        EXPECT_NEAR(c.table[trough], c.trough.value, kValueTolerance);
        EXPECT_NEAR(timeOf(c, trough), c.trough.time, kTimeTolerance);
    }
}

TEST(StepTable, SettlesWithinItsBandAfterTheStep)
{
    for (const StepCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const float* from = c.table + c.length / 2 + 8 * c.oversampling;
        const float* end = c.table + c.length;
        EXPECT_GE(*std::min_element(from, end), c.settleLow - kSettleTolerance);
        EXPECT_LE(*std::max_element(from, end), c.settleHigh + kSettleTolerance);
    }
}

TEST(StepTable, SawStepIsOddSymmetricAboutItsCentre)
{
    const int centre = kSawStepTable44Length / 2;
    double worst = 0.0;
    for (int d = 0; d < centre; ++d)
    {
        worst = std::max(worst, std::fabs(SawStepTable44[centre + d] + SawStepTable44[centre - d] - 1.0));
    }
    EXPECT_LE(worst, 0.002);
}

TEST(StepTable, ValuesAreFinite)
{
    for (const StepCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(std::all_of(c.table, c.table + c.length, [](float v) { return std::isfinite(v); }));
    }
}

} // namespace
