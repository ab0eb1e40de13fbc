#pragma once

#include "gui/framework/APanel.h"

class VanthorGuiInterface;
class VanthorInterface;

// The vector layouts: the VS layout of the vector mode and the Hybrid layout of the upper half
// of the hybrid mode. Positions are main-panel pixels; (x0, y0) is where the main panel puts it.
class VSPanel : public APanel
{
public:
    VSPanel(VanthorInterface* model, VanthorGuiInterface* looks, int x0, int y0, bool hybrid);
    ~VSPanel() override;

    // Shows the effect settings page.
    void showEffectTab();
};
