/*
 * Draws one toolbar picture per call, chosen by its numeric id. draw() is the entry point: its
 * switch picks a drawing helper and passes the label or state that tells similar pictures apart.
 * The helpers start from an opaque image in the toolbar colour and paint over it. Where a picture
 * holds several frames, ArtCanvas::eachFrame runs the drawing code for them and frame 1 is the
 * pressed or lit one; the menu, save-as and transfer faces take their pressed state from the id
 * instead.
 */
#include "tools/artwork/ToolbarArt.h"

#include "tools/artwork/ArtCanvas.h"
#include "tools/artwork/ArtPalette.h"
#include "tools/artwork/ArtText.h"
#include "tools/artwork/ButtonFace.h"

#include <stdexcept>

namespace
{

// The ground colour handed to ArtText::draw under a label. It takes the same flag the caller gave
// ButtonFace::flat, so text and face change state together.
juce::Colour faceBehind(bool pressed)
{
    return pressed ? ArtPalette::toolbarPressed : ArtPalette::toolbarFace;
}

} // namespace

juce::Image ToolbarArt::draw(const resources::BitmapInfo& info)
{
    // Ids that share a helper differ in its flags: 140 and 141 are export released and pressed,
    // 151 and 152 import released and pressed. So 152 gives pressed = true and import = true.
    switch (info.id)
    {
    case 128: return background(info);
    case 129: return kick(info, "Save");
    case 130:
    case 131: return saveAsFace(info, info.id == 131);
    case 132: case 135: case 137: case 99100: return menuFace(info, false);
    case 133: case 136: case 138: case 99101: return menuFace(info, true);
    case 140:
    case 141: return transferFace(info, info.id == 141, false);
    case 151:
    case 152: return transferFace(info, info.id == 152, true);
    case 142: return kick(info, "V5");
    case 143: return kick(info, "VS");
    case 149: return kick(info, "Hyb");
    case 153: return kick(info, "FX");
    case 144: return onOff(info, "Delay");
    case 145: return onOff(info, "Chorus");
    case 154: return onOff(info, "Map");
    case 99102: return onOff(info, "Learn");
    case 146: return stepArrows(info, false);
    case 147: return stepArrows(info, true);
    case 148: return lamp(info);
    case 150: return field(info);
    default: break;
    }
    // An id without a case stops with an exception instead of yielding a blank picture, so a new
    // toolbar id needs its case above.
    throw std::logic_error("no toolbar picture for id " + std::to_string(info.id));
}

juce::Image ToolbarArt::background(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::toolbar);
    juce::Graphics g(image);
    const float w = static_cast<float>(info.width);
    const float h = static_cast<float>(info.height);
    // One-pixel rows shade the strip's edges: the lighter pair at rows 0 and 1, the darker pair at
    // h - 2 and h - 1.
    g.setColour(juce::Colour(0xff36373c));
    g.fillRect(0.0f, 0.0f, w, 1.0f);
    g.setColour(juce::Colour(0xff2a2b2f));
    g.fillRect(0.0f, 1.0f, w, 1.0f);
    g.setColour(juce::Colour(0xff1c1d20));
    g.fillRect(0.0f, h - 2.0f, w, 1.0f);
    g.setColour(juce::Colour(0xff0d0d0f));
    g.fillRect(0.0f, h - 1.0f, w, 1.0f);

    // Labels of the three value menus, in the gaps left of them.
    struct Label
    {
        float left;
        float right;
        const char* text;
    };
    // Edges are fixed pixel columns of the strip and don't scale with info.width: MIDI gets a box
    // 509 - 478 = 31 pixels wide, POLY 27 and MODE 39.
    const Label labels[] = {{478.0f, 509.0f, "MIDI"}, {553.0f, 580.0f, "POLY"}, {606.0f, 645.0f, "MODE"}};
    for (const Label& label : labels)
        ArtText::draw(g, label.text, {label.left, 4.0f, label.right - label.left, 17.0f}, 9.0f, true,
                      ArtPalette::dimLabel, ArtPalette::toolbar);

    // Engraved dividers between the groups: library, transfer, MIDI and voices, effects, learn
    // and modes, the map.
    for (const float x : {71.0f, 410.0f, 690.0f, 809.0f, 860.0f, 964.0f})
    {
        // A dark column with a lighter one right beside it makes the groove; both stop 4 pixels
        // short of the top and bottom, hence h - 8.
        g.setColour(juce::Colour(0xff141517));
        g.fillRect(x, 4.0f, 1.0f, h - 8.0f);
        g.setColour(juce::Colour(0xff3a3b40));
        g.fillRect(x + 1.0f, 4.0f, 1.0f, h - 8.0f);
    }
    return image;
}

juce::Image ToolbarArt::kick(const resources::BitmapInfo& info, const juce::String& text)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::toolbar);
    ArtCanvas::eachFrame(image, info, [&](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        const bool pressed = f == 1;
        const auto face = ButtonFace::flat(g, area, pressed);
        // The face is already painted, so shifting the rectangle moves the label alone: it drops
        // one pixel while the button is pressed.
        ArtText::draw(g, text, face.translated(0.0f, pressed ? 1.0f : 0.0f), 9.0f, true, ArtPalette::label,
                      faceBehind(pressed));
    });
    return image;
}

