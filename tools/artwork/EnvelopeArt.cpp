#include "tools/artwork/EnvelopeArt.h"

#include "tools/artwork/ArtCanvas.h"
#include "tools/artwork/ArtPalette.h"
#include "tools/artwork/ArtText.h"

#include <stdexcept>

juce::Image EnvelopeArt::draw(const resources::BitmapInfo& info)
{
    if (info.id == 311)
        return matrixCell(info);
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
        const auto fill = selected ? ArtPalette::accent.darker(0.55f) : juce::Colour(0xff15181c);
        g.setColour(fill);
        g.fillEllipse(disc);
        g.setColour(selected ? ArtPalette::accent : ArtPalette::label);
        g.drawEllipse(disc.reduced(0.6f), 1.2f);
        ArtText::draw(g, juce::String(point), disc.translated(0.0f, 0.5f), 9.0f, true, juce::Colours::white, fill);
    });
    return ArtCanvas::keyed(image, ArtPalette::slateBottom);
}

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
