#pragma once

#include "resources/BitmapInfo.h"

#include <juce_graphics/juce_graphics.h>

// The vector joystick: each of the 61 frames shows the mix diamond, with its faint grid and the
// oscillator letters A (left), B (top), C (right) and D (bottom), and the handle at one of the
// diamond's grid points, in the order the joystick picks its pictures.
class JoystickArt
{
public:
    static juce::Image draw(const resources::BitmapInfo& info);

    // Centre of the handle of a picture, in frame pixels.
    static juce::Point<float> handleCentre(int picture);

    static constexpr float kMargin = 9.0f;

private:
    static void diamond(juce::Graphics& g, juce::Rectangle<float> area);
};
