#pragma once

#include <memory>

class X11ErrorTrap;

// Catches the X errors of JUCE's display connection while it lives (nothing without a display).
// The frame's window lives inside the host's, which the host may never have had, or may destroy
// before it hides the editor; the requests on either then fail, and must not end the host.
//
// Lock order: a host call into an open editor holds the trap for the whole call and takes the
// library's locks inside it, so nothing may enter the trap, or make a dialog, while it holds one
// of those locks (the library's, the autoload's, the control maps'): report, let go, then show.
// The library's lock file, which keeps other processes out of the library, is taken last, inside
// the library's own lock (PresetDatabase::Hold), and let go with it.
// No lock of ours, the trap included, is held while the plug-in calls the host: the trap is let go
// around each such call (X11TrapRelease) and the host hears of a change made under another lock
// once that lock is let go.
class DisplayErrorTrap
{
public:
    DisplayErrorTrap();
    ~DisplayErrorTrap();

    DisplayErrorTrap(const DisplayErrorTrap&) = delete;
    DisplayErrorTrap& operator=(const DisplayErrorTrap&) = delete;

    // Whether a request made under the trap so far has failed; waits for the server's answers.
    bool failed();

private:
    std::unique_ptr<X11ErrorTrap> trap;
};
