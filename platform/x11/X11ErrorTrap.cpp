#include "platform/x11/X11ErrorTrap.h"

#include <atomic>
#include <thread>

namespace
{

std::recursive_mutex trapMutex;
// Held with the mutex: the thread that holds it, how many of its traps are alive, and the
// outermost one.
std::atomic<std::thread::id> holder {};
int trapDepth = 0;
X11ErrorTrap* outermostTrap = nullptr;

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

// The handler catches the connection's errors from its next request on.
void catchFromNow(Display* display, const XlibEntries& xlib)
{
    trappedFrom = NextRequest(display);
    trappedDisplay = display;
    replacedHandler = nullptr;
    replacedHandler = xlib.setErrorHandler(&catchError);
}

void stopCatching(const XlibEntries& xlib)
{
    xlib.setErrorHandler(replacedHandler.load());
    trappedDisplay = nullptr;
}

} // namespace

X11ErrorTrap::X11ErrorTrap(Display* display, const XlibEntries& xlib)
    : oneAtATime(trapMutex), display(display), xlib(xlib)
{
    settle(display, xlib);
    firstSerial = NextRequest(display);
    if (trapDepth++ > 0)
        return;
    holder = std::this_thread::get_id();
    outermostTrap = this;
    lastCaught = 0;
    catchFromNow(display, xlib);
}

X11ErrorTrap::~X11ErrorTrap()
{
    settle(display, xlib);
    if (--trapDepth > 0)
        return;
    stopCatching(xlib);
    holder = std::thread::id();
    outermostTrap = nullptr;
}

bool X11ErrorTrap::failed()
{
    settle(display, xlib);
    return lastCaught.load() >= firstSerial;
}

X11ErrorTrap* X11ErrorTrap::letGo(int& depth)
{
    if (holder.load() != std::this_thread::get_id())
        return nullptr;
    X11ErrorTrap* outermost = outermostTrap;
    settle(outermost->display, outermost->xlib);
    outermost->caughtBeforeRelease = lastCaught.load();
    stopCatching(outermost->xlib);
    holder = std::thread::id();
    outermostTrap = nullptr;
    depth = trapDepth;
    trapDepth = 0;
    for (int n = 0; n < depth; ++n)
        trapMutex.unlock();
    return outermost;
}

void X11ErrorTrap::takeBack(X11ErrorTrap* outermost, int depth)
{
    for (int n = 0; n < depth; ++n)
        trapMutex.lock();
    trapDepth = depth;
    outermostTrap = outermost;
    holder = std::this_thread::get_id();
    // Requests made meanwhile keep their errors where they went.
    settle(outermost->display, outermost->xlib);
    lastCaught = outermost->caughtBeforeRelease;
    catchFromNow(outermost->display, outermost->xlib);
}
