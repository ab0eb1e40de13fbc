#pragma once

#include <juce_graphics/juce_graphics.h>

struct _XDisplay;

namespace editorhost
{

struct WindowSize
{
    int width = 0;
    int height = 0;

    bool operator==(const WindowSize&) const = default;
};

// The host's top-level X11 window that a plug-in editor opens inside, on a display connection
// of its own (the display that DISPLAY names). Every call that changes the window returns once
// the server has done it, so a caller never waits on a guess.
class HostWindow
{
public:
    HostWindow();
    ~HostWindow();

    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // False when there is no display to open windows on.
    bool isConnected() const { return display != nullptr; }
    _XDisplay* getDisplay() const { return display; }

    // Creates the window on first use, gives it the size and maps it; returns once it is mapped.
    bool show(WindowSize size);
    // Returns once the server has the new size (or a window manager refused it).
    void resize(WindowSize size);
    // Destroys the window, and with it the windows inside it, as a host does that goes away with
    // its window; returns once the server has done it. The next show makes a new one.
    void destroy();

    // 0 until the window is first shown.
    unsigned long getId() const { return window; }

    // The size the server has for the window.
    WindowSize getSize() const;

    // The window's direct X children, as the server has them.
    int countChildren() const;

    // The window's pixels, its children's included, as an opaque ARGB image; a null image when
    // the window is not shown or not wholly on the screen. With overlays, what the screen shows
    // in the window's place: menus and tooltips open above it included.
    juce::Image grab(bool withOverlays = false) const;

    // A point of the window in the coordinates of the root window.
    juce::Point<int> toScreen(juce::Point<int> point) const;

    // Handles the window's pending events. False once the user has asked to close the window.
    bool handleEvents();

private:
    _XDisplay* display = nullptr;
    unsigned long window = 0; // X window ids and atoms are unsigned long
    unsigned long deleteWindowAtom = 0;
    bool closeRequested = false;
};

} // namespace editorhost
