// Arms an X error trap on JUCE's display connection for this object's lifetime, using the Xlib
// entry points JUCE has loaded.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/vstgui/DisplayErrorTrap.h"

#include "platform/x11/X11ErrorTrap.h"

#include <juce_gui_basics/juce_gui_basics.h>

DisplayErrorTrap::DisplayErrorTrap()
{
    // Does not start JUCE's window system just to watch it; without one, failed returns false.
    juce::XWindowSystem* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    auto* x11 = juce::X11Symbols::getInstance();
    trap = std::make_unique<X11ErrorTrap>(display, XlibEntries {x11->xSync, x11->xSetErrorHandler});
}

DisplayErrorTrap::~DisplayErrorTrap() = default;

bool DisplayErrorTrap::failed()
{
    return trap != nullptr && trap->failed();
}
