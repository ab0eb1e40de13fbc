/*
 * Scans every pixel of the decoded pictures for misuse of the key colour, pure green. The table's
 * keyed flag splits them between the two tests: unkeyed pictures may not contain the key at all,
 * and keyed ones may not have greenish pixels beside it.
 */
#include "resources/BitmapResources.h"
#include "tests/resources/DecodedPictures.h"

#include <gtest/gtest.h>

namespace
{

// A colour pulled towards the key: what an edge anti-aliased against pure green looks like.
bool isGreenish(juce::Colour c)
{
    // Green must lead the stronger of the other two by more than 16: with red 100 and blue 90, 117
    // counts and 116 does not.
    return c.getGreen() > std::max(c.getRed(), c.getBlue()) + 16;
}

bool touchesKey(const juce::Image& image, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const int nx = x + dx;
            const int ny = y + dy;
            // Skips the pixel itself and neighbours beyond the picture's edge.
            if ((dx != 0 || dy != 0) && nx >= 0 && ny >= 0 && nx < image.getWidth() && ny < image.getHeight()
                && DecodedPictures::isKey(image.getPixelAt(nx, ny)))
                return true;
        }
    return false;
}

} // namespace

TEST(ColourKeyTest, PicturesDrawnWithoutTheKeyNeverUsePureGreen)
{
    for (const auto& row : resources::bitmapTable())
    {
        if (row.keyed)
            continue;
        SCOPED_TRACE(row.id);
        const auto& image = DecodedPictures::get(row.id);
        int keyPixels = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                keyPixels += DecodedPictures::isKey(image.getPixelAt(x, y)) ? 1 : 0;
        EXPECT_EQ(keyPixels, 0);
    }
}

TEST(ColourKeyTest, KeyedPicturesHaveNoGreenFringe)
{
    for (const auto& row : resources::bitmapTable())
    {
        if (!row.keyed)
            continue;
        SCOPED_TRACE(row.id);
        const auto& image = DecodedPictures::get(row.id);
        ASSERT_FALSE(image.hasAlphaChannel());
        int fringe = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt(x, y);
                // Green artwork away from the key is allowed; only a greenish pixel touching it
                // counts as fringe.
                if (!DecodedPictures::isKey(c) && isGreenish(c) && touchesKey(image, x, y))
                    ++fringe;
            }
        EXPECT_EQ(fringe, 0);
    }
}
