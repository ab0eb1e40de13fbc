#pragma once

#include "gui/editor/LayoutBox.h"

// Where the background picture puts a control's label: centred under it, before it on its left,
// or nowhere (the control shows its own text, or a neighbour's label names it).
enum class LabelPlace
{
    below,
    left,
    none
};

// A framed group of controls on a background picture, with its title on the frame's top edge;
// a title of nullptr draws the frame alone.
struct PanelSection
{
    LayoutBox box;
    const char* title;
};
