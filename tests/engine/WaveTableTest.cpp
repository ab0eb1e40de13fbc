/*
 * Checks the wave rows by formula where the shape is simple and by general rules elsewhere: values
 * are multiples of 1/2048 within unit range, and authored rows reach 2047/2048. The display names
 * are compared with a literal list. Rows and names share an index, and the number shown in a name
 * is that index plus 32.
 */
#include "engine/WaveNames.h"
#include "engine/WaveTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

// The highest grid step below 1: 2047 units of 1/2048.
constexpr float kTopValue = 2047.0f / 2048.0f;

TEST(WaveTable, ShapeRowsHoldTheirExactValues)
{
    for (int n = 0; n < kWaveLength; ++n)
    {
        SCOPED_TRACE(n);
        const double angle = 2.0 * 3.14159265358979323846 * n / 128.0;
        // Rounding is done in whole units before scaling: n = 16 gives 2047 * 0.7071 = 1447.4, so
        // 1447 / 2048.
        EXPECT_EQ(WaveTable[0][n], static_cast<float>(std::round(2047.0 * std::cos(angle)) / 2048.0));
        // Climbs from 0 to 63/64 at n = 63, drops to -1 at n = 64 and climbs again to -1/64 at n =
        // 127.
        EXPECT_EQ(WaveTable[1][n], n < 64 ? n / 64.0f : (n - 128) / 64.0f);
        EXPECT_EQ(WaveTable[2][n], n < 64 ? kTopValue : -kTopValue);
        const float narrow = (n <= 1) ? kTopValue : (n >= 126 ? -kTopValue : 0.0f);
        EXPECT_EQ(WaveTable[13][n], narrow);
        EXPECT_EQ(WaveTable[94][n], 0.0f);
    }
    // This is 2048 units, one beyond kTopValue in size, so the range test below has to allow a
    // full 1.0.
    EXPECT_EQ(WaveTable[1][64], -1.0f);
}

TEST(WaveTable, NoiseRowShowsWave54)
{
    EXPECT_EQ(kNoiseWave, 95);
    EXPECT_TRUE(std::equal(WaveTable[95], WaveTable[95] + kWaveLength, WaveTable[54]));
}

TEST(WaveTable, EveryValueLiesOnTheGridWithinUnitRange)
{
    for (int w = 0; w < kWaveCount; ++w)
    {
        for (int n = 0; n < kWaveLength; ++n)
        {
            const float v = WaveTable[w][n];
            const float units = v * 2048.0f;
            // Multiplying a float by a power of two is exact here, so the grid check needs no
            // tolerance.
            ASSERT_EQ(units, std::round(units)) << "wave " << w << " sample " << n;
            ASSERT_LE(std::fabs(v), 1.0f) << "wave " << w << " sample " << n;
        }
    }
}

TEST(WaveTable, AuthoredWavesPeakAtTheTopOfTheGrid)
{
    // Rows 0 to 2, 13 and 94 are pinned sample by sample above, and row 95 equals row 54, which
    // this loop covers.
    for (int w = 3; w < 94; ++w)
    {
        if (w == 13)
        {
            continue;
        }
        SCOPED_TRACE(w);
        float peak = 0.0f;
        for (int n = 0; n < kWaveLength; ++n)
        {
            // The peak is taken on the magnitude, so a row may reach the top on either side of
            // zero.
            peak = std::max(peak, std::fabs(WaveTable[w][n]));
        }
        EXPECT_EQ(peak, kTopValue);
    }
}

TEST(WaveNames, DisplayTextsByteForByte)
{
    // Trailing spaces differ from name to name and are part of the expected text, so do not trim
    // them.
    const char* const expected[kWaveCount] = {
        "032: sine ", "033: sawtooth ", "034: square", "035: vs1  ",
        "036: vs2  ", "037: 37 ", "038: 38", "039: vs3 ",
        "040: junk1 ", "041: junk2 ", "042: banjo1 ", "043: triplus9 ",
        "044: 44 ", "045: pulse2 ", "046: pulse3 ", "047: clarinet1 ",
        "048: metalbas 6 ", "049: menu  ", "050: feedbck1  ", "051: piano1  ",
        "052: dw#4  ", "053: dw#8  ", "054: 54 ", "055: hitop1  ",
        "056: 56", "057: 57 ", "058: 58 ", "059: bellorga  ",
        "060: Bassbell  ", "061: tine1  ", "062: synbell  ", "063: 63 ",
        "064: orient1  ", "065: highpipe  ", "066: g1  ", "067: v1  ",
        "068: tp1  ", "069: tp2 ", "070: clarinet2  ", "071: w2",
        "072: st2", "073: p1", "074: sar", "075: vocal1",
        "076: vocal2", "077: harm", "078: bass", "079: guit",
        "080: les", "081: wwd", "082: obo ", "083: hrp ",
        "084: add3 ", "085: hack1 ", "086: hack2 ", "087: hack3 ",
        "088: spec1 ", "089: spec3 ", "090: spec4 ", "091: spec5 ",
        "092: spec6 ", "093: spec8 ", "094: clarinet3 ", "095: corn1 ",
        "096: flut2 ", "097: oboe6 ", "098: tuba1 ", "099: new1 ",
        "100: new3 ", "101: fn1 ", "102: fn2 ", "103: fn5 ",
        "104: fn6 ", "105: fn7 ", "106: fn8 ", "107: fn9 ",
        "108: fn10 ", "109: fn14 ", "110: fn15 ", "111: fn16 ",
        "112: fo1 ", "113: bell partials 1", "114: 114", "115: sawtooth 3rd 5th",
        "116: sine 5th", "117: sine 2 oct", "118: sine 4 oct", "119: sawtooth 5th",
        "120: sawtooth 2 oct", "121: square 5th", "122: square oct+5th", "123: square 2 oct",
        "124: piano2 ", "125: bell partials 2", "126: blank", "127: noise",
    };
    for (int w = 0; w < kWaveCount; ++w)
    {
        SCOPED_TRACE(w);
        // Must stop the test on null, because strncmp below would read through the pointer.
        ASSERT_NE(WaveNames[w], nullptr);
        EXPECT_STREQ(WaveNames[w], expected[w]);
        char number[16];
        std::snprintf(number, sizeof(number), "%03d: ", w + 32);
        // Five characters cover the three digits, the colon and the space: "032: " for w = 0,
        // "127: " for w = 95.
        EXPECT_EQ(std::strncmp(WaveNames[w], number, 5), 0);
    }
}

} // namespace
