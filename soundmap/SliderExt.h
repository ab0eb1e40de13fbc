#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A slider whose value box shows two decimals with '.' as the point, whatever the locale.
class SliderExt : public juce::Slider
{
public:
    using juce::Slider::Slider;

    juce::String getTextFromValue(double value) override;
};
