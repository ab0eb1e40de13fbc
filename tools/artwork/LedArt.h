#pragma once

#include "resources/BitmapInfo.h"

#include <juce_graphics/juce_graphics.h>

// The two-digit program display: red seven-segment digits in a dark window, unlit segments
// faintly shown. Each strip is one digit position: picture 0 dark, pictures 1..10 the digits 0..9,
// picture 11 only the bottom segment. The left strip carries the window's left edge, the right
// strip its right edge.
class LedArt
{
public:
    static constexpr int kPictures = 12;

    static juce::Image draw(const resources::BitmapInfo& info);

    // Segment bits a..g (bit 0 = top, then clockwise, bit 6 = middle) of a picture.
    static int segmentsOf(int picture);

private:
    static void digit(juce::Graphics& g, juce::Rectangle<float> box, int segments);
};
