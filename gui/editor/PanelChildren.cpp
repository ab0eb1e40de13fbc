/*
 * Takes each child out of a panel before deleting it, working from a copy of the list so that
 * removal cannot disturb the loop.
 */
#include "gui/editor/PanelChildren.h"

#include "gui/framework/APanel.h"

#include <vector>

void PanelChildren::deleteAll(APanel& panel)
{
    const std::vector<AComponent*> list = panel.getChildren();
    for (AComponent* child : list)
    {
        panel.removeChild(child);
        delete child;
    }
}
