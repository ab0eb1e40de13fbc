#pragma once

// The window manager's protocol atoms that JUCE's X layer needs for every window it makes
// (WM_PROTOCOLS, WM_STATE, _NET_WM_STATE and the like). JUCE looks them up without making them,
// once, when it opens its display: a desktop's window manager has made them long before, but on a
// display server without one (Xvfb, a kiosk) they are missing, and JUCE's window set-up then names
// no atom in requests that the server refuses.
class ProtocolAtoms
{
public:
    // Makes the atoms on JUCE's display connection when JUCE found them missing, and has JUCE read
    // them again. False, and nothing done, when no display can be opened to show windows on.
    static bool make();
};
