#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The browser's button faces and bar background, drawn in code at their final sizes.
class BrowserPictures
{
public:
    // A rounded face with a centred label; the pressed face is darker and its label shifted.
    static juce::Image button(int width, int height, const juce::String& label, bool pressed);
    // Gives an image button its normal and pressed faces; hovering shows the normal face a
    // little faded under a green tint.
    static void setFaces(juce::ImageButton& button, int width, int height, const juce::String& label);

    static constexpr float kHoverOpacity = 0.8428f;
    static const juce::Colour kHoverOverlay;

    // A vertical grey gradient with a thin light line along the top and a dark one along the
    // bottom.
    static juce::Image barBackground(int width, int height);
};
