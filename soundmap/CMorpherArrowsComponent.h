#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The overlay that shows a morph gesture while the button is held: a red arrow from every source
// to the pointer and a green one from the press point to the pointer. It covers its owner and
// lets the mouse through.
class CMorpherArrowsComponent : public juce::Component
{
public:
    static constexpr int kSourceCount = 4;
    using SourcePoints = std::array<juce::Point<float>, kSourceCount>;

    // Becomes a hidden child of the owner, on top of the children added before it, and draws
    // from the given source points (owned by the caller, read at every paint).
    void attach(juce::Component* newOwner, const SourcePoints* newPoints);

    // Shows the overlay over the whole owner; bit k of the mask marks slot k as a source.
    void show(juce::Point<float> point, int mask);
    void moveTo(juce::Point<float> point);

    void paint(juce::Graphics& g) override;

    // The arrow of a morph: its head points at the middle of the segment, and a plain line goes
    // on from there to the end.
    static void drawMorphArrow(juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float thickness);

    int getSourceMask() const { return sourceMask; }
    juce::Point<float> getPressPoint() const { return pressPoint; }
    juce::Point<float> getCurrentPoint() const { return currentPoint; }

private:
    juce::Component* owner = nullptr;
    const SourcePoints* points = nullptr;
    juce::Point<float> pressPoint;
    juce::Point<float> currentPoint;
    int sourceMask = 0;
};
