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
//
// A thread never holds a trap while it calls out of the plug-in, into its host: the host may take
// a lock of its own there that another of its threads holds while it waits for the trap.
// X11TrapRelease lets go of the calling thread's traps for the length of such a call.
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
    friend class X11TrapRelease;
    // The calling thread's outermost trap and how many of its traps are alive, after the errors of
    // its requests so far have been caught; no trap is held after it. Null on a thread that holds
    // none.
    static X11ErrorTrap* letGo(int& depth);
    // The traps let go of are held again, with the errors they caught, and catch from now on.
    static void takeBack(X11ErrorTrap* outermost, int depth);

    std::lock_guard<std::recursive_mutex> oneAtATime;
    Display* display;
    XlibEntries xlib;
    unsigned long firstSerial;
    // The last error caught before its thread let go of it.
    unsigned long caughtBeforeRelease = 0;
};
