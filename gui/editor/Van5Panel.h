#pragma once

#include "gui/framework/APanel.h"

class VanthorGuiInterface;
class VanthorInterface;

// The classic layout: oscillators, filter, envelopes, the program selector and its buttons.
// Positions are main-panel pixels; (x0, y0) is where the main panel puts this panel.
class Van5Panel : public APanel
{
public:
    Van5Panel(VanthorInterface* model, VanthorGuiInterface* looks, int x0, int y0);
    ~Van5Panel() override;

    // The program selector and buttons work only while the classic mode is shown.
    void setProgrammerEnabled(bool enabled);

private:
    bool programsEnabled = true;
};
