#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

// Told by a ViewportExt when its viewed component changes and when the part of it that shows
// moves or resizes. Both do nothing unless overridden.
class ViewportListener
{
public:
    virtual ~ViewportListener() = default;

    virtual void viewedComponentChanged(Viewport* /*viewport*/, Component* /*newComponent*/) {}
    virtual void visibleAreaChanged(Viewport* /*viewport*/, int /*x*/, int /*y*/, int /*w*/, int /*h*/) {}
};

} // namespace juce
