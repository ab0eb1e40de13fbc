#include "gui/editor/VSPanel.h"

#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"

VSPanel::VSPanel(VanthorInterface* model, VanthorGuiInterface* looks, int x0, int y0, bool /*hybrid*/)
    : APanel(model, looks)
{
    setBounds(x0, y0, 0, 0);
}

VSPanel::~VSPanel() = default;

void VSPanel::showEffectTab()
{
}
