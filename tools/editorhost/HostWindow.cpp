/*
 * Owns one X connection and one top-level window, and turns the asynchronous X protocol into calls
 * that wait for their result. show creates and maps the window, then leaves the size to resize;
 * both wait through waitForEvent, which takes only the event asked for and leaves the rest queued
 * for handleEvents. A window id of 0 means no window, and the methods test for it before they use
 * the id. grab copies pixels from the server with X errors trapped and converts them to a JUCE
 * image.
 */
#include "tools/editorhost/HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <poll.h>

namespace editorhost
{

namespace
{

// How long the server (or a window manager) may take to map or resize the window.
constexpr int kServerTimeoutMs = 5000;

// The largest window side the X protocol carries.
constexpr int kMaxSide = 32767;

// Waits for an event of the type on the window, reading the connection as the server sends.
bool waitForEvent(Display* display, ::Window window, int type, int timeoutMs, XEvent& event)
{
    using Clock = std::chrono::steady_clock;
    // A fixed deadline keeps unrelated traffic, which also wakes poll, from stretching the wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        // Flushes our requests and reads whatever the server has sent so far.
        if (XCheckTypedWindowEvent(display, window, type, &event))
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        // Sleeps until the server sends something or the time is up. Whatever woke it, the loop
        // looks in the queue again.
        pollfd connection {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, (int)left);
    }
}

// X refuses a window with a side of 0, so {0, 40000} becomes {1, 32767}.
WindowSize clampToProtocol(WindowSize size)
{
    return {std::clamp(size.width, 1, kMaxSide), std::clamp(size.height, 1, kMaxSide)};
}

// Catches the X errors of the requests made while it lives, instead of the process-wide handler
// (which may end the process); a grab of a window partly off the screen fails this way.
class ScopedErrorTrap
{
public:
    explicit ScopedErrorTrap(Display* display) : display(display)
    {
        // Errors arrive later than the requests that cause them. Syncing first lets those of
        // earlier requests reach the old handler, not this trap.
        XSync(display, False);
        errorCode = 0;
        previous = XSetErrorHandler(&ScopedErrorTrap::record);
    }

    ~ScopedErrorTrap()
    {
        // Brings in the last errors of the trapped requests before the old handler returns.
        XSync(display, False);
        XSetErrorHandler(previous);
    }

    bool failed()
    {
        XSync(display, False);
        return errorCode != 0;
    }

private:
    static int record(Display*, XErrorEvent* error)
    {
        errorCode = error->error_code;
        return 0;
    }

    // Static because an X error handler gets no user data. All traps share it, so they must not be
    // nested or used from two threads.
    static inline int errorCode = 0;
    Display* display;
    XErrorHandler previous = nullptr;
};

// One colour channel of a pixel, scaled to 8 bits, from the visual's mask for it.
uint8_t channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long value = (pixel & mask) >> shift;
    // Wide channels drop their low bits: 1023 of 10 bits becomes 255. Narrow ones are stretched to
    // the full range: with mask 0xF800 the shift is 11 and there are 5 bits, so 31 gives 255 and
    // 16 gives 16 * 255 / 31 = 131.
    return (uint8_t)(bits >= 8 ? value >> (bits - 8) : value * 255 / ((1ul << bits) - 1));
}

} // namespace

HostWindow::HostWindow() : display(XOpenDisplay(nullptr))
{
}

HostWindow::~HostWindow()
{
    if (display == nullptr)
        return;
    if (window != 0)
        XDestroyWindow(display, window);
    XCloseDisplay(display);
}

bool HostWindow::show(WindowSize size)
{
    if (display == nullptr)
        return false;
    size = clampToProtocol(size);
    if (window == 0)
    {
        const int screen = DefaultScreen(display);
        window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, (unsigned)size.width,
                                     (unsigned)size.height, 0, BlackPixel(display, screen), BlackPixel(display, screen));
        // Selected before mapping, since MapNotify and ConfigureNotify are sent only to clients
        // that asked for them.
        XSelectInput(display, window, StructureNotifyMask);
        XStoreName(display, window, "vanthor-editorhost");
        deleteWindowAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
        // Asks the window manager to send a message when the user closes the window; handleEvents
        // looks for it.
        XSetWMProtocols(display, window, &deleteWindowAtom, 1);
        XMapWindow(display, window);
        XEvent event;
        if (!waitForEvent(display, window, MapNotify, kServerTimeoutMs, event))
            return false;
    }
    resize(size);
    return true;
}

