/*
 * Paints the pictures of switches, buttons and sliders, one frame per control state. draw picks a
 * painter from the picture id; the painter makes a canvas, and ArtCanvas::eachFrame runs its
 * lambda with the frame index and the area to paint. The frame index alone decides the state
 * shown, but its meaning differs between painters: frame 0 is the on state in some and the idle
 * state in others. Painters that begin with a transparent canvas finish by passing it through
 * ArtCanvas::keyed with a panel colour.
 */
#include "tools/artwork/SwitchArt.h"

#include "tools/artwork/ArtCanvas.h"
#include "tools/artwork/ArtPalette.h"
#include "tools/artwork/ArtText.h"
#include "tools/artwork/ButtonFace.h"

#include <cmath>
#include <stdexcept>

namespace
{

// Indexed by id minus 420, so the order must follow the ids: 420 gives MATRIX and 424 gives PLAY
// MODE.
const char* const kTabNames[] = {"MATRIX", "ROUTING", "ENVELOPES", "EFFECTS", "PLAY MODE"};
// Indexed by id minus 425, in the same way as the tab names.
const char* const kPageNames[] = {"FILTER", "AMP", "MIXER"};
const ButtonFace::Colours kPageIdle{juce::Colour(0xff353c46), juce::Colour(0xff22272e)};

} // namespace

juce::Image SwitchArt::draw(const resources::BitmapInfo& info)
{
    switch (info.id)
    {
    case 300: return squareSwitch(info);
    case 301: return programButton(info);
    case 310: return routingSwitch(info);
    case 350: return lever(info);
    case 351: return pill(info);
    case 352: return smallButton(info);
    case 353: return miniSlider(info);
    case 400:
    case 401: return pushButton(info);
    case 428: return cycleButton(info);
    case 429: return preferenceSwitch(info);
    default: break;
    }
    // The range check also guards the table lookup in tabButton, which does none of its own. A
    // sixth tab would need both a wider range and another name.
    if (info.id >= 420 && info.id <= 424)
        return tabButton(info);
    if (info.id >= 425 && info.id <= 427)
        return pageButton(info);
    // An unknown id stops with an error that names it, instead of yielding a blank picture.
    throw std::logic_error("no switch picture for id " + std::to_string(info.id));
}

juce::Image SwitchArt::squareSwitch(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::charcoalMid);
    ArtCanvas::eachFrame(image, info, [](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        // Frame 0 is the on state here, drawn pressed and with its LED lit.
        const bool on = f == 0;
        const auto face = ButtonFace::raised(g, area, ButtonFace::kDark, on);
        // Placed from the rectangle that raised returns, not from the frame area, so that the LED
        // stays with the face if that rectangle depends on the pressed state.
        ButtonFace::led(g, {face.getCentreX(), face.getY() + 4.5f}, 2.0f, on);
        g.setColour(juce::Colours::black.withAlpha(0.4f));
        g.fillRect(face.getX() + 4.0f, face.getBottom() - 6.0f, face.getWidth() - 8.0f, 1.0f);
    });
    return image;
}

juce::Image SwitchArt::programButton(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::charcoalMid);
    ArtCanvas::eachFrame(image, info, [](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        // Two independent states share the index: the even frames are lit and frames from 2 up are
        // pressed. Frame 0 is lit and released, 1 dark and released, 2 lit and pressed, 3 dark and
        // pressed.
        const bool lit = f % 2 == 0;
        const bool pressed = f >= 2;
        const auto face = ButtonFace::raised(g, area, ButtonFace::kLight, pressed);
        ButtonFace::led(g, {face.getCentreX(), face.getY() + 4.5f}, 2.0f, lit);
    });
    return image;
}

