/*
 * Draws the frames of a keyboard key from its entry in VanKeyboardLayout. The id leads to the
 * key's kind, which decides the painter and the meaning of the frame numbers: 0 is a black key, 2
 * a white key with a black key below it, and 1 a white key without one. For white keys, shadeOf
 * turns the frame number into three pressed flags and notchWidth gives the part covered by the
 * black key; whiteKey paints from these alone. An id without a key throws.
 */
#include "tools/artwork/KeyboardArt.h"

#include "gui/editor/VanKeyboardLayout.h"
#include "tools/artwork/ArtCanvas.h"
#include "tools/artwork/ArtPalette.h"

#include <stdexcept>

namespace
{

// Returns a reference into the layout table and not a copy; notchWidth depends on this, as it
// steps from the key to its neighbour in the table.
const VanKeyboardLayout::Key& keyOf(int bitmapId)
{
    if (bitmapId == VanKeyboardLayout::kTopC.bitmapId)
        return VanKeyboardLayout::kTopC;
    for (const auto& key : VanKeyboardLayout::kOctave)
        if (key.bitmapId == bitmapId)
            return key;
    throw std::logic_error("no keyboard key for id " + std::to_string(bitmapId));
}

} // namespace

int KeyboardArt::notchWidth(int bitmapId)
{
    const auto& key = keyOf(bitmapId);
    if (key.kind != 2)
        return 0;
    // The entry just before a key of kind 2 must be the black key below it, so kOctave has to stay
    // in pitch order and cannot start with such a key. For example, a black key at x 14 with width
    // 9 ends at 23; a white key starting at 18 then has a notch of 5.
    const auto* below = &key - 1;
    return below->x + below->width - key.x;
}

KeyboardArt::Shade KeyboardArt::shadeOf(int kind, int frame)
{
    // Frame 0 is released, frame 1 is pressed with the white key below up, and frame 2 is pressed
    // with that key down too.
    if (kind == 1)
        return {frame >= 1, false, frame == 2};
    // Frames of a white key with a black key below: released (black up, black down), then
    // pressed with (black up, white up), (black down), (white down), (both down).
    switch (frame)
    {
    case 0: return {false, false, false};
    case 1: return {false, true, false};
    case 2: return {true, false, false};
    case 3: return {true, true, false};
    case 4: return {true, false, true};
    default: return {true, true, true};
    }
}

juce::Image KeyboardArt::draw(const resources::BitmapInfo& info)
{
    const auto& key = keyOf(info.id);
    auto image = ArtCanvas::transparent(info);
    const int notch = notchWidth(info.id);
    ArtCanvas::eachFrame(image, info, [&](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        if (key.kind == 0)
            blackKey(g, area, f == 1);
        else
            whiteKey(g, area, notch, shadeOf(key.kind, f));
    });
    return ArtCanvas::keyed(image, key.kind == 0 ? ArtPalette::ivoryTop : ArtPalette::keyBed);
}

