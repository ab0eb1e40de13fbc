#pragma once

#include "gui/editor/LayoutBox.h"

// Where the background picture puts a control's label: centred under it, centred over it, or
// nowhere (the control explains itself or shares a label with its neighbour).
enum class LabelPlace
{
    below,
    above,
    none
};

// A framed group of controls on a background picture, with its title on the frame's top edge;
// a title of nullptr draws the frame alone.
struct PanelSection
{
    LayoutBox box;
    const char* title;
};