juce::Image SwitchArt::routingSwitch(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::transparent(info);
    ArtCanvas::eachFrame(image, info, [](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        const bool on = f == 0;
        const auto body = area.reduced(0.5f);
        // The dark body goes down first; the rocker is inset by 1.5 pixels, so a rim of it stays
        // visible.
        g.setColour(juce::Colour(0xff0e1013));
        g.fillRoundedRectangle(body, 4.0f);
        // A rocker: the lit half is pressed in.
        const auto rocker = body.reduced(1.5f);
        // Lower and upper mean sunk and raised, not positions: the sunk half is the left one when
        // on and the right one when off. In an area 24 wide the body is 23 and the rocker 20,
        // which gives two halves of 10.
        const auto lower = on ? rocker.withTrimmedRight(rocker.getWidth() * 0.5f) : rocker.withTrimmedLeft(rocker.getWidth() * 0.5f);
        const auto upper = on ? rocker.withTrimmedLeft(rocker.getWidth() * 0.5f) : rocker.withTrimmedRight(rocker.getWidth() * 0.5f);
        g.setColour(juce::Colour(0xff2a3038));
        g.fillRoundedRectangle(lower, 2.5f);
        // Only the raised half gets a gradient, light at the top; the sunk half stays flat and
        // dark.
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff5a6370), 0.0f, upper.getY(), juce::Colour(0xff353c46), 0.0f,
                                               upper.getBottom(), false));
        g.fillRoundedRectangle(upper, 2.5f);
        ButtonFace::led(g, lower.getCentre(), 1.8f, on);
    });
    return ArtCanvas::keyed(image, ArtPalette::slateBottom);
}

juce::Image SwitchArt::lever(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::charcoalMid);
    ArtCanvas::eachFrame(image, info, [&](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        // The fixed coordinates here and below count from 0, so they rely on the frame area
        // starting at the origin.
        const auto slot = juce::Rectangle<float>(area.getCentreX() - 2.0f, 3.0f, 4.0f, area.getHeight() - 6.0f);
        g.setColour(juce::Colour(0xff0b0b0c));
        g.fillRoundedRectangle(slot, 2.0f);
        g.setColour(juce::Colours::white.withAlpha(0.12f));
        g.drawRoundedRectangle(slot.expanded(0.5f), 2.0f, 1.0f);
        // The lever rests at the bottom for the first state and at the top for the last.
        const float travel = area.getHeight() - 14.0f;
        // The picture needs at least two frames, since frames - 1 is the divisor. With a height of
        // 30 the travel is 16, so three frames put the 9 pixel high lever at y 19, 11 and 3.
        const float y = 3.0f + travel * (1.0f - static_cast<float>(f) / static_cast<float>(info.frames - 1));
        for (int s = 0; s < info.frames; ++s)
        {
            // One tick per state, level with the middle of the lever to within half a pixel: at
            // height 30 with three frames the ticks lie at 7, 15 and 23, the lever centres at 7.5,
            // 15.5 and 23.5. The ticks run top down, the states bottom up, but the even spacing
            // makes them match.
            const float ty = 7.0f + travel * static_cast<float>(s) / static_cast<float>(info.frames - 1);
            g.setColour(ArtPalette::dimLabel);
            g.fillRect(1.0f, ty - 0.5f, 2.0f, 1.0f);
        }
        ButtonFace::raised(g, {area.getX() + 2.5f, y, area.getWidth() - 5.0f, 9.0f}, ButtonFace::kLight, false, 1.5f);
    });
    return image;
}

juce::Image SwitchArt::pill(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::slateBottom);
    ArtCanvas::eachFrame(image, info, [](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        const bool on = f == 0;
        const auto body = area.reduced(0.5f);
        // The on state runs from dark to lighter and looks sunk; the off state runs the other way
        // and looks raised.
        g.setGradientFill(juce::ColourGradient(on ? juce::Colour(0xff2b3039) : juce::Colour(0xff4a525e), 0.0f, body.getY(),
                                               on ? juce::Colour(0xff3a414c) : juce::Colour(0xff2a3038), 0.0f,
                                               body.getBottom(), false));
        g.fillRoundedRectangle(body, 3.5f);
        g.setColour(juce::Colours::black.withAlpha(0.75f));
        g.drawRoundedRectangle(body, 3.5f, 1.0f);
        ButtonFace::led(g, {body.getX() + 5.0f, body.getCentreY()}, 1.8f, on);
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        // The groove starts 10 pixels in, clear of the LED centred at 5, and ends 4 pixels before
        // the right edge.
        g.fillRect(body.getX() + 10.0f, body.getCentreY() - 0.5f, body.getWidth() - 14.0f, 1.0f);
    });
    return image;
}

