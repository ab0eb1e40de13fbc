/*
 * Checks the drawing layer pixel by pixel on small images in memory. A test fills a canvas with a
 * ground colour, draws on it through a context and compares the result with colours worked out
 * from the rule under test. A pixel that still has the ground colour counts as untouched, and
 * pictures in which neighbouring pixels differ reveal a copy that is shifted. The tests share only
 * constants and helpers, so each can run alone and in any order.
 */
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/COffscreenContext.h"
#include "platform/vstgui/ImageBlit.h"
#include "resources/BitmapResources.h"
#include "tests/gui/support/HeadlessFrame.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// Stands for "not painted", so nothing drawn in these tests may have exactly this colour.
constexpr CColor kGround {20, 60, 240, 255};
constexpr CColor kInk {250, 200, 10, 255};
constexpr CColor kGreen {0, 255, 0, 255};

juce::Image canvas(int width, int height, const CColor& colour = kGround)
{
    // The image starts uncleared and the next line fills it. The three-part colour is opaque,
    // whatever alpha the argument has.
    juce::Image image(juce::Image::ARGB, width, height, false);
    image.clear(image.getBounds(), juce::Colour(colour.red, colour.green, colour.blue));
    return image;
}

// A picture whose every pixel has its own colour.
juce::Image pattern(int width, int height, juce::Image::PixelFormat format = juce::Image::ARGB)
{
    juce::Image image(format, width, height, false);
    // The casts wrap at 256: column 9 gives 9 * 29 + 3 = 264, stored as 8. Since 29 and 31 are
    // odd, red still tells up to 256 columns apart and green as many rows.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(x, y, juce::Colour((juce::uint8)(x * 29 + 3), (juce::uint8)(y * 31 + 7), (juce::uint8)(x * y + 11)));
    return image;
}

// Right and bottom are outside: {2, 3, 10, 11} holds x from 2 to 9 and y from 3 to 10.
bool inside(int x, int y, const CRect& r)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Counts the pixels of the image that differ from the ground colour.
int inkedPixels(const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += pixelOf(image, x, y) != kGround ? 1 : 0;
    return count;
}

} // namespace

TEST(DrawContextTest, BitmapsAreCopiedOneForOneKeyedAndBlended)
{
    const juce::Image source = pattern(8, 8);
    struct Case
    {
        const char* label;
        CRect destination;
        CPoint sourceOffset;
        CRect clip;
    };
    // The clipped row lets only 3 x 2 pixels of an 8 x 8 picture through: x 4 to 6 and y 4 to 5.
    const Case cases[] = {
        {"whole picture", {2, 3, 10, 11}, {0, 0}, {0, 0, 16, 16}},
        {"part from an offset", {5, 5, 9, 8}, {3, 2}, {0, 0, 16, 16}},
        {"clipped", {2, 3, 10, 11}, {0, 0}, {4, 4, 7, 6}},
        {"past the picture's edge", {12, 12, 20, 20}, {4, 4}, {0, 0, 16, 16}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        juce::Image target = canvas(16, 16);
        CDrawContext context(target);
        context.setClipRect(c.clip);
        CBitmap bitmap(source);
        bitmap.draw(&context, c.destination, c.sourceOffset);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                // Maps a canvas pixel back to the picture: with the destination at 5 and the
                // offset at 3, x = 6 comes from column 4.
                const int sx = x - c.destination.left + c.sourceOffset.h;
                const int sy = y - c.destination.top + c.sourceOffset.v;
                // Outside the destination sx and sy can be negative: x = 0 in the first row gives
                // -2. The picture is read only where drawn is true, so such positions are not
                // looked up.
                const bool drawn = inside(x, y, c.destination) && inside(x, y, c.clip) && sx < 8 && sy < 8;
                EXPECT_EQ(pixelOf(target, x, y), drawn ? pixelOf(source, sx, sy) : kGround) << x << "," << y;
            }
    }
}

