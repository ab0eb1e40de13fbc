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
    for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                             "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                             "_NET_WM_STATE_FULLSCREEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                             "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_WINDOW_TYPE_NORMAL"})
        XInternAtom(connection, name, False);
    XSync(connection, False);
}

HostDisplay::~HostDisplay()
{
    if (display == nullptr)
        return;
    closePlugInWindow();
    XCloseDisplay(asDisplay(display));
}

ptsdk::ViewPort* HostDisplay::openPlugInWindow(int width, int height)
{
    if (display == nullptr)
        return nullptr;
    closePlugInWindow();
    Display* connection = asDisplay(display);
    const Window window = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0,
                                              (unsigned)std::max(width, 1), (unsigned)std::max(height, 1), 0, 0, 0);
    XStoreName(connection, window, "Vanthor-V2 (Pro Tools harness)");
    XMapWindow(connection, window);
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
