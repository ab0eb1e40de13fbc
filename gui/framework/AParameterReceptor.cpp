/*
 * Takes a dying receptor out of each registry that still lists it.
 */
#include "gui/framework/AParameterReceptor.h"

#include "gui/framework/GuiInterface.h"

AParameterReceptor::~AParameterReceptor()
{
    // The loop runs over a copy, so it stays valid if forgetReceptor edits registries.
    const std::vector<GuiInterface*> held = registries;
    for (GuiInterface* registry : held)
        registry->forgetReceptor(this);
}
