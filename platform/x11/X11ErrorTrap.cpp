#include "platform/x11/X11ErrorTrap.h"

#include <atomic>
#include <thread>

namespace
{

std::recursive_mutex trapMutex;
// Traps alive on the thread that holds the mutex.
int depth = 0;

// What the handler reads. It runs on the thread that met the error, which for another connection
// need not be the trap's thread.
std::atomic<Display*> trappedDisplay {nullptr};
std::atomic<unsigned long> trappedFrom {0};
std::atomic<unsigned long> lastCaught {0};
// The handler the trap replaced; null only while a trap is being set, which an error of another
// connection met meanwhile waits out.
std::atomic<XErrorHandler> replacedHandler {nullptr};

int catchError(Display* display, XErrorEvent* error)
{
    if (display == trappedDisplay.load() && error->serial >= trappedFrom.load())
    {
        lastCaught = error->serial;
        return 0;
    }
    XErrorHandler replaced = replacedHandler.load();
    while (replaced == nullptr)
    {
        std::this_thread::yield();
        replaced = replacedHandler.load();
    }
    return replaced(display, error);
}

// Waits until the server has answered every request made so far on the connection, and with it
// until the errors of those requests have been handled. A request is answered once a reply, an
// event or an error with its serial or a later one has been read: the server answers in order.
// When nothing is left unanswered there is nothing to wait for, and no round trip is made.
void settle(Display* display, const XlibEntries& xlib)
{
    if (LastKnownRequestProcessed(display) + 1 != NextRequest(display))
        xlib.sync(display, False);
}

} // namespace

X11ErrorTrap::X11ErrorTrap(Display* display, const XlibEntries& xlib)
    : oneAtATime(trapMutex), display(display), xlib(xlib)
{
    settle(display, xlib);
    firstSerial = NextRequest(display);
    if (depth++ > 0)
        return;
    lastCaught = 0;
    trappedFrom = firstSerial;
    trappedDisplay = display;
    replacedHandler = nullptr;
    replacedHandler = xlib.setErrorHandler(&catchError);
}

X11ErrorTrap::~X11ErrorTrap()
{
    settle(display, xlib);
    if (--depth > 0)
        return;
    xlib.setErrorHandler(replacedHandler.load());
    trappedDisplay = nullptr;
}

bool X11ErrorTrap::failed()
{
    settle(display, xlib);
    return lastCaught.load() >= firstSerial;
}
