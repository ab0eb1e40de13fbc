/*
 * Supplies the outline and the two colours a map button is painted with. The shapes are built
 * together on first use and then handed out by reference. Shape and colour treat the type
 * differently: the shape index wraps, while a colour index out of range falls back to 0, so type
 * -1 gives the bar in the colours of type 0.
 */
#include "soundmap/PresetMapShapes.h"

#include "platform/os/LastingObject.h"
#include "soundmap/PresetMapRecord.h"

namespace
{

constexpr float kAlpha = 0.7f;

struct ShapeRgb
{
    std::uint8_t r, g, b;
};

// Brighter forms of the instrument palette, lighting the middle of every shape.
constexpr ShapeRgb kCentreColours[PresetMapRecord::kTypeCount] = {
    {50, 50, 50}, {0, 255, 0},   {0, 0, 255},   {255, 0, 0},   {0, 255, 255}, {0, 255, 128},
    {0, 128, 255}, {255, 255, 0}, {255, 128, 0}, {128, 255, 0}, {25, 0, 255},  {25, 0, 128},
};

int wrapIndex(int value, int count)
{
    // The remainder of a negative value is negative in C++, so the count is added and the
    // remainder taken again: with 6 shapes, -1 becomes 5, and -6 becomes 0 rather than 6.
    return ((value % count) + count) % count;
}

juce::Path polygon(std::initializer_list<juce::Point<float>> corners)
{
    juce::Path path;
    bool first = true;
    for (const auto& corner : corners)
    {
        // The first corner must open the sub-path, since a line added to an empty path would start
        // from the origin.
        if (first)
            path.startNewSubPath(corner);
        else
            path.lineTo(corner);
        first = false;
    }
    path.closeSubPath();
    return path;
}

std::array<juce::Path, PresetMapShapes::kShapeCount> makeShapes()
{
    constexpr float s = PresetMapShapes::kBoxSize;
    std::array<juce::Path, PresetMapShapes::kShapeCount> shapes;
    shapes[0].addEllipse(0.0f, 0.0f, s, s);
    shapes[1].addRectangle(0.0f, 0.0f, s, s);
    shapes[2] = polygon({{0.0f, 0.0f}, {s, 0.0f}, {s / 2, s}});
    shapes[3] = polygon({{0.0f, s}, {s, s}, {s / 2, 0.0f}});
    shapes[4] = polygon({{s / 2, 0.0f}, {s, s / 2}, {s / 2, s}, {0.0f, s / 2}});
    // The bar spans 5 to 11 in height, which centres it in the 16-unit box.
    shapes[5].addRectangle(0.0f, 5.0f, s, 6.0f);
    return shapes;
}

int colourIndex(int type)
{
    return type >= 0 && type < PresetMapRecord::kTypeCount ? type : 0;
}

} // namespace

const std::array<juce::Path, PresetMapShapes::kShapeCount>& PresetMapShapes::buildPresetMapShapes()
{
    using Shapes = std::array<juce::Path, kShapeCount>;
    static const os::LastingObject<const Shapes> shapes(new Shapes(makeShapes()));
    return *shapes;
}

const juce::Path& PresetMapShapes::getShape(int type)
{
    return buildPresetMapShapes()[(std::size_t)wrapIndex(type, kShapeCount)];
}

juce::Colour PresetMapShapes::getBaseColour(int type)
{
    return PresetMapRecord::getTypeColour(colourIndex(type)).withAlpha(kAlpha);
}

juce::Colour PresetMapShapes::getCentreColour(int type)
{
    const ShapeRgb& rgb = kCentreColours[colourIndex(type)];
    return juce::Colour(rgb.r, rgb.g, rgb.b).withAlpha(kAlpha);
}
