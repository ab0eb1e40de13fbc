#pragma once

#include "resources/BitmapInfo.h"

#include <juce_graphics/juce_graphics.h>

// Knob strips: a black cap with a soft highlight on a metal skirt, a white pointer and a small
// shadow; frame f points at the angle of value f / (frames - 1). The wheels are rubber cylinders in
// a slot whose ridges and marker turn with the value.
class KnobArt
{
public:
    // The pointer's travel, measured clockwise on screen from straight down: the same law the
    // knob uses to turn a pointer position into a value.
    static constexpr float kStartAngle = 0.5233333f;
    static constexpr float kEndAngle = 5.7566667f;

    static juce::Image draw(const resources::BitmapInfo& info);

private:
    struct Style
    {
        juce::Colour skirtLight;
        juce::Colour skirtDark;
        float capRatio;
        juce::Colour matte;
    };

    static Style styleFor(int id);
    static void knob(juce::Graphics& g, juce::Rectangle<float> area, float angle, const Style& style);
    static void wheel(juce::Graphics& g, juce::Rectangle<float> area, float value, bool centreDetent);
};
