/*
 * Keeps a list of listener pointers and passes two of JUCE's viewport callbacks on to it. Both
 * overrides go through callListeners, which walks a copy of the list, so listeners may come and go
 * during a round; one added then is first told in the next round.
 */
#include "soundmap/ViewportExt.h"

#include <algorithm>

namespace juce
{

void ViewportExt::addListener(ViewportListener* listener)
{
    if (listeners == nullptr)
        listeners = std::make_unique<std::vector<ViewportListener*>>();
    if (std::find(listeners->begin(), listeners->end(), listener) == listeners->end())
        listeners->push_back(listener);
}

void ViewportExt::removeListener(ViewportListener* listener)
{
    if (listeners != nullptr)
        listeners->erase(std::remove(listeners->begin(), listeners->end(), listener), listeners->end());
}

void ViewportExt::takeUpViewedComponentSize()
{
    // Calls the base handler directly, as if the component had just reported a resize. JUCE then
    // works out the visible area again, and visibleAreaChanged follows if it differs.
    if (Component* viewed = getViewedComponent())
        Viewport::componentMovedOrResized(*viewed, false, true);
}

template <typename Call>
void ViewportExt::callListeners(Call call)
{
    if (listeners == nullptr)
        return;
    // A listener may leave the list while it is told: each one still in the list is told once,
    // from the last added to the first.
    const std::vector<ViewportListener*> order(listeners->rbegin(), listeners->rend());
    // Looking in the live list at each step matters because a listener that has left may already
    // be destroyed.
    for (ViewportListener* listener : order)
        if (std::find(listeners->begin(), listeners->end(), listener) != listeners->end())
            call(*listener);
}

void ViewportExt::viewedComponentChanged(Component* newComponent)
{
    callListeners([this, newComponent](ViewportListener& listener) { listener.viewedComponentChanged(this, newComponent); });
}

void ViewportExt::visibleAreaChanged(const Rectangle<int>& area)
{
    callListeners([this, &area](ViewportListener& listener) {
        listener.visibleAreaChanged(this, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    });
}

} // namespace juce
