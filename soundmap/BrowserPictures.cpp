/*
 * Paints button faces and the bar background into new, initially transparent images, using the
 * colours and measures below. setFaces draws a face once for each state and hands both images to
 * an image button.
 */
#include "soundmap/BrowserPictures.h"

#include "soundmap/CMapLookAndFeel.h"

namespace
{

constexpr float kCorner = 4.0f;
// Keeps the outline, which is drawn centred on the face's edge, inside the image: a 38 by 23
// button gets a face of 35 by 20.
constexpr float kInset = 1.5f;
const juce::Colour kFaceTop(96, 100, 99);
const juce::Colour kFaceBottom(56, 59, 58);
const juce::Colour kPressedTop(36, 38, 37);
const juce::Colour kPressedBottom(60, 63, 62);
const juce::Colour kEdge(20, 21, 21);
const juce::Colour kBarTop(168, 168, 168);
const juce::Colour kBarBottom(112, 112, 112);

} // namespace

const juce::Colour BrowserPictures::kHoverOverlay = juce::Colour(73, 219, 171).withAlpha((juce::uint8)108);

void BrowserPictures::setFaces(juce::ImageButton& target, int width, int height, const juce::String& label)
{
    const juce::Image normal = button(width, height, label, false);
    // The first flag leaves the button's size alone; the other two let the images scale with it
    // and keep their proportions.
    target.setImages(false, true, true, normal, 1.0f, {}, normal, kHoverOpacity, kHoverOverlay,
                     button(width, height, label, true), 1.0f, {});
}

juce::Image BrowserPictures::button(int width, int height, const juce::String& label, bool pressed)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    const juce::Rectangle<float> face = juce::Rectangle<float>(0.0f, 0.0f, (float)width, (float)height).reduced(kInset);
    // The normal face runs from light to dark and the pressed one from dark to light, so it looks
    // sunken.
    g.setGradientFill(juce::ColourGradient(pressed ? kPressedTop : kFaceTop, 0.0f, face.getY(),
                                           pressed ? kPressedBottom : kFaceBottom, 0.0f, face.getBottom(), false));
    g.fillRoundedRectangle(face, kCorner);
    g.setColour(kEdge);
    g.drawRoundedRectangle(face, kCorner, 1.0f);
    g.setColour(CMapLookAndFeel::kForeground);
    g.setFont(juce::Font((float)height * 0.5f, juce::Font::bold));
    const int shift = pressed ? 1 : 0;
    g.drawText(label, shift, shift, width, height, juce::Justification::centred, false);
    return image;
}

juce::Image BrowserPictures::barBackground(int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.setGradientFill(juce::ColourGradient(kBarTop, 0.0f, 0.0f, kBarBottom, 0.0f, (float)height, false));
    g.fillAll();
    // The lines must follow fillAll, which would cover them. At a height of 1 both fall on the
    // same row and the dark one, drawn last, remains.
    g.setColour(kBarTop.brighter(0.4f));
    g.fillRect(0, 0, width, 1);
    g.setColour(kEdge);
    g.fillRect(0, height - 1, width, 1);
    return image;
}
