#pragma once

#include "resources/BitmapInfo.h"

#include <juce_graphics/juce_graphics.h>

// The MIDI-learn window and its controls: the window with its title bar, the range sliders'
// track and handle, the forget, NRPN and close buttons (released or unchecked first) and the
// field behind the controller choices.
class LearnArt
{
public:
    static juce::Image draw(const resources::BitmapInfo& info);

    // The window's body, also behind the sliders' tracks.
    static inline const juce::Colour kBody{0xff25272b};

private:
    static juce::Image window(const resources::BitmapInfo& info);
    static juce::Image sliderHandle(const resources::BitmapInfo& info);
    static juce::Image sliderTrack(const resources::BitmapInfo& info);
    static juce::Image forgetButton(const resources::BitmapInfo& info);
    static juce::Image checkBox(const resources::BitmapInfo& info);
    static juce::Image closeButton(const resources::BitmapInfo& info);
    static juce::Image choiceField(const resources::BitmapInfo& info);
};
