#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the sound map browser's widgets and of the editor's alert windows: a dark theme of
// two opaque colours, square tick boxes, flat table headers, alert icons inside their window.
// Installed as JUCE's default look and feel for the whole process.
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

    // Alert windows: the icon sits whole inside the window, in the column the window keeps free
    // left of its text, level with the title and above the window's fields and buttons.
    void drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                      juce::TextLayout& textLayout) override;
    // The icon's square in an alert window whose text area is the one given: side 40 at most,
    // less where a field (with the label row above it) or a button reaches into the column.
    static juce::Rectangle<int> alertIconBounds(const juce::AlertWindow& alert, const juce::Rectangle<int>& textArea);
    // The face of the question and information icons, and of the warning icon.
    static const juce::Colour kAlertIconFace;
    static const juce::Colour kWarningIconFace;

    static const juce::Colour kBackground;
    static const juce::Colour kForeground;
};
