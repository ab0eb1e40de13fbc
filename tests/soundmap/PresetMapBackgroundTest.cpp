#include "tests/presets/ScratchFolderTest.h"
#include "tests/soundmap/FakeMapSupport.h"

#include "soundmap/PresetMapData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

PresetMapRecord recordAt(int type, float x, float y)
{
    PresetMapRecord record;
    record.type = type;
    record.x = x;
    record.y = y;
    return record;
}

TEST(PresetMapBackgroundTest, WithoutPresetsEveryPixelIsTheBaseColour)
{
    const juce::Image image = PresetMapData().renderBackground();
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(1024, image.getWidth());
    EXPECT_EQ(1024, image.getHeight());
    EXPECT_FALSE(image.hasAlphaChannel());
    for (int y = 0; y < 1024; y += 31)
        for (int x = 0; x < 1024; x += 29)
            ASSERT_EQ(juce::Colour(40, 255, 40), image.getPixelAt(x, y)) << x << "," << y;
}

TEST(PresetMapBackgroundTest, APresetLightsADiscOfAbout267PixelsAroundItself)
{
    PresetMapData data;
    data.add(recordAt(1, 512.0f, 512.0f));
    const juce::Image image = data.renderBackground();
    ASSERT_TRUE(image.isValid());

    // Green is the brightest channel at the centre; the least lit red and blue are the far base.
    EXPECT_EQ(255, image.getPixelAt(512, 512).getGreen());
    const juce::Colour far = image.getPixelAt(0, 0);
    EXPECT_EQ(40, far.getRed());
    EXPECT_EQ(40, far.getBlue());

    struct Case
    {
        int dx, dy;
        bool lit;
    };
    const Case cases[] = {
        {0, 0, true}, {100, 0, true}, {0, -250, true}, {176, 176, true},
        {268, 0, false}, {0, -268, false}, {190, 190, false}, {511, 511, false},
    };
    int previousGreen = 256;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        const juce::Colour pixel = image.getPixelAt(512 + c.dx, 512 + c.dy);
        EXPECT_EQ(c.lit, pixel != far);
        if (c.lit && c.dy == 0)
        {
            EXPECT_LT(pixel.getGreen(), previousGreen);
            previousGreen = pixel.getGreen();
        }
    }
}

TEST(PresetMapBackgroundTest, CloudsAddUpAndOddRecordsStaySafe)
{
    PresetMapData two;
    two.add(recordAt(3, 300.0f, 300.0f));
    two.add(recordAt(3, 700.0f, 300.0f));
    const juce::Image both = two.renderBackground();
    EXPECT_EQ(both.getPixelAt(300, 300), both.getPixelAt(700, 300));
    // midway, 200 pixels from each, both clouds add up; 200 pixels from one of them only, less
    EXPECT_GT(both.getPixelAt(500, 300).getRed(), both.getPixelAt(300, 500).getRed() + 10);

    // a type outside the palette is drawn as "Other"; a position that is no number lights nothing
    PresetMapData other;
    other.add(recordAt(0, 512.0f, 512.0f));
    PresetMapData odd;
    odd.add(recordAt(42, 512.0f, 512.0f));
    odd.add(recordAt(1, std::numeric_limits<float>::quiet_NaN(), 5.0f));
    odd.add(recordAt(1, std::numeric_limits<float>::infinity(), 5.0f));
    const juce::Image expected = other.renderBackground();
    const juce::Image actual = odd.renderBackground();
    for (const auto& [x, y] : {std::pair {512, 512}, std::pair {600, 450}, std::pair {0, 0}})
        EXPECT_EQ(expected.getPixelAt(x, y), actual.getPixelAt(x, y)) << x << "," << y;
}

class PresetMapPictureFileTest : public ScratchFolderTest
{
};

TEST_F(PresetMapPictureFileTest, SavedPictureIsAPngOfTheRenderedImage)
{
    std::filesystem::create_directories(userData() / "save");
    writeFile("save/mapBackground.png", "old picture");
    FakeMapSupport support(settings(), {});
    PresetMapData data;
    data.add(recordAt(9, 200.0f, 800.0f));
    data.saveBackgroundPng(support);

    const juce::File file(support.getMapBackgroundPath(true));
    const juce::Image loaded = juce::ImageFileFormat::loadFrom(file);
    ASSERT_TRUE(loaded.isValid());
    const juce::Image rendered = data.renderBackground();
    ASSERT_EQ(1024, loaded.getWidth());
    for (const auto& [x, y] : {std::pair {200, 800}, std::pair {300, 700}, std::pair {1023, 0}})
        EXPECT_EQ(rendered.getPixelAt(x, y), loaded.getPixelAt(x, y)) << x << "," << y;
}

} // namespace
