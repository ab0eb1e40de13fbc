#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the sound map browser's widgets: a dark theme of two opaque colours, square tick
// boxes and flat table headers. Installed as JUCE's default look and feel for the whole process.
class CMapLookAndFeel : public juce::LookAndFeel_V1
{
public:
    static constexpr int kScrollbarWidth = 14;

    CMapLookAndFeel();

    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool over, bool down) override;
    int getDefaultScrollbarWidth() override;
    void drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& header) override;
    void drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& name,
                               int columnId, int width, int height, bool over, bool down, int flags) override;
    void drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked,
                     bool enabled, bool over, bool down) override;

    // The tick box of a toggle button of that height: side min(height - 12, 15) at x 4, centred.
    static juce::Rectangle<int> tickBoxBounds(int height);

    static const juce::Colour kBackground;
    static const juce::Colour kForeground;
};
