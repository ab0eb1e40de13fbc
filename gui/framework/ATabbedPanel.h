#pragma once

#include "gui/framework/APanel.h"

#include <map>

// A panel that shows exactly one of several registered panels, each filling it. The registered
// panels belong to the tabbed panel.
class ATabbedPanel : public APanel
{
public:
    ATabbedPanel(InstrumentInterface* model, GuiInterface* looks);
    ~ATabbedPanel() override;

    // Registers a panel under an id (replacing, and deleting, one registered there before) and
    // sizes it to the tabbed panel; it shows once its tab is selected.
    void addTab(APanel* panel, int id);
    // Shows the panel of id in place of the current one; an unknown id, or the current tab,
    // changes nothing.
    void selectTab(int id);
    APanel* getCurrentTab() const { return currentTab; }

private:
    std::map<int, APanel*> tabs;
    APanel* currentTab = nullptr;
};
