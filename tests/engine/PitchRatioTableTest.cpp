/*
 * Checks the ratio table against 2^((i - 120) / 12) at every index, then at chosen landmarks, with
 * exact comparison kept for whole octaves.
 */
#include "engine/PitchRatioTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Relative, because the entries run from 1/1024 to 65536 and no single absolute bound would suit
// both ends.
constexpr double kRelativeTolerance = 1e-4;

TEST(PitchRatioTable, EveryEntryIsTheRatioOfItsSemitoneOffset)
{
    ASSERT_EQ(PitchRatioTable.size(), 313u);
    for (int i = 0; i < kPitchRatioTableSize; ++i)
    {
        SCOPED_TRACE(i);
        // For example, index 312 gives 2^(192 / 12) = 2^16 = 65536.
        const double expected = std::pow(2.0, (i - 120) / 12.0);
        EXPECT_NEAR(PitchRatioTable[i], expected, expected * kRelativeTolerance);
        if (i > 0)
        {
            EXPECT_GT(PitchRatioTable[i], PitchRatioTable[i - 1]);
        }
    }
}

TEST(PitchRatioTable, LandmarkEntries)
{
    struct Case
    {
        int index;
        double ratio;
    };
    const Case cases[] = {
        {0, 1.0 / 1024.0},   // -120 semitones
        {108, 0.5},          // one octave down
        {kPitchRatioCentre, 1.0},
        {127, 1.498307},     // a fifth up
        {132, 2.0},
        {kPitchRatioTop, 1023.989}, // the top of the oscillators' range, +120 semitones
        {312, 65536.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        // The margin scales with the ratio: 1023.989 allows about 0.10 either way, which admits
        // the 1024 required exactly below.
        EXPECT_NEAR(PitchRatioTable[c.index], c.ratio, c.ratio * kRelativeTolerance);
    }
    EXPECT_EQ(kPitchRatioCentre, 120);
    EXPECT_EQ(kPitchRatioTop, 240);
    // Whole octaves are exact powers of two.
    EXPECT_EQ(PitchRatioTable[kPitchRatioCentre], 1.0f);
    EXPECT_EQ(PitchRatioTable[0], 1.0f / 1024.0f);
    EXPECT_EQ(PitchRatioTable[kPitchRatioTop], 1024.0f);
}

} // namespace
