#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Writes a component's bounds the way JUCE keeps them and does nothing else: no moved or resized
// callbacks, no component-listener or accessibility notifications, no repaints and no fake mouse
// move, all of which Component::setBounds makes. The map moves a thousand buttons at a zoom step
// this way and repaints itself once; whoever watches a component resized this way is told by the
// caller.
class QuietBounds
{
public:
    static void set(juce::Component& component, juce::Rectangle<int> bounds);
};
