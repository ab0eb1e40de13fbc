/*
 * Draws the joystick's picture strip, one handle position per frame over the same diamond. A frame
 * number goes through handleCentre, which uses the band tables of VanthorJoyLayout to find a point
 * of the display square, and toFrame turns that into pixels. The grid, outline and letters reach
 * toFrame through mixPoint, so handle and diamond share one scale and one margin. Coordinates
 * count from the frame's own top left corner.
 */
#include "tools/artwork/JoystickArt.h"

#include "gui/editor/VanthorJoyLayout.h"
#include "tools/artwork/ArtCanvas.h"
#include "tools/artwork/ArtPalette.h"
#include "tools/artwork/ArtText.h"

namespace
{

// A point of the display square (0..1 across, 0..1 down) in frame pixels.
juce::Point<float> toFrame(float across, float down)
{
    // The margin is taken off on both sides, so 0 and 1 land 9 pixels inside the frame. That
    // leaves room for the handle at a corner, whose radius is 6.5 pixels and whose shadow reaches
    // 7.7 pixels down.
    const float w = VanthorJoyLayout::kWidth - 2.0f * JoystickArt::kMargin;
    const float h = VanthorJoyLayout::kHeight - 2.0f * JoystickArt::kMargin;
    return {JoystickArt::kMargin + across * w, JoystickArt::kMargin + down * h};
}

// The mix point (x, y) of the unit square on the display square: A (0, 0) at the left corner,
// B (1, 0) at the top, C (1, 1) at the right and D (0, 1) at the bottom.
juce::Point<float> mixPoint(float x, float y)
{
    return toFrame((x + y) * 0.5f, (y - x) * 0.5f + 0.5f);
}

} // namespace

juce::Point<float> JoystickArt::handleCentre(int picture)
{
    int band = 0;
    // Stops at the last band whose first picture is not above the wanted one, so kFirst must
    // ascend. The test against kBands comes first and keeps the index inside the table.
    while (band + 1 < VanthorJoyLayout::kBands && VanthorJoyLayout::kFirst[band + 1] <= picture)
        ++band;
    const int place = picture - VanthorJoyLayout::kFirst[band];
    // A place equal to the band's kCentre sits at 0.5; each step to the side moves a tenth of the
    // square's width, just as each band moves a tenth down.
    const float across = 0.5f + static_cast<float>(place - VanthorJoyLayout::kCentre[band]) / 10.0f;
    const float down = static_cast<float>(band) / 10.0f;
    return toFrame(across, down);
}

juce::Image JoystickArt::draw(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::transparent(info);
    ArtCanvas::eachFrame(image, info, [](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        diamond(g, area);
        const auto c = handleCentre(f);
        const juce::Rectangle<float> puck{c.x - 6.5f, c.y - 6.5f, 13.0f, 13.0f};
        g.setColour(juce::Colours::black.withAlpha(0.45f));
        g.fillEllipse(puck.translated(0.8f, 1.2f));
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xffd5d8dd), c.x - 3.0f, c.y - 4.0f, juce::Colour(0xff5d636c), c.x + 5.0f,
                                               c.y + 6.0f, true));
        g.fillEllipse(puck);
        g.setColour(juce::Colours::black.withAlpha(0.7f));
        g.drawEllipse(puck, 0.8f);
        g.setColour(ArtPalette::accent);
        g.fillEllipse(puck.reduced(4.5f));
    });
    return ArtCanvas::keyed(image, ArtPalette::slate);
}

void JoystickArt::diamond(juce::Graphics& g, juce::Rectangle<float> area)
{
    // Grid lines of constant x and of constant y, a quarter apart.
    g.setColour(ArtPalette::slateLine.withAlpha(0.55f));
    for (int i = 1; i < 4; ++i)
    {
        const float v = static_cast<float>(i) / 4.0f;
        g.drawLine(juce::Line<float>(mixPoint(v, 0.0f), mixPoint(v, 1.0f)), 0.8f);
        g.drawLine(juce::Line<float>(mixPoint(0.0f, v), mixPoint(1.0f, v)), 0.8f);
    }
    juce::Path outline;
    outline.startNewSubPath(mixPoint(0.0f, 0.0f));
    outline.lineTo(mixPoint(1.0f, 0.0f));
    outline.lineTo(mixPoint(1.0f, 1.0f));
    outline.lineTo(mixPoint(0.0f, 1.0f));
    outline.closeSubPath();
    g.setColour(ArtPalette::slateLine.brighter(0.4f));
    g.strokePath(outline, juce::PathStrokeType(1.0f));

    // The box is centred on the corner plus the offset, and constrainedWithin pushes it back if it
    // would leave the frame. The offsets set A and C above their corners and B and D to the right
    // of theirs, clear of the outline.
    const auto letter = [&](const char* text, juce::Point<float> corner, float dx, float dy) {
        const juce::Rectangle<float> box{corner.x + dx - 5.0f, corner.y + dy - 6.0f, 10.0f, 12.0f};
        ArtText::draw(g, text, box.constrainedWithin(area), 9.0f, true, ArtPalette::label, ArtPalette::slate);
    };
    letter("A", mixPoint(0.0f, 0.0f), 4.0f, -12.0f);
    letter("B", mixPoint(1.0f, 0.0f), 11.0f, 2.0f);
    letter("C", mixPoint(1.0f, 1.0f), -4.0f, -12.0f);
    letter("D", mixPoint(0.0f, 1.0f), 11.0f, -2.0f);
}
