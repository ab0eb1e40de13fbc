/*
 * Draws the picture strips of the rotary knobs and of the two wheels, ids 220 and 221. The frame
 * number becomes a fraction from 0 to 1, which sets the pointer's angle on a knob or the turn of a
 * wheel's cylinder. Knob colours and proportions come from styleFor, while the wheels have fixed
 * colours. Both painters work on one frame's area and keep no state between frames.
 */
#include "tools/artwork/KnobArt.h"

#include "tools/artwork/ArtCanvas.h"
#include "tools/artwork/ArtPalette.h"

#include <cmath>

namespace
{

juce::Rectangle<float> circle(juce::Point<float> centre, float radius)
{
    return {centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius};
}

} // namespace

KnobArt::Style KnobArt::styleFor(int id)
{
    const juce::Colour steelLight{0xffb4b8bf};
    const juce::Colour steelDark{0xff4b4f56};
    switch (id)
    {
    case 202:
        return {juce::Colour(0xffbcae94), juce::Colour(0xff54493a), 0.66f, ArtPalette::charcoalMid};
    case 205:
        return {juce::Colour(0xff8e929a), juce::Colour(0xff33363b), 0.72f, ArtPalette::charcoalMid};
    case 210:
    case 211:
        return {juce::Colour(0xffaab4c2), juce::Colour(0xff444c58), 0.66f, ArtPalette::slate};
    case 240:
    case 250:
        return {steelLight, steelDark, 0.64f, ArtPalette::slate};
    // Ids not listed above get the plain steel look; the wheels land here too, but nothing of
    // their style is used.
    default:
        return {steelLight, steelDark, 0.66f, ArtPalette::charcoalMid};
    }
}

juce::Image KnobArt::draw(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::transparent(info);
    const bool isWheel = info.id == 220 || info.id == 221;
    const auto style = styleFor(info.id);
    ArtCanvas::eachFrame(image, info, [&](juce::Graphics& g, int f, juce::Rectangle<float> area) {
        // The first frame gives 0 and the last gives 1, so a strip needs at least two frames; with
        // a single one this would divide zero by zero.
        const float t = static_cast<float>(f) / static_cast<float>(info.frames - 1);
        if (isWheel)
            wheel(g, area, 1.0f - t, info.id == 221);
        else
            knob(g, area, kStartAngle + (kEndAngle - kStartAngle) * t, style);
    });
    return ArtCanvas::keyed(image, isWheel ? ArtPalette::charcoalBottom : style.matte);
}

void KnobArt::knob(juce::Graphics& g, juce::Rectangle<float> area, float angle, const Style& style)
{
    const auto centre = area.getCentre();
    // Leaves 1.5 pixels around the skirt, which the offset shadows below spread into.
    const float r = std::min(area.getWidth(), area.getHeight()) * 0.5f - 1.5f;

    g.setColour(juce::Colours::black.withAlpha(0.32f));
    g.fillEllipse(circle(centre.translated(0.6f, 1.2f), r + 0.6f));
    g.setColour(juce::Colours::black.withAlpha(0.25f));
    g.fillEllipse(circle(centre.translated(0.3f, 0.6f), r + 0.3f));

    // The skirt catches the light from the upper left.
    g.setGradientFill(juce::ColourGradient(style.skirtLight, centre.x - r * 0.7f, centre.y - r * 0.8f,
                                           style.skirtDark, centre.x + r * 0.7f, centre.y + r * 0.8f, false));
    g.fillEllipse(circle(centre, r));
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.drawEllipse(circle(centre, r - 0.25f), 0.5f);

    const float capR = r * style.capRatio;
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillEllipse(circle(centre.translated(0.0f, 0.5f), capR + 0.4f));
    juce::ColourGradient cap(juce::Colour(0xff5a5d63), centre.x - capR * 0.35f, centre.y - capR * 0.45f,
                             juce::Colour(0xff101113), centre.x + capR * 0.45f, centre.y + capR * 0.65f, true);
    cap.addColour(0.45, juce::Colour(0xff26282c));
    g.setGradientFill(cap);
    g.fillEllipse(circle(centre, capR));

    // Angle 0 points straight down and the angle grows clockwise on screen: a quarter turn gives
    // (-1, 0), to the left, and half a turn gives (0, -1), straight up.
    const juce::Point<float> dir{-std::sin(angle), std::cos(angle)};
    const float width = r < 7.0f ? 1.6f : 1.7f;
    g.setColour(juce::Colour(0xfff6f4ee));
    // The pointer runs from a fifth of the cap's radius across the cap's edge and onto the skirt,
    // stopping 0.8 pixels inside the rim.
    g.drawLine(juce::Line<float>(centre + dir * (capR * 0.2f), centre + dir * (r - 0.8f)), width);
}

