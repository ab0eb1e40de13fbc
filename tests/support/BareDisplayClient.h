#pragma once

#include <optional>

// Xlib's Display, declared without Xlib's header, whose macros (None, Bool, Status) would clash
// with names of the test framework's headers; a Window is Xlib's unsigned long.
struct _XDisplay;

// What a test asks of the bare display (PrivateDisplay::startBare), which runs no window manager.
namespace BareDisplayClient
{

// A connection to the display DISPLAY names once it has forgotten the window manager's atoms that
// an earlier client made: the server resets when its last client has left, which it may notice
// only after a new one came, and refuses connections while it resets. Null when it keeps them or
// refuses connections for seconds.
_XDisplay* openForgetful();

// The top-level window of that title, when it is mapped.
std::optional<unsigned long> viewableTopLevel(_XDisplay* display, const char* title);

// How many top-level windows of that title are mapped.
int viewableTopLevels(_XDisplay* display, const char* title);

} // namespace BareDisplayClient