// Whole opaque rows are copied at once; a row with one see-through pixel is still laid over
// pixel by pixel.
TEST(DrawContextTest, OpaquenessIsTakenRowByRow)
{
    juce::Image picture = pattern(8, 2);
    EXPECT_TRUE(imageblit::isOpaque(picture));
    // Only the second row gets a see-through pixel, so one draw exercises both ways of handling a
    // row.
    picture.setPixelAt(5, 1, juce::Colours::transparentBlack);
    EXPECT_FALSE(imageblit::isOpaque(picture));
    // A format without alpha counts as opaque, and a null image does not.
    EXPECT_TRUE(imageblit::isOpaque(juce::Image(juce::Image::RGB, 4, 4, true)));
    EXPECT_FALSE(imageblit::isOpaque(juce::Image()));

    juce::Image target = canvas(8, 2);
    CDrawContext context(target);
    CBitmap bitmap(picture);
    bitmap.draw(&context, {0, 0, 8, 2});
    // Both rows must look the same as a plain copy except at (5, 1), where the ground shows
    // through.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pixelOf(target, x, y), x == 5 && y == 1 ? kGround : pixelOf(picture, x, y)) << x << "," << y;
}

TEST(DrawContextTest, TransparentDrawLeavesPureGreenOutAndAlphaBlendGivesTheMean)
{
    juce::Image source = canvas(4, 4, {200, 100, 50, 255});
    source.setPixelAt(1, 1, juce::Colour(0, 255, 0));
    source.setPixelAt(2, 3, juce::Colour(0, 255, 0));
    CBitmap bitmap(source);

    // Drawn before a key is set, so the green pixels must be copied like the others.
    juce::Image plain = canvas(4, 4);
    CDrawContext plainContext(plain);
    bitmap.drawTransparent(&plainContext, {0, 0, 4, 4});
    EXPECT_EQ(pixelOf(plain, 1, 1), kGreen) << "without a colour key the picture is drawn whole";

    // The key may be set at any time, after the first draw too.
    bitmap.setTransparentColor({0, 255, 0, 0});
    juce::Image keyed = canvas(4, 4);
    CDrawContext keyedContext(keyed);
    bitmap.drawTransparent(&keyedContext, {0, 0, 4, 4});
    // The key was given with alpha 0 while the picture's green is opaque: the match must depend on
    // the colour alone.
    EXPECT_EQ(pixelOf(keyed, 1, 1), kGround);
    EXPECT_EQ(pixelOf(keyed, 2, 3), kGround);
    EXPECT_EQ(pixelOf(keyed, 0, 0), (CColor {200, 100, 50, 255}));

    juce::Image blended = canvas(4, 4);
    CDrawContext blendContext(blended);
    bitmap.drawAlphaBlend(&blendContext, {0, 0, 4, 4}, {0, 0}, 128);
    const CColor mean = pixelOf(blended, 0, 0);
    // Red is (200 + 20) / 2 = 110. An alpha of 128 is slightly more than half of 255, which
    // together with rounding is why a difference of 1 is allowed.
    EXPECT_NEAR(mean.red, (200 + kGround.red) / 2.0, 1.0);
    EXPECT_NEAR(mean.green, (100 + kGround.green) / 2.0, 1.0);
    EXPECT_NEAR(mean.blue, (50 + kGround.blue) / 2.0, 1.0);
}

TEST(DrawContextTest, MissingPictureIsAnEmptyBitmapThatDrawsNothing)
{
    CBitmap missing(987654);
    EXPECT_EQ(missing.getWidth(), 0);
    EXPECT_EQ(missing.getHeight(), 0);
    juce::Image target = canvas(8, 8);
    CDrawContext context(target);
    // All three ways of drawing are tried, with a destination that is not empty, so the missing
    // picture is the only reason for painting nothing.
    missing.draw(&context, {0, 0, 8, 8});
    missing.drawTransparent(&context, {0, 0, 8, 8});
    missing.drawAlphaBlend(&context, {0, 0, 8, 8}, {0, 0}, 200);
    EXPECT_EQ(inkedPixels(target), 0);
}

