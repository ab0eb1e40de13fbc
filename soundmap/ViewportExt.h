#pragma once

#include "soundmap/ViewportListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace juce
{

// A viewport that tells its listeners when its viewed component changes and when the visible
// area moves. JUCE sets the new component and then updates the visible area, so a listener
// learns of the component first. Listeners are told from the last added to the first and are
// not owned; the last visible area is JUCE's getViewArea().
class ViewportExt : public Viewport
{
public:
    using Viewport::Viewport;

    // Appends the listener unless it is already there.
    void addListener(ViewportListener* listener);
    // Removes the listener when it is there.
    void removeListener(ViewportListener* listener);

    // Takes up the size of the viewed component after it was set without JUCE's notifications,
    // which would have told every other watcher of the component as well.
    void takeUpViewedComponentSize();

    void viewedComponentChanged(Component* newComponent) override;
    void visibleAreaChanged(const Rectangle<int>& newVisibleArea) override;

private:
    template <typename Call>
    void callListeners(Call call);

    // Made on the first addListener.
    std::unique_ptr<std::vector<ViewportListener*>> listeners;
};

} // namespace juce
