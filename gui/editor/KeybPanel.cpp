#include "gui/editor/KeybPanel.h"

#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"

KeybPanel::KeybPanel(VanthorInterface* model, VanthorGuiInterface* looks, int x0, int y0) : APanel(model, looks)
{
    setBounds(x0, y0, 0, 0);
}

KeybPanel::~KeybPanel() = default;
