#pragma once

#include "resources/BitmapInfo.h"

#include <juce_graphics/juce_graphics.h>

// Switches and push buttons of the panels. On/off switches show "on" in their first frame;
// three-position switches show their states in order; push buttons show released, then pressed;
// the program buttons show their lamp lit and dark, released and pressed.
class SwitchArt
{
public:
    static juce::Image draw(const resources::BitmapInfo& info);

private:
    static juce::Image squareSwitch(const resources::BitmapInfo& info);
    static juce::Image programButton(const resources::BitmapInfo& info);
    static juce::Image routingSwitch(const resources::BitmapInfo& info);
    static juce::Image lever(const resources::BitmapInfo& info);
    static juce::Image pill(const resources::BitmapInfo& info);
    static juce::Image smallButton(const resources::BitmapInfo& info);
    static juce::Image miniSlider(const resources::BitmapInfo& info);
    static juce::Image pushButton(const resources::BitmapInfo& info);
    static juce::Image tabButton(const resources::BitmapInfo& info);
    static juce::Image pageButton(const resources::BitmapInfo& info);
    static juce::Image cycleButton(const resources::BitmapInfo& info);
    static juce::Image preferenceSwitch(const resources::BitmapInfo& info);
};
