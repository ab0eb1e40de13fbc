#pragma once

#include "resources/BitmapInfo.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Pictures are drawn frame by frame into images of their table size. Keyed pictures are drawn
// with transparency first and then flattened: the uncovered pixels become the key colour and the
// soft edges are blended against the colour of the panel the picture sits on, so no green fringe
// shows around them.
class ArtCanvas
{
public:
    using FramePainter = std::function<void(juce::Graphics&, int frame, juce::Rectangle<float> area)>;

    // A clear image with an alpha channel, or an opaque one filled with the given colour.
    static juce::Image transparent(const resources::BitmapInfo& info);
    static juce::Image opaque(const resources::BitmapInfo& info, juce::Colour fill);

    // Calls paint once per frame with the graphics origin at the frame's top-left corner and
    // drawing clipped to the frame.
    static void eachFrame(juce::Image& image, const resources::BitmapInfo& info, const FramePainter& paint);

    // Turns a transparent drawing into a keyed picture.
    static juce::Image keyed(const juce::Image& drawing, juce::Colour matte);

    // Pixels covered less than this (of 255) count as uncovered in a keyed picture.
    static constexpr int kKeyCoverage = 48;
};
