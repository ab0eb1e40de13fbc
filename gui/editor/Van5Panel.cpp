#include "gui/editor/Van5Panel.h"

#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"

Van5Panel::Van5Panel(VanthorInterface* model, VanthorGuiInterface* looks, int x0, int y0) : APanel(model, looks)
{
    setBounds(x0, y0, 0, 0);
}

Van5Panel::~Van5Panel() = default;

void Van5Panel::setProgrammerEnabled(bool enabled)
{
    programsEnabled = enabled;
}
