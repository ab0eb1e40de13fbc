/*
 * Swaps Xlib's process-wide error handler and keeps the earlier one for the destructor. The error
 * count is shared by the process and starts again from zero with each object.
 */
#include "tests/support/HostErrorHandler.h"

#include <X11/Xlib.h>

#include <atomic>

namespace
{

std::atomic<int> counted {0};

int countError(Display*, XErrorEvent*)
{
    ++counted;
    return 0;
}

} // namespace

HostErrorHandler::HostErrorHandler(Kind kind)
{
    const XErrorHandler chosen = kind == Kind::counting ? &countError : nullptr;
    before = reinterpret_cast<AnyFunction>(XSetErrorHandler(chosen));
    // The second call returns what the first put in place: for nullptr that is Xlib's default
    // handler, whose address isInPlace needs to compare.
    installed = reinterpret_cast<AnyFunction>(XSetErrorHandler(chosen));
    counted = 0;
}

HostErrorHandler::~HostErrorHandler()
{
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(before));
}

int HostErrorHandler::errors()
{
    return counted.load();
}

bool HostErrorHandler::isInPlace() const
{
    const auto handler = reinterpret_cast<XErrorHandler>(installed);
    // Xlib tells the current handler only when one is set, so asking also puts this object's
    // handler back; after a false, the next call gives true unless it was replaced again.
    return XSetErrorHandler(handler) == handler;
}
