#pragma once

#include <optional>

// Xlib's Display, declared without Xlib's header, whose macros (None, Bool, Status) would clash
// with names of the test framework's headers; a Window is Xlib's unsigned long.
struct _XDisplay;

// What a test asks of a display without a window manager (BareDisplay): there a program's
// top-level windows are the root window's own children, with no frame around them.
namespace BareDisplayClient
{

// The top-level window of that title, when it is mapped.
std::optional<unsigned long> viewableTopLevel(_XDisplay* display, const char* title);

// How many top-level windows of that title are mapped.
int viewableTopLevels(_XDisplay* display, const char* title);

} // namespace BareDisplayClient
