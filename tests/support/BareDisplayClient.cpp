/*
 * Finds windows by title among the root window's direct children, for displays where no window
 * manager puts frames around them. Both public functions go through one search, so they agree on
 * what counts as shown: a matching title and a viewable map state.
 */
#include "tests/support/BareDisplayClient.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

namespace
{

// The mapped top-level windows of that title, in stacking order.
std::vector<Window> viewableTopLevelsNamed(Display* display, const char* title)
{
    Window root = 0;
    Window above = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> found;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &above, &children, &count) == 0)
        return found;
    for (unsigned int i = 0; i < count; ++i)
    {
        XTextProperty name {};
        XWindowAttributes attributes {};
        if (XGetWMName(display, children[i], &name) != 0 && name.value != nullptr)
        {
            // Exactly nitems bytes are compared, so a longer title that only begins the same does
            // not match.
            if (std::string((const char*)name.value, name.nitems) == title &&
                XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                found.push_back(children[i]);
            XFree(name.value);
        }
    }
    XFree(children);
    return found;
}

} // namespace

namespace BareDisplayClient
{

std::optional<Window> viewableTopLevel(Display* display, const char* title)
{
    const std::vector<Window> shown = viewableTopLevelsNamed(display, title);
    // XQueryTree lists children from bottom to top, so of several matches this is the lowest in
    // the stack.
    return shown.empty() ? std::nullopt : std::optional<Window>(shown.front());
}

int viewableTopLevels(Display* display, const char* title)
{
    return (int)viewableTopLevelsNamed(display, title).size();
}

} // namespace BareDisplayClient