juce::Image SwitchArt::smallButton(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::transparent(info);
    ArtCanvas::eachFrame(image, info, [](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        // Frame 1 is the on state here, the reverse of squareSwitch and pill.
        const bool on = f == 1;
        const auto face = ButtonFace::raised(g, area, ButtonFace::kSlate, on);
        ButtonFace::led(g, face.getCentre(), 2.0f, on);
    });
    return ArtCanvas::keyed(image, ArtPalette::slateBottom);
}

juce::Image SwitchArt::miniSlider(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::slateBottom);
    ArtCanvas::eachFrame(image, info, [&](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        g.setColour(juce::Colour(0xff0b0c0e));
        g.fillRect(area.getCentreX() - 1.0f, 2.0f, 2.0f, area.getHeight() - 4.0f);
        const float travel = area.getHeight() - 7.0f;
        // Frame 0 puts the cap at the bottom and the last frame at the top, so at least two frames
        // are needed. The travel is the height less the 5 pixel cap and one pixel at each end: at
        // height 27 it is 20, and y goes from 21 to 1.
        const float y = 1.0f + travel * (1.0f - static_cast<float>(f) / static_cast<float>(info.frames - 1));
        const auto cap = juce::Rectangle<float>(area.getX(), y, area.getWidth(), 5.0f);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xffc9ccd1), 0.0f, cap.getY(), juce::Colour(0xff767a81), 0.0f,
                                               cap.getBottom(), false));
        g.fillRoundedRectangle(cap, 1.0f);
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.fillRect(cap.getX() + 1.0f, cap.getCentreY() - 0.5f, cap.getWidth() - 2.0f, 1.0f);
    });
    return image;
}

juce::Image SwitchArt::pushButton(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::transparent(info);
    // Ids 400 and 401 share the face and the pressed frame 1; they differ only in the symbol, an
    // arrow for 400 and a ring for 401.
    const bool bankButton = info.id == 400;
    ArtCanvas::eachFrame(image, info, [&](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        const auto face = ButtonFace::raised(g, area, ButtonFace::kDark, f == 1);
        if (bankButton)
            ButtonFace::arrow(g, face, 7.0f, false, ArtPalette::label);
        else
        {
            g.setColour(ArtPalette::label);
            g.drawEllipse(juce::Rectangle<float>(5.0f, 5.0f).withCentre(face.getCentre()), 1.2f);
        }
    });
    return ArtCanvas::keyed(image, ArtPalette::charcoalMid);
}

juce::Image SwitchArt::tabButton(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::transparent(info);
    const juce::String name = kTabNames[info.id - 420];
    ArtCanvas::eachFrame(image, info, [&](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        const bool selected = f == 1;
        // The outline reaches half a pixel past the shape, so one pixel is kept free on the right
        // to stop it being cut off there.
        const auto tab = area.withTrimmedRight(1.0f);
        const auto fill = selected ? juce::Colour(0xff46505d) : juce::Colour(0xff2b313a);
        juce::Path shape;
        // The four flags round the top corners only, leaving the bottom edge square.
        shape.addRoundedRectangle(tab.getX(), tab.getY(), tab.getWidth(), tab.getHeight(), 4.0f, 4.0f, true, true, false, false);
        g.setColour(fill);
        g.fillPath(shape);
        g.setColour(selected ? ArtPalette::slateLine.brighter(0.3f) : ArtPalette::slateLine);
        g.strokePath(shape, juce::PathStrokeType(1.0f));
        if (selected)
        {
            // Painted after the outline, so that the accent strip covers its bottom edge.
            g.setColour(ArtPalette::accent);
            g.fillRect(tab.getX() + 3.0f, tab.getBottom() - 2.0f, tab.getWidth() - 6.0f, 2.0f);
        }
        // The text gets the same fill as the tab shape, so a change to one state's colour reaches
        // both.
        ArtText::draw(g, name, tab.withTrimmedBottom(1.0f), 9.0f, true,
                      selected ? juce::Colours::white : juce::Colour(0xffc2c7cf), fill);
    });
    return ArtCanvas::keyed(image, ArtPalette::slateBottom);
}

