#pragma once

#include <string>
#include <vector>

class APanel;
class GuiInterface;

// The children of a panel as text, one line each in child order:
//   "<class> <parameters> <x>,<y>,<w>,<h> <look>"
// with the parameters the registry binds to the child joined by '/' ("-" for none), the
// rectangle in the coordinates of the tree's root, and the look as "knob 3", "switch 0",
// "button 2", "list 7" or "style 0" by its index in the registry's tables ("-" for a child
// without a table look). With depth > 1 the children of child panels follow their panel,
// indented by two blanks per level.
std::vector<std::string> dumpTree(APanel& panel, GuiInterface& looks, int depth = 1);
