#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the sound map browser's widgets: a dark theme of two opaque colours. Installed as
// JUCE's default look and feel for the whole process.
class CMapLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CMapLookAndFeel();

    static const juce::Colour kBackground;
    static const juce::Colour kForeground;
};