void KnobArt::wheel(juce::Graphics& g, juce::Rectangle<float> area, float value, bool centreDetent)
{
    g.setColour(juce::Colour(0xff0b0b0c));
    g.fillRoundedRectangle(area, 2.0f);
    g.setColour(juce::Colour(0xff3c3e43));
    g.drawRoundedRectangle(area.reduced(0.5f), 2.0f, 1.0f);

    const auto body = area.reduced(1.5f, 2.5f);
    const float cy = body.getCentreY();
    const float radius = body.getHeight() * 0.5f;

    // A cylinder seen from the front: darker towards the ends, where its surface turns away.
    juce::ColourGradient shade(juce::Colour(0xff141416), 0.0f, body.getY(), juce::Colour(0xff141416), 0.0f, body.getBottom(),
                               false);
    shade.addColour(0.5, juce::Colour(0xff4a4c51));
    shade.addColour(0.3, juce::Colour(0xff34363a));
    shade.addColour(0.7, juce::Colour(0xff34363a));
    g.setGradientFill(shade);
    g.fillRect(body);

    // Values 0 to 1 turn the cylinder from -1.2 to 1.2 radians, with 0.5 facing the viewer.
    const float turn = (value - 0.5f) * 2.4f;
    constexpr float kRidgeStep = 0.2f;
    for (int k = -12; k <= 12; ++k)
    {
        // Ridges repeat every 0.2 radians, so only the remainder of the turn matters: for a turn
        // of 0.5 the floor gives 2, the remainder is 0.1, and the ridges lie at 0.1 plus multiples
        // of 0.2. The floor also keeps the remainder from going negative for turns below 0. With k
        // from -12 to 12 they reach past both ends of the visible half.
        const float theta = turn + k * kRidgeStep - std::floor(turn / kRidgeStep) * kRidgeStep;
        // Skips ridges at the very rim and on the far side; there the sine would fold them back
        // over the front, and the cosine used for the opacity below would turn negative.
        if (std::cos(theta) < 0.12f)
            continue;
        const float y = cy - radius * std::sin(theta);
        g.setColour(juce::Colours::black.withAlpha(0.55f * std::cos(theta)));
        g.fillRect(body.getX(), y - 0.5f, body.getWidth(), 1.0f);
    }

    // Within values 0 to 1 the cosine does not drop below about 0.36, so the mark stays visible
    // and fades to an opacity of about 0.59 at either end.
    if (std::cos(turn) > 0.1f)
    {
        const float y = cy - radius * std::sin(turn);
        g.setColour(juce::Colour(0xffefeadf).withAlpha(0.35f + 0.65f * std::cos(turn)));
        g.fillRect(body.getX(), y - 1.0f, body.getWidth(), 2.0f);
    }

    // One-pixel ticks on both edges at mid-height, where the mark stands when the value is 0.5.
    if (centreDetent)
    {
        g.setColour(ArtPalette::label);
        g.fillRect(area.getX(), cy - 0.5f, 1.0f, 1.0f);
        g.fillRect(area.getRight() - 1.0f, cy - 0.5f, 1.0f, 1.0f);
    }
}