void HostWindow::resize(WindowSize size)
{
    if (window == 0)
        return;
    size = clampToProtocol(size);
    // Needed before waiting: a resize to the present size brings no ConfigureNotify, and the loop
    // below would sit out its whole timeout.
    if (getSize() == size)
        return;
    XResizeWindow(display, window, (unsigned)size.width, (unsigned)size.height);
    XEvent event;
    while (waitForEvent(display, window, ConfigureNotify, kServerTimeoutMs, event))
    {
        // Events of earlier changes may still be queued, so the wait goes on until one carries the
        // wanted size or none comes in time.
        if (event.xconfigure.width == size.width && event.xconfigure.height == size.height)
            return;
    }
}

void HostWindow::destroy()
{
    if (window == 0)
        return;
    XDestroyWindow(display, window);
    XSync(display, False);
    window = 0;
}

WindowSize HostWindow::getSize() const
{
    XWindowAttributes attributes {};
    if (window == 0 || XGetWindowAttributes(display, window, &attributes) == 0)
        return {};
    return {attributes.width, attributes.height};
}

int HostWindow::countChildren() const
{
    if (window == 0)
        return 0;
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return 0;
    // Xlib allocates the list, which the caller must free; only the count is used.
    if (children != nullptr)
        XFree(children);
    return (int)count;
}

juce::Image HostWindow::grab(bool withOverlays) const
{
    if (window == 0)
        return {};
    XWindowAttributes attributes {};
    XGetWindowAttributes(display, window, &attributes);
    // An overlay grab reads the root window, so it starts at the window's place on the screen; a
    // plain grab starts at the window's own corner.
    const juce::Point<int> origin = withOverlays ? toScreen({0, 0}) : juce::Point<int>();

    XImage* pixels = nullptr;
    {
        // The block ends the trap right after the request, so the old handler is back before the
        // pixels are converted.
        ScopedErrorTrap trap(display);
        pixels = XGetImage(display, withOverlays ? DefaultRootWindow(display) : window, origin.x, origin.y,
                           (unsigned)attributes.width, (unsigned)attributes.height, AllPlanes, ZPixmap);
        if (trap.failed() && pixels != nullptr)
        {
            XDestroyImage(pixels);
            pixels = nullptr;
        }
    }
    if (pixels == nullptr)
        return {};

    juce::Image image(juce::Image::ARGB, attributes.width, attributes.height, false);
    {
        const juce::Image::BitmapData out(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < attributes.height; ++y)
        {
            for (int x = 0; x < attributes.width; ++x)
            {
                const unsigned long pixel = XGetPixel(pixels, x, y);
                out.setPixelColour(x, y,
                                   juce::Colour(channel(pixel, pixels->red_mask), channel(pixel, pixels->green_mask),
                                                channel(pixel, pixels->blue_mask), (uint8_t)255));
            }
        }
    }
    XDestroyImage(pixels);
    return image;
}

// Without a window the point comes back unchanged.
juce::Point<int> HostWindow::toScreen(juce::Point<int> point) const
{
    int x = point.x;
    int y = point.y;
    ::Window child = 0;
    if (window != 0)
        XTranslateCoordinates(display, window, DefaultRootWindow(display), point.x, point.y, &x, &y, &child);
    return {x, y};
}

bool HostWindow::handleEvents()
{
    if (display == nullptr)
        return false;
    // Empties the whole queue and drops everything but the close message. closeRequested stays set
    // once it is true, so later calls keep returning false.
    while (XPending(display) > 0)
    {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && (Atom)event.xclient.data.l[0] == deleteWindowAtom)
            closeRequested = true;
    }
    return !closeRequested;
}

} // namespace editorhost
