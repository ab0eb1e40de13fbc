/*
 * Carries out the window calls over one lazily opened X11 connection and keeps classes, styles and
 * user data in local tables. A class has to be registered before createWindow accepts its name. A
 * window created successfully is entered in the style table, which destroyWindow then consults
 * before it asks the server for anything. Failing calls that set an error leave it in lastError,
 * which successful calls do not clear.
 */
#include "platform/ptsdk/X11WindowSystem.h"

#include "platform/x11/X11ErrorTrap.h"

#include <algorithm>

namespace
{

// The light grey of button faces that the child window is filled with.
constexpr unsigned long kButtonFacePixel = 0xF0F0F0;
// X11 knows no module instances; every window here belongs to the one process.
constexpr ptsdk::ModuleInstance kProcessInstance = 1;

// The lambda drops the int that XSync returns.
constexpr XlibEntries kXlib {[](Display* display, Bool discard) { XSync(display, discard); }, &XSetErrorHandler};

Display* asDisplay(void* display)
{
    return static_cast<Display*>(display);
}

} // namespace

X11WindowSystem::~X11WindowSystem()
{
    // By default the server also destroys the windows made on a connection when it closes.
    if (display != nullptr)
        XCloseDisplay(asDisplay(display));
}

void* X11WindowSystem::openDisplay()
{
    // A failed open leaves the pointer null, so the next call tries again.
    if (display == nullptr)
        display = XOpenDisplay(nullptr);
    if (display == nullptr)
        lastError = kErrorNoDisplay;
    return display;
}

ptsdk::ModuleInstance X11WindowSystem::getMainModuleInstance()
{
    return kProcessInstance;
}

bool X11WindowSystem::registerClass(const ptsdk::WindowClass& windowClass)
{
    // insert reports false for a name already present; a null name gets the same error.
    if (windowClass.name == nullptr || !classes.insert(windowClass.name).second)
    {
        lastError = ptsdk::kErrorClassAlreadyExists;
        return false;
    }
    return true;
}

bool X11WindowSystem::unregisterClass(const char* name, ptsdk::ModuleInstance /*instance*/)
{
    if (name == nullptr || classes.erase(name) == 0)
    {
        lastError = kErrorUnknownClass;
        return false;
    }
    return true;
}

ptsdk::NativeWindow X11WindowSystem::createWindow(const ptsdk::ChildWindow& window)
{
    if (window.className == nullptr || classes.count(window.className) == 0)
    {
        lastError = kErrorUnknownClass;
        return 0;
    }
    Display* x = asDisplay(openDisplay());
    if (x == nullptr)
        return 0;
    X11ErrorTrap trap(x, kXlib);
    // X11 rejects a width or height of 0, so both are raised to at least 1.
    const Window child = XCreateSimpleWindow(x, (Window)window.parent, window.x, window.y,
                                             (unsigned)std::max(window.width, 1), (unsigned)std::max(window.height, 1),
                                             0, 0, kButtonFacePixel);
    // X11 creates windows unmapped, so without the visible bit the child stays hidden until
    // showWindow.
    if ((window.style & ptsdk::kStyleVisible) != 0)
        XMapWindow(x, child);
    // The parent is the host's: it may be gone, or never have been a window.
    if (trap.failed())
    {
        // Still inside the trap's scope, because the child may not exist and this request can then
        // raise an error too.
        XDestroyWindow(x, child);
        lastError = kErrorUnknownWindow;
        return 0;
    }
    styles[child] = window.style;
    return child;
}

bool X11WindowSystem::destroyWindow(ptsdk::NativeWindow window)
{
    // The erase doubles as the lookup, so destroying the same window twice fails the second time
    // without reaching the server.
    if (display == nullptr || styles.erase(window) == 0)
    {
        lastError = kErrorUnknownWindow;
        return false;
    }
    userData.erase(window);
    // The child went with the host's window when the host destroyed that first.
    X11ErrorTrap trap(asDisplay(display), kXlib);
    XDestroyWindow(asDisplay(display), (Window)window);
    if (trap.failed())
    {
        lastError = kErrorUnknownWindow;
        return false;
    }
    return true;
}

bool X11WindowSystem::getClientRect(ptsdk::NativeWindow window, ptsdk::ClientRect* rect)
{
    Display* x = asDisplay(openDisplay());
    if (x == nullptr || rect == nullptr)
        return false;
    XWindowAttributes attributes {};
    X11ErrorTrap trap(x, kXlib);
    if (XGetWindowAttributes(x, (Window)window, &attributes) == 0 || trap.failed())
    {
        lastError = kErrorUnknownWindow;
        return false;
    }
    *rect = {0, 0, attributes.width, attributes.height};
    return true;
}

uint32_t X11WindowSystem::getStyle(ptsdk::NativeWindow window)
{
    const auto found = styles.find(window);
    // An unknown window reads as style 0, the same as one stored with no bits set.
    return found != styles.end() ? found->second : 0;
}

void X11WindowSystem::setStyle(ptsdk::NativeWindow window, uint32_t style)
{
    // Only the table changes; setting or clearing the visible bit here does not map or unmap the
    // window.
    styles[window] = style;
}

void X11WindowSystem::setUserData(ptsdk::NativeWindow window, intptr_t data)
{
    userData[window] = data;
}

void X11WindowSystem::showWindow(ptsdk::NativeWindow window, int32_t /*command*/)
{
    if (openDisplay() == nullptr)
        return;
    X11ErrorTrap trap(asDisplay(display), kXlib);
    XMapWindow(asDisplay(display), (Window)window);
}

void X11WindowSystem::updateWindow(ptsdk::NativeWindow /*window*/)
{
    // Sends the buffered requests and waits for the server to process them; False keeps queued
    // events.
    if (display != nullptr)
        XSync(asDisplay(display), False);
}

void X11WindowSystem::bringToTop(ptsdk::NativeWindow window)
{
    if (display == nullptr)
        return;
    X11ErrorTrap trap(asDisplay(display), kXlib);
    XRaiseWindow(asDisplay(display), (Window)window);
}
