/*
 * Paints the matrix cells, point handles and loop markers as separate pictures, and the fixed
 * background parts of the envelope pages. There are two ways in: draw picks a painter by picture
 * id and returns a new image, while pageDetails paints straight into the caller's graphics
 * context. The pictures start transparent and pass through ArtCanvas::keyed as their last step.
 * The page parts take their places from EnvEditorLayout, so they follow the editors when the
 * layout moves.
 */
#include "tools/artwork/EnvelopeArt.h"

#include "gui/editor/EnvEditorLayout.h"

#include "tools/artwork/ArtCanvas.h"
#include "tools/artwork/ArtPalette.h"
#include "tools/artwork/ArtText.h"

#include <cmath>
#include <stdexcept>

juce::Image EnvelopeArt::draw(const resources::BitmapInfo& info)
{
    if (info.id == 311)
        return matrixCell(info);
    // The offset from 312 is also the number printed on the handle: id 312 shows 0 and id 316
    // shows 4.
    if (info.id >= 312 && info.id <= 316)
        return handle(info, info.id - 312);
    if (info.id == 317 || info.id == 318)
        return loopMarker(info, info.id == 317);
    throw std::logic_error("no envelope picture for id " + std::to_string(info.id));
}

juce::Image EnvelopeArt::matrixCell(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::transparent(info);
    ArtCanvas::eachFrame(image, info, [](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        // Half a pixel of inset puts the centre of the one-pixel outline in the middle of the edge
        // pixels, so the line stays sharp and inside the frame.
        const auto cell = area.reduced(0.5f);
        if (f == 1)
        {
            g.setGradientFill(juce::ColourGradient(ArtPalette::ledHot, cell.getX() + 2.0f, cell.getY() + 2.0f, ArtPalette::accent,
                                                   cell.getRight(), cell.getBottom(), true));
            g.fillRoundedRectangle(cell, 1.0f);
        }
        else
        {
            g.setColour(juce::Colour(0xff14171b));
            g.fillRoundedRectangle(cell, 1.0f);
            g.setColour(juce::Colour(0xff69737f));
            g.drawRoundedRectangle(cell, 1.0f, 1.0f);
        }
    });
    return ArtCanvas::keyed(image, ArtPalette::slateBottom);
}

juce::Image EnvelopeArt::handle(const resources::BitmapInfo& info, int point)
{
    auto image = ArtCanvas::transparent(info);
    ArtCanvas::eachFrame(image, info, [&](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        const bool selected = f == 1;
        const auto disc = area.reduced(0.5f);
        // The text call below gets this same colour as its background, so a change of the disc's
        // fill has to reach both.
        const auto fill = selected ? ArtPalette::accent.darker(0.55f) : juce::Colour(0xff15181c);
        g.setColour(fill);
        g.fillEllipse(disc);
        g.setColour(selected ? ArtPalette::accent : ArtPalette::label);
        // The inset is half the 1.2 pixel stroke, which keeps the ring's outer edge on the edge of
        // the disc.
        g.drawEllipse(disc.reduced(0.6f), 1.2f);
        ArtText::draw(g, juce::String(point), disc.translated(0.0f, 0.5f), 9.0f, true, juce::Colours::white, fill);
    });
    return ArtCanvas::keyed(image, ArtPalette::slateBottom);
}

// Draws a single picture without frames; the triangle fills the full width and height given by
// info.
juce::Image EnvelopeArt::loopMarker(const resources::BitmapInfo& info, bool end)
{
    auto image = ArtCanvas::transparent(info);
    juce::Graphics g(image);
    const float w = static_cast<float>(info.width);
    const float h = static_cast<float>(info.height);
    // The end marker points back to where the loop starts; the start marker points forward.
    juce::Path p;
    if (end)
        p.addTriangle(w, 0.0f, w, h, 0.0f, h * 0.5f);
    else
        p.addTriangle(0.0f, 0.0f, 0.0f, h, w, h * 0.5f);
    g.setColour(ArtPalette::accent);
    g.fillPath(p);
    return ArtCanvas::keyed(image, ArtPalette::slateBottom);
}

// Any id other than kMixerBackground gets the envelope well. Both label boxes end 3 pixels left of
// their choice box (-40 + 37 and -52 + 49), and the right-justified text runs up to that edge.
void EnvelopeArt::pageDetails(juce::Graphics& g, int id)
{
    const auto behind = juce::Colour(0xff262b33);
    const LayoutBox& mode = EnvEditorLayout::kLoopMode;
    const LayoutBox& repeat = EnvEditorLayout::kLoopRepeat;
    ArtText::draw(g, "LOOP", {(float)mode.x - 40.0f, (float)mode.y - 1.0f, 37.0f, 13.0f}, 9.0f, true, ArtPalette::dimLabel,
                  behind, juce::Justification::centredRight);
    ArtText::draw(g, "REPEAT", {(float)repeat.x - 52.0f, (float)repeat.y - 1.0f, 49.0f, 13.0f}, 9.0f, true,
                  ArtPalette::dimLabel, behind, juce::Justification::centredRight);
    if (id == EnvEditorLayout::kMixerBackground)
        mixDiamond(g);
    else
        envelopeWell(g);
}

