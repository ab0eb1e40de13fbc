/*
 * Turns pointer and key actions into XTest requests on the HostWindow's own connection. The
 * constructor asks once whether XTest is there, and without it each action returns without doing
 * anything. The HostWindow is held by reference and must outlive this object.
 */
#include "tools/editorhost/PointerDriver.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace editorhost
{

PointerDriver::PointerDriver(const HostWindow& window) : window(window)
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    available = window.getDisplay() != nullptr
                && XTestQueryExtension(window.getDisplay(), &eventBase, &errorBase, &major, &minor);
}

void PointerDriver::moveTo(juce::Point<int> point)
{
    if (!available)
        return;
    // Translated anew for each move, since XTest wants root coordinates and the window may have
    // been moved.
    const juce::Point<int> screen = window.toScreen(point);
    Display* display = window.getDisplay();
    XTestFakeMotionEvent(display, DefaultScreen(display), screen.x, screen.y, CurrentTime);
    XSync(display, False);
}

void PointerDriver::setButton(MouseButton button, bool down)
{
    if (!available)
        return;
    // The enum's values are the X button numbers. The last argument is a delay in milliseconds;
    // CurrentTime is 0, so the event is made at once.
    XTestFakeButtonEvent(window.getDisplay(), (unsigned)button, down ? True : False, CurrentTime);
    XSync(window.getDisplay(), False);
}

void PointerDriver::setModifiers(const Modifiers& modifiers, bool down)
{
    if (modifiers.shift)
        setKey(XK_Shift_L, down);
    if (modifiers.control)
        setKey(XK_Control_L, down);
    if (modifiers.alt)
        setKey(XK_Alt_L, down);
}

void PointerDriver::typeKey(unsigned long keySymbol)
{
    if (!available)
        return;
    Display* display = window.getDisplay();
    const KeyCode key = XKeysymToKeycode(display, keySymbol);
    if (key == 0)
        return;
    // Compares with the key's unshifted symbol: XK_A sits on the key whose first symbol is XK_a,
    // so it needs Shift, while XK_a does not.
    const bool shifted = XkbKeycodeToKeysym(display, key, 0, 0) != keySymbol;
    if (shifted)
        setKey(XK_Shift_L, true);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    if (shifted)
        setKey(XK_Shift_L, false);
    XSync(display, False);
}

void PointerDriver::setKey(unsigned long keySymbol, bool down)
{
    if (!available)
        return;
    // A symbol that no key carries gives 0, and the call does nothing.
    const KeyCode key = XKeysymToKeycode(window.getDisplay(), keySymbol);
    if (key == 0)
        return;
    XTestFakeKeyEvent(window.getDisplay(), key, down ? True : False, CurrentTime);
    XSync(window.getDisplay(), False);
}

} // namespace editorhost
