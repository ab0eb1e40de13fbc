/*
 * Keeps a map of owned panels, of which only the selected one is a child of this panel. Adding a
 * tab does not show it; selectTab swaps the child.
 */
#include "gui/framework/ATabbedPanel.h"

ATabbedPanel::ATabbedPanel(InstrumentInterface* model, GuiInterface* looks) : APanel(model, looks)
{
}

ATabbedPanel::~ATabbedPanel()
{
    // The shown tab leaves the children first, so deleteAll does not meet a panel that the loop
    // has already deleted.
    if (currentTab != nullptr)
        removeChild(currentTab);
    for (auto& [id, panel] : tabs)
        delete panel;
    deleteAll();
}

void ATabbedPanel::addTab(APanel* panel, int id)
{
    // A new id starts as a null slot. Adding the same panel again under its id deletes nothing and
    // only resizes it.
    APanel*& slot = tabs[id];
    if (slot != nullptr && slot != panel)
    {
        // The replaced panel is ours to delete; it leaves the screen first when it shows.
        if (slot == currentTab)
        {
            removeChild(currentTab);
            currentTab = nullptr;
        }
        delete slot;
    }
    slot = panel;
    if (panel != nullptr)
        panel->setBounds(0, 0, width, height);
}

void ATabbedPanel::selectTab(int id)
{
    const auto found = tabs.find(id);
    if (found == tabs.end() || found->second == nullptr || found->second == currentTab)
        return;
    if (currentTab != nullptr)
        removeChild(currentTab);
    currentTab = found->second;
    add(currentTab);
}