juce::Image ToolbarArt::onOff(const resources::BitmapInfo& info, const juce::String& text)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::toolbar);
    ArtCanvas::eachFrame(image, info, [&](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        const bool on = f == 1;
        const auto face = ButtonFace::flat(g, area, on);
        // The lit state borrows the pressed face. The LED is centred 5 pixels below the face's top
        // and the label's box starts at 8, which keeps the text under the lamp.
        ButtonFace::led(g, {face.getCentreX(), face.getY() + 5.0f}, 1.8f, on);
        ArtText::draw(g, text, face.withTrimmedTop(8.0f).withTrimmedBottom(1.0f), 9.0f, false,
                      on ? juce::Colours::white : ArtPalette::label, faceBehind(on));
    });
    return image;
}

juce::Image ToolbarArt::menuFace(const resources::BitmapInfo& info, bool pressed)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::toolbar);
    juce::Graphics g(image);
    const auto face = ButtonFace::flat(g, image.getBounds().toFloat(), pressed);
    // The fourth argument points the arrow down when true; stepArrows() passes !up for the same
    // reason.
    ButtonFace::arrow(g, face.translated(0.0f, pressed ? 1.0f : 0.0f), 6.0f, true, ArtPalette::label);
    return image;
}

juce::Image ToolbarArt::saveAsFace(const resources::BitmapInfo& info, bool pressed)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::toolbar);
    juce::Graphics g(image);
    // The shift is applied to the returned rectangle here, so both words and the arrow placed from
    // it below move together on a press.
    const auto face = ButtonFace::flat(g, image.getBounds().toFloat(), pressed).translated(0.0f, pressed ? 1.0f : 0.0f);
    ArtText::draw(g, "Save", face.withHeight(12.0f), 9.0f, true, ArtPalette::label,
                  faceBehind(pressed));
    ArtText::draw(g, "as", face.withTrimmedTop(10.0f).withTrimmedRight(8.0f), 9.0f, false, ArtPalette::label,
                  faceBehind(pressed));
    // Trimming the width less 11 leaves the rightmost 11 pixels for the arrow. On a face 30 wide,
    // "as" has columns 0 to 22 and the arrow 19 to 30.
    ButtonFace::arrow(g, face.withTrimmedTop(10.0f).withTrimmedLeft(face.getWidth() - 11.0f), 5.0f, true, ArtPalette::label);
    return image;
}

juce::Image ToolbarArt::transferFace(const resources::BitmapInfo& info, bool pressed, bool import)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::toolbar);
    juce::Graphics g(image);
    const auto face = ButtonFace::flat(g, image.getBounds().toFloat(), pressed).translated(0.0f, pressed ? 1.0f : 0.0f);
    const auto c = face.getCentre();
    // A tray with an arrow going into it (import) or out of it (export).
    juce::Path tray;
    tray.startNewSubPath(c.x - 7.0f, c.y + 1.0f);
    tray.lineTo(c.x - 7.0f, c.y + 6.0f);
    tray.lineTo(c.x + 7.0f, c.y + 6.0f);
    tray.lineTo(c.x + 7.0f, c.y + 1.0f);
    g.setColour(ArtPalette::label);
    g.strokePath(tray, juce::PathStrokeType(1.4f));
    // The shaft is the same for both directions; the head alone changes place and direction. With
    // c.y = 10 the shaft spans 3 to 12, the import head's box 10.5 to 16.5, pointing down, and the
    // export head's box 1 to 7, pointing up.
    g.fillRect(c.x - 0.7f, c.y - 7.0f, 1.4f, 9.0f);
    ButtonFace::arrow(g, {c.x - 4.0f, import ? c.y + 0.5f : c.y - 9.0f, 8.0f, 6.0f}, 7.0f, import, ArtPalette::label);
    return image;
}

juce::Image ToolbarArt::stepArrows(const resources::BitmapInfo& info, bool up)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::toolbar);
    ArtCanvas::eachFrame(image, info, [&](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        const bool pressed = f == 1;
        g.setColour(pressed ? ArtPalette::toolbarPressed : ArtPalette::toolbarFace);
        // Half a pixel is left off the left and right sides, but none at the top and bottom.
        g.fillRect(area.reduced(0.5f, 0.0f));
        ButtonFace::arrow(g, area.translated(0.0f, pressed ? 0.5f : 0.0f), 7.0f, !up,
                          pressed ? juce::Colours::white : ArtPalette::label);
    });
    return image;
}

juce::Image ToolbarArt::lamp(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::toolbar);
    ArtCanvas::eachFrame(image, info, [](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        ButtonFace::led(g, area.getCentre(), 3.2f, f == 1);
    });
    return image;
}

juce::Image ToolbarArt::field(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::toolbar);
    juce::Graphics g(image);
    const auto box = image.getBounds().toFloat();
    g.setColour(juce::Colour(0xff141416));
    g.fillRect(box);
    g.setColour(juce::Colour(0xff08080a));
    g.fillRect(box.withHeight(1.0f));
    g.fillRect(box.withWidth(1.0f));
    g.setColour(juce::Colour(0xff4b4d52));
    // Dark top and left edges with a light bottom row make the box look sunken. The light row
    // comes last, so it also covers the lowest pixel of the left edge.
    g.fillRect(box.withTop(box.getBottom() - 1.0f));
    return image;
}
