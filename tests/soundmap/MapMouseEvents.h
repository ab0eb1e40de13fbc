#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A mouse event at a point of a component, as JUCE would deliver it to that component.
inline juce::MouseEvent mouseEventAt(juce::Component& component, float x, float y,
                                     juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y}, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &component, &component, now, {x, y}, now, 1, false);
}
