#pragma once

#include "gui/editor/PanelControl.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The section frames, section titles and control labels of a mode layout, drawn from the layout
// table the panel builds from. Every label and title is checked against every control, label
// and title: an overlap, or a label outside its section, stops the generator.
class LayoutArt
{
public:
    struct Control
    {
        juce::Rectangle<int> bounds;
        const char* label;
        LabelPlace place;
        // The control shows black text of its own (a wave display or a choice): it sits on a
        // pale window.
        bool window;
    };

    struct Colours
    {
        juce::Colour line;
        juce::Colour title;
        juce::Colour label;
        juce::Colour (*behind)(int y);
    };

    static std::vector<Control> van5Controls();
    static std::vector<Control> vsControls(bool hybrid);

    static void draw(juce::Graphics& g, const std::vector<Control>& controls, const PanelSection* sections, int sectionCount,
                     const Colours& colours);

    static constexpr float kLabelPoints = 9.0f;
    // Labels are set slightly condensed, so the names of switches 28 pixels apart fit.
    static constexpr float kLabelScale = 0.86f;
    static constexpr int kLabelHeight = 9;
    static constexpr int kLabelGap = 2;
    static constexpr int kTitleHeight = 11;
    static constexpr int kTitleInset = 8;
    // The pale window reaches this far around its control.
    static constexpr int kWindowRim = 1;
};
