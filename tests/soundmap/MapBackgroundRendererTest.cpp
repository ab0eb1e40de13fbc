#include "tests/soundmap/MapRecords.h"
#include "tests/soundmap/PlainMapPicture.h"

#include "soundmap/MapBackgroundRenderer.h"
#include "soundmap/PresetMapData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{

using Records = std::vector<PresetMapRecord>;

// count presets at random places of the map, of random types, some outside the palette.
Records scattered(int count)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(0.0f, 1023.0f);
    Records records;
    for (int n = 0; n < count; ++n)
        records.push_back(mapRecord(n, static_cast<int>(random() % 14) - 1, place(random), place(random)));
    return records;
}

// count presets in three clusters a few pixels wide, one of them on the map's rim: a few pixels
// take the light of many presets.
Records clusters(int count)
{
    std::mt19937 random(12);
    std::normal_distribution<float> spread(0.0f, 2.0f);
    const std::pair<float, float> centres[] = {{300.5f, 400.25f}, {700.0f, 650.0f}, {1020.0f, 3.0f}};
    Records records;
    for (int n = 0; n < count; ++n)
    {
        const auto [x, y] = centres[n % 3];
        records.push_back(mapRecord(n, n % 3 == 0 ? 9 : 4, x + spread(random), y + spread(random)));
    }
    return records;
}

// Presets on the corners and rims, outside the map within and beyond their reach, and at places
// that are no number.
Records edges()
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    return {
        mapRecord(1, 1, 0.0f, 0.0f),       mapRecord(2, 2, 1023.0f, 1023.0f), mapRecord(3, 3, 0.0f, 1023.0f),
        mapRecord(4, 5, -100.0f, 500.0f),  mapRecord(5, 6, 1100.0f, 300.0f),  mapRecord(6, 7, 500.0f, -267.0f),
        mapRecord(7, 8, 700.0f, 1290.0f),  mapRecord(8, 10, -268.0f, 10.0f),  mapRecord(9, 11, 1e30f, 400.0f),
        mapRecord(10, 1, nan, 200.0f),     mapRecord(11, 2, 300.0f, inf),     mapRecord(12, 3, -inf, -inf),
        mapRecord(13, 4, 511.5f, 0.25f),   mapRecord(14, 0, -1500.0f, -1500.0f),
    };
}

struct Case
{
    const char* label;
    Records records;
};

std::vector<Case> cases()
{
    return {
        {"no records", {}},
        {"one record", {mapRecord(1, 1, 512.3f, 511.7f)}},
        {"uniform, 120 presets", scattered(120)},
        {"tight clusters, 150 presets", clusters(150)},
        {"edges and outside", edges()},
    };
}

TEST(MapBackgroundRendererTest, EveryByteIsWithinOneOfThePlainDrawing)
{
    for (const Case& c : cases())
    {
        SCOPED_TRACE(c.label);
        const juce::Image expected = plainMapPicture(c.records);
        const juce::Image drawn = MapBackgroundRenderer(c.records).render();
        ASSERT_TRUE(drawn.isValid());
        EXPECT_EQ(juce::Image::RGB, drawn.getFormat());
        ASSERT_EQ(PresetMapData::kMapSize, drawn.getWidth());
        ASSERT_EQ(PresetMapData::kMapSize, drawn.getHeight());
        const PictureDifference difference = comparePictures(expected, drawn);
        EXPECT_LE(difference.largest, 1) << "at " << difference.x << "," << difference.y;
    }
}

// Each pixel is summed by one thread in the order of the records: the bytes do not depend on how
// many threads share the rows, nor on which of them draws which band.
TEST(MapBackgroundRendererTest, DrawingConcurrentlyGivesTheSameBytesWhateverTheThreadCount)
{
    Records records = scattered(60);
    const Records cluster = clusters(90);
    records.insert(records.end(), cluster.begin(), cluster.end());
    const juce::Image alone = MapBackgroundRenderer(records, 1).render();
    for (const int threads : {2, 3, 8})
    {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const juce::Image shared = MapBackgroundRenderer(records, threads).render();
        EXPECT_EQ(0, comparePictures(alone, shared).largest);
    }
}

// The request is asked on the calling thread before each band it draws: a stop at any look ends the
// drawing with no picture, and nothing is asked after it.
TEST(MapBackgroundRendererTest, AStopRequestAtAnyLookEndsTheDrawingWithoutAPicture)
{
    const Records records = clusters(30);
    int looks = 0;
    ASSERT_TRUE(MapBackgroundRenderer(records, 1).render([&] { return ++looks < 0; }).isValid());
    const int all = looks;
    ASSERT_GE(all, 2);
    for (const int stopAt : {1, all / 2, all})
    {
        SCOPED_TRACE(testing::Message() << "stop at look " << stopAt);
        int asked = 0;
        EXPECT_FALSE(MapBackgroundRenderer(records, 1).render([&] { return ++asked >= stopAt; }).isValid());
        EXPECT_EQ(stopAt, asked);
    }
    // with helpers the calling thread asks before its first band too, and the helpers end
    int asked = 0;
    EXPECT_FALSE(MapBackgroundRenderer(records, 4).render([&] { return ++asked >= 1; }).isValid());
    EXPECT_EQ(1, asked);
}

} // namespace
