#pragma once

#include <juce_graphics/juce_graphics.h>

// Text of the pictures, set in Liberation Sans (DejaVu Sans where it is missing) loaded from the
// Debian font files, so every machine draws the same pixels. Every label is at least 9 points
// high, fits its area and contrasts at least 4.5:1 with the colour behind it; a label that breaks
// a rule stops the generator.
class ArtText
{
public:
    static constexpr float kMinPoints = 9.0f;
    static constexpr double kMinContrast = 4.5;

    static juce::Font font(float points, bool bold);

    // Draws text in the area; background is the colour the text is read against.
    static void draw(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float points,
                     bool bold, juce::Colour colour, juce::Colour background,
                     juce::Justification justification = juce::Justification::centred, float tracking = 0.0f,
                     float horizontalScale = 1.0f);

    // Contrast ratio of two colours by their relative luminance, 1 to 21.
    static double contrast(juce::Colour a, juce::Colour b);
};
