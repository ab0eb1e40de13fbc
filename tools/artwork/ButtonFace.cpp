/*
 * Paints the small parts that controls are built from, each with plain fills, gradients and
 * one-pixel lines on the caller's graphics context. raised() and flat() return the rectangle they
 * really filled, so a caller can place a label or lamp on the face instead of on the outer area.
 * raised() and middle() must darken pressed colours alike, since middle() stands for what raised()
 * paints. The current colour or fill is left changed after each drawing call.
 */
#include "tools/artwork/ButtonFace.h"

#include "tools/artwork/ArtPalette.h"

juce::Rectangle<float> ButtonFace::raised(juce::Graphics& g, juce::Rectangle<float> area, const Colours& colours,
                                          bool pressed, float corner)
{
    // Leaves room for the shadow and the pressed travel. An area of 20 x 12 at (0, 0) gives a face
    // from (1, 1) to (19, 10); moved down one pixel it ends at 11, still inside the area.
    auto face = area.reduced(1.0f).withTrimmedBottom(1.0f);
    if (pressed)
    {
        face = face.translated(0.0f, 1.0f);
    }
    else
    {
        g.setColour(juce::Colours::black.withAlpha(0.45f));
        g.fillRoundedRectangle(face.translated(0.0f, 1.0f), corner);
    }
    const auto top = pressed ? colours.top.darker(0.35f) : colours.top;
    const auto bottom = pressed ? colours.bottom.darker(0.2f) : colours.bottom;
    g.setGradientFill(juce::ColourGradient(top, 0.0f, face.getY(), bottom, 0.0f, face.getBottom(), false));
    g.fillRoundedRectangle(face, corner);
    if (!pressed)
    {
        g.setColour(juce::Colours::white.withAlpha(0.2f));
        // Inset by the corner radius at both ends, so the line does not stick out past the rounded
        // corners.
        g.fillRect(face.getX() + corner, face.getY(), face.getWidth() - 2.0f * corner, 1.0f);
    }
    else
    {
        g.setColour(juce::Colours::black.withAlpha(0.35f));
        g.fillRect(face.getX() + 1.0f, face.getY(), face.getWidth() - 2.0f, 1.0f);
    }
    g.setColour(juce::Colours::black.withAlpha(0.75f));
    // Half a pixel inwards keeps the one-pixel stroke, which is centred on its path, within the
    // face.
    g.drawRoundedRectangle(face.reduced(0.5f), corner, 1.0f);
    return face;
}

juce::Colour ButtonFace::middle(const Colours& colours, bool pressed)
{
    // These darkening amounts repeat those in raised(). If they drift apart, label contrast is
    // checked against a colour that is not on the picture.
    const auto top = pressed ? colours.top.darker(0.35f) : colours.top;
    const auto bottom = pressed ? colours.bottom.darker(0.2f) : colours.bottom;
    return top.interpolatedWith(bottom, 0.5f);
}

juce::Rectangle<float> ButtonFace::flat(juce::Graphics& g, juce::Rectangle<float> area, bool pressed)
{
    // The outline is centred on this edge, so the half-pixel inset makes it end exactly at the
    // area's border.
    const auto face = area.reduced(0.5f);
    if (pressed)
    {
        g.setColour(ArtPalette::toolbarPressed);
        g.fillRoundedRectangle(face, 3.0f);
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.fillRect(face.getX() + 2.0f, face.getY() + 0.5f, face.getWidth() - 4.0f, 1.5f);
    }
    else
    {
        g.setGradientFill(juce::ColourGradient(ArtPalette::toolbarFace, 0.0f, face.getY(), ArtPalette::toolbarFaceLow,
                                               0.0f, face.getBottom(), false));
        g.fillRoundedRectangle(face, 3.0f);
        g.setColour(juce::Colours::white.withAlpha(0.08f));
        g.fillRect(face.getX() + 3.0f, face.getY() + 0.5f, face.getWidth() - 6.0f, 1.0f);
    }
    g.setColour(pressed ? juce::Colour(0xff5a5c62) : ArtPalette::toolbarBorder);
    g.drawRoundedRectangle(face, 3.0f, 1.0f);
    return face;
}

void ButtonFace::led(juce::Graphics& g, juce::Point<float> centre, float radius, bool lit)
{
    const juce::Rectangle<float> dot{centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius};
    if (lit)
    {
        g.setColour(ArtPalette::ledOn.withAlpha(0.3f));
        // The glow reaches 1.2 pixels past the radius, so a lit lamp of radius 3 covers 8.4 pixels
        // and needs that much room.
        g.fillEllipse(dot.expanded(1.2f));
        // A radial gradient whose bright centre lies up and left of the middle.
        g.setGradientFill(juce::ColourGradient(ArtPalette::ledHot, centre.x - radius * 0.3f, centre.y - radius * 0.4f,
                                               ArtPalette::ledOn, centre.x + radius, centre.y + radius, true));
        g.fillEllipse(dot);
    }
    else
    {
        g.setColour(juce::Colours::black.withAlpha(0.7f));
        g.fillEllipse(dot.expanded(0.5f));
        g.setColour(ArtPalette::ledOff);
        g.fillEllipse(dot);
    }
}

void ButtonFace::arrow(juce::Graphics& g, juce::Rectangle<float> area, float width, bool down, juce::Colour colour)
{
    const auto c = area.getCentre();
    // The triangle is half as high as it is wide: width 8 gives h = 4, and the tip and base lie 2
    // pixels above and below the centre.
    const float h = width * 0.5f;
    juce::Path p;
    if (down)
        p.addTriangle(c.x - h, c.y - h * 0.5f, c.x + h, c.y - h * 0.5f, c.x, c.y + h * 0.5f);
    else
        p.addTriangle(c.x - h, c.y + h * 0.5f, c.x + h, c.y + h * 0.5f, c.x, c.y - h * 0.5f);
    g.setColour(colour);
    g.fillPath(p);
}