// Paints in layers, from the ivory body through lip, rail shadow and gap to the neighbours'
// shadows; the later layers are mostly translucent and need the body beneath them.
void KeyboardArt::whiteKey(juce::Graphics& g, juce::Rectangle<float> area, int notch, const Shade& shade)
{
    const float w = area.getWidth();
    const float h = area.getHeight();
    const float blackBottom = static_cast<float>(VanKeyboardLayout::kBlackKeyHeight);
    // The last pixel column is kept out of the body for the gap line drawn further down.
    const auto body = area.withTrimmedRight(1.0f);
    // Must come before any painting. The clip holds for all the fills below, so they can run
    // across the notch and still leave it transparent.
    if (notch > 0)
        g.excludeClipRegion({0, 0, notch, VanKeyboardLayout::kBlackKeyHeight});

    juce::Path outline;
    outline.addRoundedRectangle(body.getX(), body.getY(), body.getWidth(), body.getHeight(), 2.5f, 2.5f, false, false, true, true);
    const auto top = shade.pressed ? ArtPalette::ivoryTop.darker(0.3f) : ArtPalette::ivoryTop;
    const auto bottom = shade.pressed ? ArtPalette::ivoryBottom.darker(0.22f) : ArtPalette::ivoryBottom;
    g.setGradientFill(juce::ColourGradient(top, 0.0f, 0.0f, bottom, 0.0f, h, false));
    g.fillPath(outline);

    // The front lip: taller while the key is up.
    const float lip = shade.pressed ? 2.0f : 5.0f;
    g.setColour(juce::Colour(0xff9c9280).withAlpha(0.55f));
    g.fillRect(body.getX(), h - lip, body.getWidth(), 1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.35f));
    g.fillRect(body.getX() + 1.0f, h - lip + 1.0f, body.getWidth() - 2.0f, 1.0f);

    // Shadow of the felt rail along the top.
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(shade.pressed ? 0.55f : 0.3f), 0.0f, 0.0f,
                                           juce::Colours::transparentBlack, 0.0f, shade.pressed ? 12.0f : 5.0f, false));
    // The height suits the pressed key's 12 pixel shadow; on a released key the gradient has
    // already faded out after 5 pixels, so the rest of the fill adds nothing.
    g.fillRect(body.withHeight(12.0f));

    // The gap to the next key.
    g.setColour(juce::Colour(0xff4a453c));
    g.fillRect(w - 1.0f, 0.0f, 1.0f, h - 2.0f);

    if (notch > 0)
    {
        // Shade of the black key below, cast to its right and under its front end.
        const bool deep = shade.pressed && !shade.blackBelowPressed;
        // The shadow is longest and darkest when this key is down and the black key still up (5
        // pixels, 0.5), weaker when both are up (3.5 pixels, 0.38) and faintest when the black key
        // is down (2 pixels, 0.22).
        const float reach = shade.blackBelowPressed ? 2.0f : (deep ? 5.0f : 3.5f);
        const float alpha = shade.blackBelowPressed ? 0.22f : (deep ? 0.5f : 0.38f);
        const float x = static_cast<float>(notch);
        g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(alpha), x, 0.0f, juce::Colours::transparentBlack,
                                               x + reach, 0.0f, false));
        // Runs half a reach past the black key's front end, and the fill below it goes one pixel
        // past the notch, so the two shadows overlap at the corner without a gap.
        g.fillRect(x, 0.0f, reach, blackBottom + reach * 0.5f);
        g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(alpha), 0.0f, blackBottom,
                                               juce::Colours::transparentBlack, 0.0f, blackBottom + reach, false));
        g.fillRect(0.0f, blackBottom, x + 1.0f, reach);
    }

    // With a notch, the edge shadow starts only below the black key, since above that the black
    // key lies between the two white ones.
    if (shade.pressed && !shade.whiteBelowPressed)
    {
        // The raised white key below throws its edge onto this one.
        const float from = notch > 0 ? blackBottom : 0.0f;
        g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.4f), 0.0f, 0.0f, juce::Colours::transparentBlack,
                                               3.0f, 0.0f, false));
        g.fillRect(0.0f, from, 3.0f, h - from - 2.0f);
    }
}

void KeyboardArt::blackKey(juce::Graphics& g, juce::Rectangle<float> area, bool pressed)
{
    const float h = area.getHeight();
    juce::Path outline;
    outline.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), h, 1.5f, 1.5f, false, false, true, true);
    g.setColour(ArtPalette::ebony);
    g.fillPath(outline);

    // The top surface, glossy, and the front slope below it; a pressed key shows less slope.
    const float front = pressed ? 3.0f : 9.0f;
    // The surface ends front + 1 pixels above the bottom: in a key 50 pixels high that is 40 when
    // up and 46 when pressed. The slope starts at this same edge, so both follow from front.
    const auto surface = juce::Rectangle<float>(area.getX() + 1.5f, 0.0f, area.getWidth() - 3.0f, h - front - 1.0f);
    g.setGradientFill(juce::ColourGradient(pressed ? juce::Colour(0xff0c0c0d) : juce::Colour(0xff36373b), 0.0f, 0.0f,
                                           pressed ? juce::Colour(0xff1d1e21) : juce::Colour(0xff17181a), 0.0f,
                                           surface.getBottom(), false));
    g.fillRect(surface);
    g.setColour(juce::Colours::white.withAlpha(pressed ? 0.07f : 0.22f));
    // Starts 2 pixels down and ends 4 pixels above the end of the surface, so the glossy streak
    // touches neither edge.
    g.fillRect(surface.getX() + 1.0f, 2.0f, 1.5f, surface.getHeight() - 6.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3d3e42), 0.0f, surface.getBottom(), juce::Colour(0xff1c1d20), 0.0f,
                                           h, false));
    g.fillRect(area.getX() + 1.0f, surface.getBottom(), area.getWidth() - 2.0f, front - 0.5f);
}
