#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/vstgui/ProtocolAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <initializer_list>

namespace
{

// The atoms of JUCE's table that it looks up without making them.
constexpr const char* kLookedUp[] = {"WM_PROTOCOLS",        "WM_TAKE_FOCUS", "WM_DELETE_WINDOW",
                                     "_NET_WM_PING",        "WM_CHANGE_STATE", "WM_STATE",
                                     "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",  "_NET_WM_STATE_HIDDEN"};

bool allPresent(const juce::XWindowSystemUtilities::Atoms& atoms)
{
    const std::initializer_list<Atom> lookedUp = {
        atoms.protocols, atoms.protocolList[0], atoms.protocolList[1], atoms.protocolList[2], atoms.changeState,
        atoms.state,     atoms.windowType,      atoms.windowState,     atoms.windowStateHidden};
    return std::none_of(lookedUp.begin(), lookedUp.end(), [](Atom atom) { return atom == None; });
}

} // namespace

bool ProtocolAtoms::make()
{
    juce::XWindowSystem* windowSystem = juce::XWindowSystem::getInstance();
    ::Display* display = windowSystem->getDisplay();
    if (display == nullptr)
        return false;
    if (allPresent(windowSystem->getAtoms()))
        return true;
    auto* x11 = juce::X11Symbols::getInstance();
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        for (const char* name : kLookedUp)
            x11->xInternAtom(display, name, False);
    }
    // JUCE keeps the table it read when it opened the display; made on its own connection, the
    // atoms last as long as that.
    const_cast<juce::XWindowSystemUtilities::Atoms&>(windowSystem->getAtoms()) =
        juce::XWindowSystemUtilities::Atoms(display);
    return true;
}
