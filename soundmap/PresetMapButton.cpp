/*
 * Draws a preset's instrument shape as a button, with shape and colours taken from
 * PresetMapShapes. The constructors and setType hand the shape to the base class, but paintButton
 * looks everything up again through getEffectiveType, so a record's type is read at each paint.
 * The record is held by pointer only and must outlive the button.
 */
#include "soundmap/PresetMapButton.h"

#include "soundmap/PresetMapRecord.h"
#include "soundmap/PresetMapShapes.h"

#include <algorithm>

namespace
{

constexpr float kMaxOutline = 2.0f;
constexpr float kOutlinePerPixel = 0.125f;
constexpr float kPressInset = 1.5f;
// Ends the gradient outside the button: at 16 x 16 its radius is about 13.6 pixels, while a corner
// lies 11.3 from the centre.
constexpr float kGradientReach = 1.1f;
const juce::Colour kButtonOutline(76, 76, 76);
const juce::Colour kHighlightOutline(255, 0, 0);

} // namespace

PresetMapButton::PresetMapButton(const PresetMapRecord* record, int type)
    : juce::ShapeButton({}, juce::Colours::black, juce::Colours::black, juce::Colours::black),
      record(record), type(type)
{
    setSize(kSize, kSize);
    if (record != nullptr)
        setTooltip(record->name);
    setShape(PresetMapShapes::getShape(getEffectiveType()), false, true, false);
}

PresetMapButton::PresetMapButton(const juce::String& componentName) : PresetMapButton(nullptr, 0)
{
    setName(componentName);
}

int PresetMapButton::getEffectiveType() const
{
    return record != nullptr ? record->type : type;
}

void PresetMapButton::setType(int newType)
{
    type = newType;
    setShape(PresetMapShapes::getShape(getEffectiveType()), false, true, false);
}

void PresetMapButton::paintButton(juce::Graphics& g, bool over, bool down)
{
    if (!isEnabled())
        over = down = false;

    const float w = (float)getWidth();
    const float h = (float)getHeight();
    const int effectiveType = getEffectiveType();

    // A button without area draws nothing.
    const float thickness = std::min(w * kOutlinePerPixel, kMaxOutline);
    // Half the stroke falls outside the path, hence the half thickness. At 16 pixels wide the
    // thickness is 2, so the inset is 1 and the box 13 wide, or 2.5 and 11.5 while pressed. The
    // box's far edge stays at 14 either way.
    const float inset = thickness * 0.5f + (down ? kPressInset : 0.0f);
    const float boxWidth = w - inset - thickness;
    const float boxHeight = h - inset - thickness;
    if (boxWidth <= 0.0f || boxHeight <= 0.0f)
        return;

    if (over)
        g.setColour(juce::Colours::white);
    else
        g.setGradientFill(juce::ColourGradient(PresetMapShapes::getCentreColour(effectiveType), w * 0.5f, h * 0.5f,
                                               PresetMapShapes::getBaseColour(effectiveType), w * kGradientReach,
                                               h * kGradientReach, true));

    const juce::Path& shape = PresetMapShapes::getShape(effectiveType);
    const juce::AffineTransform fit = shape.getTransformToScaleToFit(inset, inset, boxWidth, boxHeight, true);
    g.fillPath(shape, fit);

    g.setColour(getToggleState() ? kHighlightOutline : kButtonOutline);
    g.strokePath(shape, juce::PathStrokeType(thickness, juce::PathStrokeType::beveled, juce::PathStrokeType::butt), fit);
}
