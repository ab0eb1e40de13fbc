/*
 * Paints the pictures of one small window and its controls, one picture per call, chosen by the id
 * in the bitmap row. Shapes with rounded corners start on a transparent canvas and go through
 * ArtCanvas::keyed with a backing colour; the slider track and the choice field start opaque and
 * are returned directly. Buttons and the check box hold their states as frames, drawn through
 * eachFrame, with frame 1 as the pressed or checked one. Some colours have to agree between
 * pictures, so a change to one may need a change to another.
 */
#include "tools/artwork/LearnArt.h"

#include "tools/artwork/ArtCanvas.h"
#include "tools/artwork/ArtPalette.h"
#include "tools/artwork/ArtText.h"
#include "tools/artwork/ButtonFace.h"

#include <stdexcept>

juce::Image LearnArt::draw(const resources::BitmapInfo& info)
{
    switch (info.id)
    {
    case 99000: return sliderHandle(info);
    case 99001: return sliderTrack(info);
    case 99002: return forgetButton(info);
    case 99003: return checkBox(info);
    case 99004: return closeButton(info);
    case 99005: return window(info);
    case 99006: return choiceField(info);
    default: break;
    }
    // An id without a case ends in an exception, so a new picture needs its entry in the switch
    // above.
    throw std::logic_error("no learn picture for id " + std::to_string(info.id));
}

juce::Image LearnArt::window(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::transparent(info);
    juce::Graphics g(image);
    // The window paints all but its last column and row.
    const auto area = image.getBounds().toFloat().withTrimmedRight(1.0f).withTrimmedBottom(1.0f);
    g.setColour(kBody);
    g.fillRoundedRectangle(area, 5.0f);
    juce::Path title;
    // Only the two top corners are rounded. The bar fills rows 0 to 15, and the line on row 16
    // closes it off from the body.
    title.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), 16.0f, 5.0f, 5.0f, true, true, false, false);
    g.setColour(juce::Colour(0xff141619));
    g.fillPath(title);
    g.setColour(ArtPalette::sectionLine);
    g.fillRect(area.getX(), 16.0f, area.getWidth(), 1.0f);
    // The outline comes last so that it runs over the title bar as well as the body.
    g.drawRoundedRectangle(area.reduced(0.5f), 5.0f, 1.0f);
    return ArtCanvas::keyed(image, ArtPalette::charcoalMid);
}

juce::Image LearnArt::sliderHandle(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::transparent(info);
    juce::Graphics g(image);
    const auto area = image.getBounds().toFloat();
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffd3d6db), 0.0f, 0.0f, juce::Colour(0xff80848b), 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle(area, 1.5f);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawRoundedRectangle(area.reduced(0.5f), 1.5f, 1.0f);
    // The grip mark: one pixel high across the middle, stopping 2 pixels short of either side.
    g.fillRect(2.0f, area.getCentreY() - 0.5f, area.getWidth() - 4.0f, 1.0f);
    return ArtCanvas::keyed(image, kBody);
}

juce::Image LearnArt::sliderTrack(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::opaque(info, kBody);
    juce::Graphics g(image);
    const float h = static_cast<float>(info.height);
    // The handle spans columns 5..15 and travels from row 1 to row 53.
    const juce::Rectangle<float> slot{9.0f, 4.0f, 3.0f, h - 8.0f};
    // The slot covers columns 9 to 11, so its centre at 10.5 is also the centre of a handle on
    // columns 5 to 15.
    g.setColour(juce::Colour(0xff0b0c0e));
    g.fillRoundedRectangle(slot, 1.5f);
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    g.drawRoundedRectangle(slot.expanded(0.5f), 1.5f, 1.0f);
    g.setColour(ArtPalette::dimLabel);
    // Five marks at rows 4, 17, 30, 43 and 56. The step of 13 is a quarter of the handle's travel
    // of 52 rows, so each mark lies 3 rows below the handle's top edge at that quarter.
    for (int i = 0; i <= 4; ++i)
        g.fillRect(1.0f, 4.0f + i * 13.0f, 3.0f, 1.0f);
    return image;
}

juce::Image LearnArt::forgetButton(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::transparent(info);
    ArtCanvas::eachFrame(image, info, [](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        const bool pressed = f == 1;
        // raised returns the area the text goes into, and middle the colour behind it; both need
        // the same pressed flag to agree.
        const auto face = ButtonFace::raised(g, area, ButtonFace::kDark, pressed);
        ArtText::draw(g, "Forget", face, 10.0f, true, ArtPalette::label, ButtonFace::middle(ButtonFace::kDark, pressed));
    });
    return ArtCanvas::keyed(image, kBody);
}

juce::Image LearnArt::checkBox(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::transparent(info);
    ArtCanvas::eachFrame(image, info, [](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        const auto box = area.reduced(1.5f);
        g.setColour(juce::Colour(0xff111316));
        g.fillRoundedRectangle(box, 1.5f);
        g.setColour(ArtPalette::dimLabel);
        g.drawRoundedRectangle(box, 1.5f, 1.0f);
        if (f == 1)
        {
            juce::Path tick;
            // In a 12 x 12 frame the box runs from 1.5 to 10.5, and the tick goes from (3.7, 6)
            // down to (5.5, 8) and up to (8.5, 3.5).
            tick.startNewSubPath(box.getX() + 2.2f, box.getCentreY());
            tick.lineTo(box.getCentreX() - 0.5f, box.getBottom() - 2.5f);
            tick.lineTo(box.getRight() - 2.0f, box.getY() + 2.0f);
            g.setColour(ArtPalette::accent);
            g.strokePath(tick, juce::PathStrokeType(1.8f));
        }
    });
    return ArtCanvas::keyed(image, kBody);
}

juce::Image LearnArt::closeButton(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::transparent(info);
    ArtCanvas::eachFrame(image, info, [](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        // The button shows only its first 12 x 12 pixels.
        const auto box = area.withTrimmedRight(1.0f).withTrimmedBottom(1.0f).reduced(0.5f);
        // In a 13 x 13 frame the box runs from 0.5 to 11.5, so its one pixel outline fills pixels
        // 0 to 11 and leaves the last column and row empty.
        g.setColour(f == 1 ? juce::Colour(0xff5a1c16) : juce::Colour(0xff34373c));
        g.fillRoundedRectangle(box, 2.0f);
        g.setColour(juce::Colours::black.withAlpha(0.7f));
        g.drawRoundedRectangle(box, 2.0f, 1.0f);
        const auto cross = box.reduced(3.5f);
        g.setColour(ArtPalette::label);
        g.drawLine(cross.getX(), cross.getY(), cross.getRight(), cross.getBottom(), 1.4f);
        g.drawLine(cross.getX(), cross.getBottom(), cross.getRight(), cross.getY(), 1.4f);
    });
    // This is the colour of the title bar painted in window; the two must change together.
    return ArtCanvas::keyed(image, juce::Colour(0xff141619));
}

juce::Image LearnArt::choiceField(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::opaque(info, juce::Colour(0xff14161a));
    juce::Graphics g(image);
    const auto area = image.getBounds().toFloat();
    g.setColour(juce::Colour(0xff4b4f56));
    g.drawRect(area, 1.0f);
    // The arrow gets the last 12 columns of the field.
    ButtonFace::arrow(g, area.withTrimmedLeft(area.getWidth() - 12.0f), 6.0f, true, ArtPalette::dimLabel);
    return image;
}
