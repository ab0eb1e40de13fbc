#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// The controls of the mode panels drawn on a layout's background, as the panels at rest draw
// them with the values a new program starts with: knobs, switches, buttons, value boxes and
// choices with their texts, the joystick, the envelope pictures, the matrix page and the program
// display. Positions come from the layout tables, sizes and pictures from the look tables, and
// everything is drawn with the editor's own drawing layer, so a control looks the same here as on
// its panel. The transition frames show these where no panel covers them.
class ControlsArt
{
public:
    // The picture of an id as the table draws it.
    using Pictures = std::function<const juce::Image&(int id)>;

    // The background (1010 x 660) with the controls of the mode's panels: 0 Van5, 1 VS, 2 Hybrid.
    static juce::Image dress(const juce::Image& background, int mode, const Pictures& pictures);
};
