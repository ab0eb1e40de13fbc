/*
 * Keeps one X11 connection for the object's lifetime and at most one window on it. The id in
 * viewPort.window doubles as the open flag, with 0 for none. If connecting failed, display stays
 * null and the methods do nothing.
 */
#include "tools/pthost/HostDisplay.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace
{

Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}

} // namespace

HostDisplay::HostDisplay()
{
    Display* connection = XOpenDisplay(nullptr);
    if (connection == nullptr)
        return;
    display = connection;
}

HostDisplay::~HostDisplay()
{
    if (display == nullptr)
        return;
    // The window goes first, because destroying it still needs the connection.
    closePlugInWindow();
    XCloseDisplay(asDisplay(display));
}

ptsdk::ViewPort* HostDisplay::openPlugInWindow(int width, int height)
{
    if (display == nullptr)
        return nullptr;
    closePlugInWindow();
    Display* connection = asDisplay(display);
    // X refuses a window 0 wide or high, so anything below 1 becomes 1.
    const Window window = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0,
                                              (unsigned)std::max(width, 1), (unsigned)std::max(height, 1), 0, 0, 0);
    XStoreName(connection, window, "Vanthor-V2 (Pro Tools harness)");
    XMapWindow(connection, window);
    // Waits for the server, so the window exists before its id is handed out.
    XSync(connection, False);
    viewPort.window = window;
    return &viewPort;
}

void HostDisplay::closePlugInWindow()
{
    if (display == nullptr || viewPort.window == 0)
        return;
    XDestroyWindow(asDisplay(display), (Window)viewPort.window);
    XSync(asDisplay(display), False);
    viewPort.window = 0;
}

void HostDisplay::sync()
{
    if (display != nullptr)
        XSync(asDisplay(display), False);
}
