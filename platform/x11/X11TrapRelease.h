#pragma once

class X11ErrorTrap;

// While it lives, the calling thread holds no X error trap, as a call out of the plug-in into
// its host needs: the errors of the requests made under its traps so far are caught first, the
// handler they replaced is put back and other threads may trap. The traps are taken back after,
// with the errors they caught, and catch again. On a thread that holds no trap it does nothing
// and takes no lock, so the audio thread may make one.
class X11TrapRelease
{
public:
    X11TrapRelease();
    ~X11TrapRelease();

    X11TrapRelease(const X11TrapRelease&) = delete;
    X11TrapRelease& operator=(const X11TrapRelease&) = delete;

private:
    X11ErrorTrap* outermost = nullptr;
    int depth = 0;
};
