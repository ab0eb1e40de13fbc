#pragma once

#include <juce_graphics/juce_graphics.h>

// The faces that buttons, switches and toolbar controls share: raised square buttons that sink
// when pressed, flat toolbar faces, LED dots and small arrows.
class ButtonFace
{
public:
    struct Colours
    {
        juce::Colour top;
        juce::Colour bottom;
    };

    static inline const Colours kDark{juce::Colour(0xff4b4d52), juce::Colour(0xff2c2e32)};
    static inline const Colours kLight{juce::Colour(0xffaeb0b4), juce::Colour(0xff7c7e83)};
    static inline const Colours kSlate{juce::Colour(0xff4a525e), juce::Colour(0xff2a3038)};

    // A raised rounded button filling the area; a pressed one sits a pixel lower, darker and
    // without its highlight. Returns the face's area.
    static juce::Rectangle<float> raised(juce::Graphics& g, juce::Rectangle<float> area, const Colours& colours,
                                         bool pressed, float corner = 2.0f);

    // The colour in the middle of a raised face, which its label is read against.
    static juce::Colour middle(const Colours& colours, bool pressed);

    // A flat toolbar face; a pressed one is dark and shadowed along its top.
    static juce::Rectangle<float> flat(juce::Graphics& g, juce::Rectangle<float> area, bool pressed);

    // A round LED: red and glowing when lit, dark red otherwise.
    static void led(juce::Graphics& g, juce::Point<float> centre, float radius, bool lit);

    // A filled triangle pointing down (or up) centred in the area.
    static void arrow(juce::Graphics& g, juce::Rectangle<float> area, float width, bool down, juce::Colour colour);
};
