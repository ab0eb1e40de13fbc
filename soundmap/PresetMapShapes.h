#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The instrument shapes and colours of the sound map, shared by every map button: six shapes in a
// 16 x 16 box (circle, square, triangle down, triangle up, diamond, bar), taken by type modulo 6,
// and for each of the twelve instrument types a base colour and a brighter centre colour, both
// with alpha 0.7.
class PresetMapShapes
{
public:
    static constexpr int kShapeCount = 6;
    static constexpr float kBoxSize = 16.0f;

    // The process-wide shapes, built on the first call and kept until the process ends.
    static const std::array<juce::Path, kShapeCount>& buildPresetMapShapes();

    // The shape of an instrument type; a negative type wraps like a positive one.
    static const juce::Path& getShape(int type);

    // The colours of an instrument type; a type outside 0..11 takes those of type 0.
    static juce::Colour getBaseColour(int type);
    static juce::Colour getCentreColour(int type);
};
