#pragma once

#include "resources/BitmapInfo.h"

#include <juce_graphics/juce_graphics.h>

// Keyboard keys: ivory white keys with a slight vertical gradient and glossy black keys; pressed
// keys sit lower and darker. A white key's frames carry the shade its neighbours cast on it: the
// black key below it (shorter when that key is pressed) and, while it is pressed itself, the edge
// of the white key below it when that one is up. Where a black key lies over a white key the white
// key's picture is left transparent.
class KeyboardArt
{
public:
    static juce::Image draw(const resources::BitmapInfo& info);

    // How far the black key below a white key reaches into it, in pixels; 0 for C, F and top C.
    static int notchWidth(int bitmapId);

private:
    struct Shade
    {
        bool pressed;
        bool blackBelowPressed;
        bool whiteBelowPressed;
    };

    static Shade shadeOf(int kind, int frame);
    static void whiteKey(juce::Graphics& g, juce::Rectangle<float> area, int notch, const Shade& shade);
    static void blackKey(juce::Graphics& g, juce::Rectangle<float> area, bool pressed);
};
