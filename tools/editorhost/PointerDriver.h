#pragma once

#include "tools/editorhost/HostWindow.h"

namespace editorhost
{

enum class MouseButton
{
    left = 1,
    middle = 2,
    right = 3,
};

// Modifier keys held through a click or a drag.
struct Modifiers
{
    bool shift = false;
    bool control = false;
    bool alt = false;
};

// Real input events for the host window, made by the display server itself (the XTest
// extension), so they reach whichever window lies under the pointer as a user's would.
// Points are in the host window's coordinates. Every call returns once the server has made the
// events; the client that owns the window under the pointer still has to read them.
class PointerDriver
{
public:
    explicit PointerDriver(const HostWindow& window);

    // False when the display has no XTest extension.
    bool isAvailable() const { return available; }

    void moveTo(juce::Point<int> point);
    void setButton(MouseButton button, bool down);
    void setModifiers(const Modifiers& modifiers, bool down);
    // Presses and releases the key of an X key symbol, with Shift held when the symbol needs it;
    // the keys go to the window that has the keyboard focus.
    void typeKey(unsigned long keySymbol);

private:
    void setKey(unsigned long keySymbol, bool down);

    const HostWindow& window;
    bool available = false;
};

} // namespace editorhost
