#pragma once

#include <X11/Xlib.h>

#include <mutex>

// The Xlib entries a trap calls: those of the linked library, or those of a toolkit that loads
// Xlib itself.
struct XlibEntries
{
    void (*sync)(Display*, Bool);
    XErrorHandler (*setErrorHandler)(XErrorHandler);
};

// Catches the X errors of the requests made on one display connection while it lives. A host's
// window that is gone, or never was, then fails the call that used it instead of reaching the
// process's error handler: Xlib's default one ends the process, and a host's own would take the
// error away and leave the call looking as if it worked. The handler is replaced only while a trap
// lives and put back after it; errors of other connections that arrive meanwhile are handed on to
// the handler it replaced. One connection is trapped at a time in the process (a trap on another
// thread waits); a trap made inside another, on the same thread and connection, joins it.
class X11ErrorTrap
{
public:
    // Waits until the server has answered the connection's earlier requests, so that their errors
    // still go where they went before.
    X11ErrorTrap(Display* display, const XlibEntries& xlib);
    // Waits for the answers to the requests made under the trap, then puts the handler back.
    ~X11ErrorTrap();

    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Whether a request made under this trap so far has failed; waits for the server's answers.
    bool failed();

private:
    std::lock_guard<std::recursive_mutex> oneAtATime;
    Display* display;
    XlibEntries xlib;
    unsigned long firstSerial;
};