// Paints the well first and the guides over it, with the same world range that the layout gives
// the editor.
void EnvelopeArt::envelopeWell(juce::Graphics& g)
{
    const LayoutBox& box = EnvEditorLayout::kEditor;
    const juce::Rectangle<float> well((float)box.x, (float)box.y, (float)box.width, (float)box.height);
    g.setColour(juce::Colour(0xff15191e));
    g.fillRoundedRectangle(well.expanded(2.0f), 3.0f);
    // The one-pixel line is centred 2.5 pixels out and so covers the ring from 2 to 3 pixels, just
    // outside the fill.
    g.setColour(ArtPalette::slateLine.withAlpha(0.8f));
    g.drawRoundedRectangle(well.expanded(2.5f), 3.0f, 1.0f);
    // Faint guides at the levels 0, 0.5 and 1 and at each whole unit of time.
    auto levelY = [&](float level) {
        // Levels grow upwards while y grows downwards, hence kWorldYMax - level. Scaling by the
        // height less 1 puts kWorldYMax on the first pixel row and kWorldYMin on the last, so a
        // guide at either limit stays inside the well. The floor keeps each guide on one whole row
        // instead of blurring it over two.
        return std::floor(well.getY() + (EnvEditorLayout::kWorldYMax - level) / (EnvEditorLayout::kWorldYMax - EnvEditorLayout::kWorldYMin) * (well.getHeight() - 1.0f));
    };
    auto timeX = [&](float time) {
        return std::floor(well.getX() + (time - EnvEditorLayout::kWorldXMin) / (EnvEditorLayout::kWorldXMax - EnvEditorLayout::kWorldXMin) * (well.getWidth() - 1.0f));
    };
    g.setColour(ArtPalette::slateLine.withAlpha(0.35f));
    for (const float level : {0.0f, 0.5f, 1.0f})
        g.fillRect(well.getX(), levelY(level), well.getWidth(), 1.0f);
    g.setColour(ArtPalette::slateLine.withAlpha(0.18f));
    // The 4 is a literal, not derived from kWorldXMax, so a change of the time range has to be
    // matched here.
    for (int time = 1; time <= 4; ++time)
        g.fillRect(timeX((float)time), well.getY(), 1.0f, well.getHeight());
}

void EnvelopeArt::mixDiamond(juce::Graphics& g)
{
    // The handles' centres span the editor less half a handle on each side.
    const LayoutBox& box = EnvEditorLayout::kMixer;
    const float inset = EnvEditorLayout::kHandleSize * 0.5f;
    const float left = (float)box.x + inset;
    const float top = (float)box.y + inset;
    const float right = (float)box.right() - inset;
    const float bottom = (float)box.bottom() - inset;
    const float cx = (left + right) * 0.5f;
    const float cy = (top + bottom) * 0.5f;
    // Unit-square point (u, v) on the diamond: A (0, 0) left, B (1, 0) top, C (1, 1) right, D (0, 1) bottom.
    auto at = [&](float u, float v) {
        // The sum u + v moves right and the difference v - u moves down. B (1, 0) gives half the
        // width and half the height upwards, which is (cx, top); (0.5, 0.5) gives the centre.
        return juce::Point<float>(left + (u + v) * 0.5f * (right - left), cy + (v - u) * 0.5f * (bottom - top));
    };
    juce::Path diamond;
    // The corners go round in order A, B, C, D; swapping two neighbours would make the outline
    // cross itself.
    diamond.addQuadrilateral(left, cy, cx, top, right, cy, cx, bottom);
    g.setColour(juce::Colour(0xff15191e));
    g.fillPath(diamond);
    g.setColour(ArtPalette::slateLine.withAlpha(0.3f));
    // Only the inner lines at 0.25, 0.5 and 0.75 are drawn, as 0 and 1 are the diamond's own
    // edges. The outline is stroked afterwards and covers the ends of these lines.
    for (int i = 1; i < 4; ++i)
    {
        const float t = (float)i * 0.25f;
        g.drawLine(juce::Line<float>(at(t, 0.0f), at(t, 1.0f)), 1.0f);
        g.drawLine(juce::Line<float>(at(0.0f, t), at(1.0f, t)), 1.0f);
    }
    g.setColour(ArtPalette::slateLine);
    g.strokePath(diamond, juce::PathStrokeType(1.0f));
    const auto well = juce::Colour(0xff15191e);
    // Each letter's box is pulled inwards to leave 5 pixels to its corner: C spans right - 15 to
    // right - 5, and D spans bottom - 17 to bottom - 5.
    ArtText::draw(g, "A", {left + 5.0f, cy - 6.0f, 10.0f, 12.0f}, 9.0f, true, ArtPalette::label, well);
    ArtText::draw(g, "B", {cx - 5.0f, top + 5.0f, 10.0f, 12.0f}, 9.0f, true, ArtPalette::label, well);
    ArtText::draw(g, "C", {right - 15.0f, cy - 6.0f, 10.0f, 12.0f}, 9.0f, true, ArtPalette::label, well);
    ArtText::draw(g, "D", {cx - 5.0f, bottom - 17.0f, 10.0f, 12.0f}, 9.0f, true, ArtPalette::label, well);
}
