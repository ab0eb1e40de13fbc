#pragma once

#include "tools/editorhost/HostWindow.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace editorhost
{

// What the display server reports as drawn in the host window, the editor's windows inside it
// included (the DAMAGE extension), on a connection of its own: the parts of the window that a
// plug-in's editor really redrew, whatever toolkit it draws with.
class WindowDamage
{
public:
    // Starts recording the window's damage; the window must have been shown.
    explicit WindowDamage(const HostWindow& window);
    ~WindowDamage();

    WindowDamage(const WindowDamage&) = delete;
    WindowDamage& operator=(const WindowDamage&) = delete;

    // False when the display has no DAMAGE extension.
    bool isAvailable() const { return damage != 0; }

    // The rectangles drawn since the last call (or since recording started), in the window's
    // coordinates, as the server has them once every request it received before has been done.
    std::vector<juce::Rectangle<int>> take();

    // The number of pixels the rectangles cover, counting overlaps once per rectangle.
    static long long areaOf(const std::vector<juce::Rectangle<int>>& rectangles);

private:
    _XDisplay* display = nullptr;
    unsigned long damage = 0; // an X resource id
    int eventBase = 0;
};

} // namespace editorhost
