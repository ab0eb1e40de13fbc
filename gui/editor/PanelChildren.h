#pragma once

class APanel;

// The children a page created, taken out of it and deleted when the page goes.
struct PanelChildren
{
    static void deleteAll(APanel& panel);
};
