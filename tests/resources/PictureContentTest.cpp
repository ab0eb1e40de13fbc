#include "gui/editor/VanKeyboardLayout.h"
#include "resources/BitmapResources.h"
#include "tests/resources/DecodedPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kPi = 3.14159265f;

// The knob turns a pointer position into a value along this arc, measured clockwise on screen
// from straight down.
constexpr float kStartAngle = 0.5233333f;
constexpr float kEndAngle = 5.7566667f;

// The angle of a direction from the knob's centre, as the knob measures it.
float knobAngle(float dx, float dy)
{
    const float r = std::sqrt(dx * dx + dy * dy);
    const float a = std::acos(dy / r);
    const float angle = dx > 0.0f ? a : 2.0f * kPi - a;
    return 2.0f * kPi - angle;
}

bool isLitSegment(juce::Colour c)
{
    return c.getRed() > 180 && c.getGreen() < 140;
}

int litPixels(const juce::Image& strip, int picture, int fromRow, int frameHeight)
{
    int n = 0;
    for (int y = fromRow; y < frameHeight; ++y)
        for (int x = 0; x < strip.getWidth(); ++x)
            n += isLitSegment(strip.getPixelAt(x, picture * frameHeight + y)) ? 1 : 0;
    return n;
}

// Frames shown while a panel is on screen, or where one run hands over to the next, must match
// the picture that comes before or after them in the rows the panel covers, or the controls
// would sit on a seam.
struct SameFrame
{
    int frameId;
    int sameAs;
    int top;
    int bottom;
};

constexpr int kAll = 485;
constexpr int kVan5Top = 276;
constexpr int kVan5Bottom = 450;

constexpr SameFrame kHandovers[] = {
    {3000, 1001, 0, kAll},                                              // Van5 -> Hybrid starts on the Van5 layout
    {3001, 1001, kVan5Top, kVan5Bottom}, {3008, 1001, kVan5Top, kVan5Bottom},
    {3015, 1001, kVan5Top, kVan5Bottom},                                // the Van5 panel stays while the top slides
    {3016, 3017, 0, kAll},                                              // Van5 -> Hybrid ends where settling starts
    {3020, 1000, 0, kAll},                                              // settling ends on the Hybrid background
    {3021, 3017, 0, kAll},                                              // VS -> Hybrid ends where settling starts
    {3027, 1002, 0, kAll}, {3028, 1002, 0, kAll},                       // VS ends of both VS runs
    {3039, 1001, 0, kAll}, {3040, 1001, 0, kAll},                       // Van5 panel shown again
};

} // namespace

TEST(PictureContentTest, KnobPointersFollowTheDragAngle)
{
    for (int id : {200, 201, 202, 205, 210, 211, 240, 250})
    {
        const auto* info = resources::findBitmapInfo(id);
        ASSERT_NE(info, nullptr);
        const auto& strip = DecodedPictures::get(id);
        const int h = info->frameHeight();
        for (int frame : {0, 10, 21, 32, 42, 53, 63})
        {
            SCOPED_TRACE(testing::Message() << "knob " << id << " frame " << frame);
            // The pointer is the only near-white part of a knob: weigh each pixel by how white it is.
            float sx = 0.0f;
            float sy = 0.0f;
            float weight = 0.0f;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < info->width; ++x)
                {
                    const auto c = strip.getPixelAt(x, frame * h + y);
                    const int whiteness = std::min({c.getRed(), c.getGreen(), c.getBlue()}) - 200;
                    if (whiteness > 0)
                    {
                        sx += static_cast<float>(whiteness * (x - info->width / 2));
                        sy += static_cast<float>(whiteness * (y - h / 2));
                        weight += static_cast<float>(whiteness);
                    }
                }
            ASSERT_GT(weight, 40.0f);
            const float expected = kStartAngle + (kEndAngle - kStartAngle) * static_cast<float>(frame) / 63.0f;
            EXPECT_NEAR(knobAngle(sx / weight, sy / weight), expected, 0.2f);
        }
    }
}

TEST(PictureContentTest, ProgramDigitsShowDarkDigitsAndBottomBar)
{
    for (int id : {450, 451})
    {
        SCOPED_TRACE(id);
        const auto& strip = DecodedPictures::get(id);
        const int h = strip.getHeight() / 12;
        EXPECT_EQ(litPixels(strip, 0, 0, h), 0);
        int most = 0;
        int mostPicture = -1;
        for (int picture = 1; picture <= 10; ++picture)
        {
            const int n = litPixels(strip, picture, 0, h);
            EXPECT_GT(n, 0) << "digit " << picture - 1;
            if (n > most)
            {
                most = n;
                mostPicture = picture;
            }
        }
        EXPECT_EQ(mostPicture, 9) << "the 8 lights every segment";
        const int bar = litPixels(strip, 11, 0, h);
        EXPECT_GT(bar, 0);
        EXPECT_EQ(litPixels(strip, 11, 3 * h / 4 - 1, h), bar) << "the bar lies at the bottom";
        EXPECT_LT(bar, litPixels(strip, 2, 0, h)) << "one segment is less than the 1";
    }
}

TEST(PictureContentTest, KeysAreTransparentExactlyWhereTheirNeighboursLie)
{
    std::vector<VanKeyboardLayout::Key> keys(std::begin(VanKeyboardLayout::kOctave), std::end(VanKeyboardLayout::kOctave));
    keys.push_back(VanKeyboardLayout::kTopC);
    for (std::size_t k = 0; k < keys.size(); ++k)
    {
        const auto& key = keys[k];
        SCOPED_TRACE(key.bitmapId);
        // A white key with a black key below it leaves that key's corner to it.
        int notch = 0;
        if (key.kind == 2)
            notch = keys[k - 1].x + keys[k - 1].width - key.x;
        const auto& strip = DecodedPictures::get(key.bitmapId);
        const int frames = VanKeyboardLayout::kFrameCount[key.kind];
        ASSERT_EQ(strip.getHeight(), frames * key.height);
        for (int f = 0; f < frames; ++f)
        {
            int missingNotch = 0;
            int strayKey = 0;
            for (int y = 0; y < key.height; ++y)
                for (int x = 0; x < key.width; ++x)
                {
                    const bool keyed = DecodedPictures::isKey(strip.getPixelAt(x, f * key.height + y));
                    const bool inNotch = x < notch && y < VanKeyboardLayout::kBlackKeyHeight;
                    const bool roundedCorner = y >= key.height - 3 && (x < 3 || x >= key.width - 4);
                    missingNotch += inNotch && !keyed ? 1 : 0;
                    strayKey += !inNotch && !roundedCorner && keyed ? 1 : 0;
                }
            EXPECT_EQ(missingNotch, 0) << "frame " << f;
            EXPECT_EQ(strayKey, 0) << "frame " << f;
        }
    }
}

TEST(PictureContentTest, TransitionFramesMatchThePicturesTheyHandOverTo)
{
    for (const auto& same : kHandovers)
    {
        SCOPED_TRACE(testing::Message() << same.frameId << " vs " << same.sameAs << " rows " << same.top << ".." << same.bottom);
        const auto& frame = DecodedPictures::get(same.frameId);
        const auto& other = DecodedPictures::get(same.sameAs);
        int different = 0;
        for (int y = same.top; y < same.bottom; ++y)
            for (int x = 0; x < frame.getWidth(); ++x)
                different += frame.getPixelAt(x, y) != other.getPixelAt(x, y) ? 1 : 0;
        EXPECT_EQ(different, 0);
    }
}
