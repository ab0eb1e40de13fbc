/*
 * Keeps what letGo returned, so the destructor retakes the mutex equally often.
 */
#include "platform/x11/X11TrapRelease.h"

#include "platform/x11/X11ErrorTrap.h"

X11TrapRelease::X11TrapRelease()
{
    outermost = X11ErrorTrap::letGo(depth);
}

X11TrapRelease::~X11TrapRelease()
{
    if (outermost != nullptr)
        X11ErrorTrap::takeBack(outermost, depth);
}
