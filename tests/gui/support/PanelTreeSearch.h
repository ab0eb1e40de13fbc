#pragma once

#include "gui/framework/AKnob.h"
#include "gui/framework/APanel.h"

#include <juce_graphics/juce_graphics.h>

// Finding controls in an editor's panel tree, for the tests and the editor benchmark.

// The knob of a parameter in a panel tree, or null.
inline AKnob* knobOf(AComponent* component, int parameter)
{
    if (auto* knob = dynamic_cast<AKnob*>(component); knob != nullptr && knob->getCurrentParameter() == parameter)
        return knob;
    if (auto* panel = dynamic_cast<APanel*>(component))
        for (AComponent* child : panel->getChildren())
            if (AKnob* knob = knobOf(child, parameter))
                return knob;
    return nullptr;
}

// Where the component is drawn in the host window.
inline juce::Rectangle<int> windowRectOf(AComponent& component)
{
    return {component.getAbsoluteX(true), component.getAbsoluteY(true), component.getWidth(), component.getHeight()};
}