juce::Image SwitchArt::pageButton(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::transparent(info);
    const juce::String name = kPageNames[info.id - 425];
    ArtCanvas::eachFrame(image, info, [&](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        const bool selected = f == 1;
        const auto& colours = selected ? ButtonFace::kSlate : kPageIdle;
        const auto face = ButtonFace::raised(g, area, colours, selected, 3.0f);
        // The LED is centred 8 pixels in, and the name is laid out in what remains right of 14
        // pixels, so the two stay apart.
        ButtonFace::led(g, {face.getX() + 8.0f, face.getCentreY()}, 2.2f, selected);
        // The colour from middle is taken from the same colour set and state as the face; change
        // these arguments together with those of raised.
        ArtText::draw(g, name, face.withTrimmedLeft(14.0f), 10.0f, true, selected ? juce::Colours::white : ArtPalette::dimLabel,
                      ButtonFace::middle(colours, selected));
    });
    return ArtCanvas::keyed(image, ArtPalette::slateBottom);
}

juce::Image SwitchArt::cycleButton(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::transparent(info);
    ArtCanvas::eachFrame(image, info, [](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        const auto face = ButtonFace::raised(g, area, ButtonFace::kSlate, f == 1);
        const auto c = face.getCentre();
        juce::Path turn;
        // Angles are in radians, clockwise from the top. The arc covers 4.8 of about 6.28, which
        // leaves a gap of some 85 degrees around the top for the arrowhead.
        turn.addCentredArc(c.x, c.y, 3.5f, 3.5f, 0.0f, 0.6f, 5.4f, true);
        g.setColour(ArtPalette::label);
        g.strokePath(turn, juce::PathStrokeType(1.2f));
        juce::Path head;
        // The point on the circle where the arc starts; the cosine is negated because y grows
        // downwards. It lies about 2.0 right of the centre and 2.9 above it, so the angle and
        // radius must match those of the arc.
        const juce::Point<float> tip = c + juce::Point<float>(std::sin(0.6f), -std::cos(0.6f)) * 3.5f;
        head.addTriangle(tip.x - 2.2f, tip.y - 1.8f, tip.x + 1.0f, tip.y - 2.6f, tip.x + 0.2f, tip.y + 0.8f);
        g.fillPath(head);
    });
    return ArtCanvas::keyed(image, ArtPalette::slateBottom);
}

juce::Image SwitchArt::preferenceSwitch(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::charcoalMid);
    ArtCanvas::eachFrame(image, info, [](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        const bool on = f == 0;
        const auto body = area.reduced(0.5f);
        // Kept in a variable because the label needs the same colour as the body it stands on.
        const auto fill = on ? juce::Colour(0xff3b3d42) : juce::Colour(0xff1b1c1f);
        g.setColour(fill);
        g.fillRoundedRectangle(body, 7.5f);
        g.setColour(on ? ArtPalette::sectionLine.brighter(0.3f) : ArtPalette::sectionLine);
        g.drawRoundedRectangle(body, 7.5f, 1.0f);
        ButtonFace::led(g, {body.getX() + 8.0f, body.getCentreY()}, 2.5f, on);
        // The word is laid out from 13 pixels in, which leaves the left end to the LED centred at
        // 8.
        ArtText::draw(g, on ? "ON" : "OFF", body.withTrimmedLeft(13.0f), 9.0f, true, on ? ArtPalette::label : ArtPalette::dimLabel,
                      fill);
    });
    return image;
}
