/*
 * Paints the two strips of a two-digit seven-segment display, frame by frame. For each frame draw
 * fills the window and its bevel, asks segmentsOf for the bits to light, and hands them to digit,
 * which paints all seven segments either lit or dim. The id decides which outer edge a strip gets
 * and where its digit stands.
 */
#include "tools/artwork/LedArt.h"

#include "tools/artwork/ArtCanvas.h"
#include "tools/artwork/ArtPalette.h"

namespace
{

// Segments a, b, c, d, e, f, g of the digits 0..9.
constexpr int kDigitSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
// Bit 3, which selects shapes[3] in digit, the bottom bar.
constexpr int kBottomSegment = 0x08;
constexpr float kSlant = 0.12f;

// A six-sided bar with its tips at left and right on height y. With t = 2 it reaches 1 pixel above
// and below y, and each tip is 1 pixel long.
juce::Path horizontalSegment(float left, float right, float y, float t)
{
    juce::Path p;
    p.startNewSubPath(left, y);
    p.lineTo(left + t * 0.5f, y - t * 0.5f);
    p.lineTo(right - t * 0.5f, y - t * 0.5f);
    p.lineTo(right, y);
    p.lineTo(right - t * 0.5f, y + t * 0.5f);
    p.lineTo(left + t * 0.5f, y + t * 0.5f);
    p.closeSubPath();
    return p;
}

juce::Path verticalSegment(float x, float top, float bottom, float t)
{
    juce::Path p;
    p.startNewSubPath(x, top);
    p.lineTo(x + t * 0.5f, top + t * 0.5f);
    p.lineTo(x + t * 0.5f, bottom - t * 0.5f);
    p.lineTo(x, bottom);
    p.lineTo(x - t * 0.5f, bottom - t * 0.5f);
    p.lineTo(x - t * 0.5f, top + t * 0.5f);
    p.closeSubPath();
    return p;
}

} // namespace

int LedArt::segmentsOf(int picture)
{
    // Picture 1 maps to digit 0 and picture 10 to digit 9. Picture 0 and numbers outside the strip
    // give no segments.
    if (picture >= 1 && picture <= 10)
        return kDigitSegments[picture - 1];
    return picture == kPictures - 1 ? kBottomSegment : 0;
}

juce::Image LedArt::draw(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::ledWindow);
    const bool left = info.id == 450;
    ArtCanvas::eachFrame(image, info, [&](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff1d0c0a), 0.0f, 0.0f, juce::Colour(0xff0e0605), 0.0f,
                                               area.getHeight(), false));
        g.fillRect(area);
        // The window's bevel: dark along the top and the outer side, light along the bottom.
        g.setColour(juce::Colour(0xff050202));
        g.fillRect(area.withHeight(1.0f));
        g.setColour(juce::Colour(0xff3a3230));
        g.fillRect(area.withTop(area.getBottom() - 1.0f));
        // Only the outer side gets an edge, dark in column 0 of the left strip and light in the
        // last column of the right one, so no line falls where the strips meet.
        g.setColour(left ? juce::Colour(0xff050202) : juce::Colour(0xff3a3230));
        g.fillRect(left ? area.withWidth(1.0f) : area.withLeft(area.getRight() - 1.0f));

        const float x = left ? 4.5f : 3.0f;
        digit(g, {x, 3.5f, 8.0f, 16.0f}, segmentsOf(f));
    });
    return image;
}

void LedArt::digit(juce::Graphics& g, juce::Rectangle<float> box, int segments)
{
    constexpr float t = 2.0f;
    constexpr float gap = 0.6f;
    const float l = box.getX();
    const float r = box.getRight();
    const float top = box.getY();
    const float mid = box.getCentreY();
    const float bottom = box.getBottom();
    // The order must follow the bits of segmentsOf, since bit s lights shapes[s]. The gap keeps
    // neighbouring tips from touching at the corners.
    const juce::Path shapes[7] = {
        horizontalSegment(l + gap, r - gap, top, t),       verticalSegment(r, top + gap, mid - gap, t),
        verticalSegment(r, mid + gap, bottom - gap, t),    horizontalSegment(l + gap, r - gap, bottom, t),
        verticalSegment(l, mid + gap, bottom - gap, t),    verticalSegment(l, top + gap, mid - gap, t),
        horizontalSegment(l + gap, r - gap, mid, t),
    };
    // A slight forward lean, as on the hardware display.
    const auto lean = juce::AffineTransform::shear(-kSlant, 0.0f).translated(kSlant * mid, 0.0f);
    // The lean moves x by 0.12 * (mid - y): with the middle at 11.5, the top at 3.5 shifts 0.96 to
    // the right, the bottom at 19.5 as far to the left, and the middle bar stays.
    for (int s = 0; s < 7; ++s)
    {
        auto path = shapes[s];
        path.applyTransform(lean);
        if (segments & (1 << s))
        {
            // The glow is stroked first, reaching 0.8 pixels past the outline, and the solid fill
            // then covers its inner half.
            g.setColour(ArtPalette::ledOn.withAlpha(0.28f));
            g.strokePath(path, juce::PathStrokeType(1.6f));
            g.setColour(ArtPalette::ledOn);
            g.fillPath(path);
        }
        else
        {
            g.setColour(ArtPalette::segmentOff);
            g.fillPath(path);
        }
    }
}