// A picture without alpha becomes opaque ARGB with its own colours in every pixel, and draws as
// itself.
TEST(DrawContextTest, APictureWithoutAlphaIsOpaqueInEveryPixel)
{
    const juce::Image source = pattern(30, 44, juce::Image::RGB);
    CBitmap bitmap(source);
    const juce::Image& widened = bitmap.getImage();
    ASSERT_EQ(widened.getFormat(), juce::Image::ARGB);
    // Counted and checked once, so that a wrong conversion gives one failure and not up to 1320.
    int wrong = 0;
    for (int y = 0; y < source.getHeight(); ++y)
        for (int x = 0; x < source.getWidth(); ++x)
            wrong += widened.getPixelAt(x, y) != source.getPixelAt(x, y).withAlpha((juce::uint8)255) ? 1 : 0;
    EXPECT_EQ(wrong, 0);

    juce::Image target = canvas(30, 44);
    CDrawContext context(target);
    bitmap.drawTransparent(&context, {0, 0, 30, 44});
    EXPECT_EQ(target.getPixelAt(0, 5), source.getPixelAt(0, 5));
}

// An embedded picture tells the size of its table row before its pixels are decoded; they are
// decoded when it is first drawn.
TEST(DrawContextTest, AnEmbeddedPictureIsDecodedWhenFirstDrawn)
{
    constexpr int kToolbarBackground = 128;
    // The expected size comes from the table, so the test holds when the picture is replaced
    // together with its row.
    const resources::BitmapInfo* row = resources::findBitmapInfo(kToolbarBackground);
    ASSERT_NE(row, nullptr);
    CBitmap bitmap(kToolbarBackground);
    EXPECT_EQ(bitmap.getWidth(), row->width);
    EXPECT_EQ(bitmap.getHeight(), row->height);
    // Checked after the size was read: asking for it must not have set off the decoding.
    EXPECT_FALSE(bitmap.isDecoded());

    juce::Image target = canvas(40, 20);
    CDrawContext context(target);
    bitmap.draw(&context, {0, 0, 40, 20});
    EXPECT_TRUE(bitmap.isDecoded());
    // getImage() is called only after isDecoded() was checked, so it cannot be what caused the
    // decoding.
    EXPECT_EQ(pixelOf(target, 0, 0), pixelOf(bitmap.getImage(), 0, 0));
    // Guards the comparison above: at least one pixel must really have been painted.
    EXPECT_GT(inkedPixels(target), 0);
}

