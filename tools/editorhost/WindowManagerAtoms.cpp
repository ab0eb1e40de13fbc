/*
 * Interns a fixed list of window manager atoms on the given connection, which must be open.
 */
#include "tools/editorhost/WindowManagerAtoms.h"

#include <X11/Xlib.h>

#include <initializer_list>

void makeWindowManagerAtoms(_XDisplay* connection)
{
    // False makes XInternAtom create a missing atom; an existing one is just looked up, so
    // repeated calls do no harm.
    for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                             "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                             "_NET_WM_STATE_FULLSCREEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                             "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_WINDOW_TYPE_NORMAL"})
        XInternAtom(connection, name, False);
    XFlush(connection);
}
