#include "tests/support/DesktopAtoms.h"

#include "tools/editorhost/WindowManagerAtoms.h"

#include <X11/Xlib.h>

namespace
{

Display* openWithAtoms()
{
    Display* connection = XOpenDisplay(nullptr);
    if (connection != nullptr)
        makeWindowManagerAtoms(connection);
    return connection;
}

} // namespace

DesktopAtoms::DesktopAtoms()
{
    // The static is initialised once per process, so a failed open is kept too: later objects also
    // report no display.
    static Display* const connection = openWithAtoms();
    display = connection;
}