TEST(DrawContextTest, StrokedRectanglesIncludeRightAndBottomFilledOnesPaintTheInterior)
{
    struct Case
    {
        const char* label;
        CDrawStyle style;
        // Which pixels of the 12 x 12 canvas the rectangle (0, 0, 9, 9) paints.
        bool (*painted)(int x, int y);
    };
    // The outline covers columns and rows 0 to 9 and the fill alone 1 to 8. Together they make 36
    // + 64 = 100 pixels, a full 10 x 10 square.
    const Case cases[] = {
        {"stroked", kDrawStroked,
         [](int x, int y) { return x <= 9 && y <= 9 && (x == 0 || x == 9 || y == 0 || y == 9); }},
        {"filled", kDrawFilled, [](int x, int y) { return x >= 1 && x <= 8 && y >= 1 && y <= 8; }},
        {"filled and stroked", kDrawFilledAndStroked, [](int x, int y) { return x <= 9 && y <= 9; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        juce::Image target = canvas(12, 12);
        CDrawContext context(target);
        // One colour for outline and fill, so only the painted area matters and not which of the
        // two painted it.
        context.setFrameColor(kInk);
        context.setFillColor(kInk);
        context.drawRect({0, 0, 9, 9}, c.style);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                EXPECT_EQ(pixelOf(target, x, y), c.painted(x, y) ? kInk : kGround) << x << "," << y;
    }

    // A popup box (ox, oy, ox + 191, oy + h - 1) filled and stroked covers exactly 192 x h.
    juce::Image wide = canvas(200, 40);
    CDrawContext context(wide);
    context.setOffset({3, 2});
    context.setFrameColor(kInk);
    context.setFillColor(kInk);
    // With the offset the box covers x 3 to 194 and y 2 to 31, well inside the canvas, so no pixel
    // is lost to its edge.
    context.drawRect({0, 0, 191, 29}, kDrawFilledAndStroked);
    EXPECT_EQ(inkedPixels(wide), 192 * 30);
    // The last painted corner, followed by the first column beyond the right edge.
    EXPECT_EQ(pixelOf(wide, 3 + 191, 2 + 29), kInk);
    EXPECT_EQ(pixelOf(wide, 3 + 192, 2), kGround);
}

TEST(DrawContextTest, LinesAreCrispStopBeforeTheirEndAndXorUndoesItself)
{
    juce::Image target = canvas(16, 12);
    CDrawContext context(target);
    context.setFrameColor(kInk);
    // The first line paints x 2 to 11 and stops short of the corner. The second starts at (12, 5)
    // and fills it, then runs down to y = 8.
    context.moveTo({2, 5});
    context.lineTo({12, 5});
    context.lineTo({12, 9});
    for (int x = 0; x < 16; ++x)
    {
        EXPECT_EQ(pixelOf(target, x, 5), x >= 2 && x <= 12 ? kInk : kGround) << x;
        // The rows above and below must be free of colour, which shows that the line is one pixel
        // thick and not smeared over two rows.
        EXPECT_EQ(pixelOf(target, x, 4), kGround) << x;
        EXPECT_EQ(pixelOf(target, x, 6), x == 12 ? kInk : kGround) << x;
    }
    EXPECT_EQ(pixelOf(target, 12, 9), kGround) << "the end point of a line is not drawn";

    juce::Image dotted = canvas(16, 4);
    CDrawContext dots(dotted);
    dots.setFrameColor(kInk);
    dots.setLineStyle(kLineOnOffDash);
    dots.moveTo({0, 1});
    dots.lineTo({10, 1});
    // The pattern starts with a painted pixel, so the even columns are inked.
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(pixelOf(dotted, x, 1), x % 2 == 0 ? kInk : kGround) << x;

    // Xor twice over the same polygon, filled and stroked, restores every pixel.
    juce::Image xored = pattern(16, 16);
    // JUCE images share their pixels when assigned, so a real copy is needed to compare with
    // later.
    const juce::Image before = xored.createCopy();
    CDrawContext xorContext(xored);
    xorContext.setDrawMode(kXorMode);
    xorContext.setFrameColor(kInk);
    xorContext.setFillColor({90, 30, 200, 255});
    const CPoint corners[] = {{1, 1}, {13, 2}, {11, 14}, {2, 10}};
    xorContext.drawPolygon(corners, 4, kDrawFilledAndStroked);
    // Shows that the first pass changed something; otherwise drawing nothing at all would pass the
    // check below.
    EXPECT_FALSE(samePixels(xored, before));
    // A pixel p hit by both outline a and fill b ends as p ^ a ^ b ^ a ^ b = p, so overlaps are
    // undone as well.
    xorContext.drawPolygon(corners, 4, kDrawFilledAndStroked);
    EXPECT_TRUE(samePixels(xored, before));
}

// The release curve of the envelope editors: a falling release is the quadrant that runs from
// the ellipse's left point down to its bottom point, a rising one from the top to the left.
TEST(DrawContextTest, ArcAnglesCountCounterClockwiseFromTheTop)
{
    const CRect box {10, 10, 50, 50}; // centre (30, 30), radius 20
    struct Case
    {
        const char* label;
        float start;
        float end;
        CRect quadrant; // where every painted pixel lies
        CPoint from;
        CPoint to;
    };
    // On this scale 0 is the top, 90 the left, 180 the bottom and 270 the right. The quadrants
    // leave about a pixel of slack around the curve.
    const Case cases[] = {
        {"left to bottom", 90.0f, 180.0f, {9, 29, 32, 51}, {10, 30}, {30, 50}},
        {"top to left", 0.0f, 90.0f, {9, 9, 32, 32}, {30, 10}, {10, 30}},
        {"bottom to right", 180.0f, 270.0f, {29, 29, 51, 51}, {30, 50}, {50, 30}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        juce::Image target = canvas(60, 60);
        CDrawContext context(target);
        context.setFrameColor(kInk);
        context.drawArc(box, c.start, c.end);
        writeTestPicture(target, juce::String("arc-") + juce::String(c.start) + "-" + juce::String(c.end));
        int painted = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if (pixelOf(target, x, y) == kInk)
                {
                    ++painted;
                    EXPECT_TRUE(inside(x, y, c.quadrant)) << x << "," << y;
                }
        // The length is 20 * pi / 2, about 31, but diagonal steps cover more than one unit each,
        // so an unbroken curve needs only about 28 pixels.
        EXPECT_GE(painted, 25) << "a quarter of a circle of radius 20 is about 31 pixels long";
        // Unlike a line, an arc paints both of its end points.
        EXPECT_EQ(pixelOf(target, c.from.h, c.from.v), kInk);
        EXPECT_EQ(pixelOf(target, c.to.h, c.to.v), kInk);
    }

    juce::Image whole = canvas(60, 60);
    CDrawContext context(whole);
    context.setFrameColor(kInk);
    context.drawArc(box, 45.0f, 45.0f);
    // The topmost, leftmost, lowest and rightmost points of the circle; a single quadrant could
    // not reach all four.
    for (const CPoint p : {CPoint {30, 10}, CPoint {10, 30}, CPoint {30, 50}, CPoint {50, 30}})
        EXPECT_EQ(pixelOf(whole, p.h, p.v), kInk) << "equal angles draw the whole ellipse";
}

TEST(DrawContextTest, TextUsesLiberationSansAndIsCentredVertically)
{
    // Both font names must lead to the same typeface, bold or not.
    EXPECT_EQ(CFontDesc::makeFont("Arial", 12, 0).getTypefaceName(), "Liberation Sans");
    EXPECT_EQ(CFontDesc::makeFont("Default", 12, kBoldFace).getTypefaceName(), "Liberation Sans");

    struct Case
    {
        const char* label;
        CHoriTxtAlign align;
    };
    for (const Case& c : {Case {"left", kLeftText}, Case {"centre", kCenterText}, Case {"right", kRightText}})
    {
        SCOPED_TRACE(c.label);
        juce::Image target = canvas(120, 30);
        CDrawContext context(target);
        context.setFont(kNormalFont, 12);
        context.setFontColor(kWhiteCColor);
        const CRect box {10, 5, 110, 25};
        context.drawString("Hxg", box, false, c.align);
        // Starting values outside the canvas: the first inked pixel replaces them, and if nothing
        // is drawn bottom stays below top and the assertion after the loop stops the test.
        int top = 100, bottom = -1, left = 1000, right = -1;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x)
                if (pixelOf(target, x, y) != kGround)
                {
                    EXPECT_TRUE(inside(x, y, box)) << x << "," << y;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(bottom, top);
        // The middle of the box is (5 + 25) / 2 = 15. The sample text has a capital and a
        // descender, so its ink reaches well above and below the baseline.
        EXPECT_NEAR((top + bottom) / 2.0, 15.0, 3.0);
        const int width = context.getStringWidth("Hxg");
        EXPECT_NEAR(right - left + 1, width, 3);
        // For a width of 20 the text should start at 10, 90 or 50 for left, right and centre.
        const double expectedLeft = c.align == kLeftText ? 10.0 : c.align == kRightText ? 110.0 - width : 60.0 - width / 2.0;
        // Glyphs have a little space at their sides, so the ink need not begin exactly where the
        // text does.
        EXPECT_NEAR(left, expectedLeft, 3.0);
    }
}

TEST(DrawContextTest, OffscreenCopiesItsPixelsFromASourceOffset)
{
    COffscreenContext offscreen(nullptr, 10, 20, kInk);
    offscreen.setFrameColor(kWhiteCColor);
    // Lies in the lower half of the 10 x 20 surface, the part that the copy below takes.
    offscreen.drawPoint({4, 12}, kWhiteCColor);
    juce::Image screen = canvas(30, 30);
    CDrawContext context(screen);
    offscreen.copyFrom(&context, {5, 5, 15, 15}, {0, 10});
    // The point moves by the destination minus the offset: x = 4 + 5 - 0 = 9 and y = 12 + 5 - 10 =
    // 7.
    EXPECT_EQ(pixelOf(screen, 9, 7), kWhiteCColor);
    EXPECT_EQ(pixelOf(screen, 5, 5), kInk);
    EXPECT_EQ(pixelOf(screen, 15, 5), kGround);
    // The copied area is 10 x 10, and the white point counts as inked as well.
    EXPECT_EQ(inkedPixels(screen), 100);
}
