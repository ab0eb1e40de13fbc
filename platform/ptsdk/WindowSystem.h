#pragma once

#include "platform/ptsdk/PlugInHost.h"

#include <cstdint>

// The platform's window system as the wrapper's editor host uses it: window classes, child
// windows inside a host's window, their style bits and user data. The numbers are those of the
// Windows API, which Pro Tools plug-ins are written against; a backend maps them onto its own
// windows.
namespace ptsdk
{

using ModuleInstance = uintptr_t;

constexpr uint32_t kStyleChild = 0x40000000;
constexpr uint32_t kStyleVisible = 0x10000000;
constexpr uint32_t kStyleClipChildren = 0x02000000;
constexpr uint32_t kExStyleLeft = 0;
constexpr int32_t kShowNormal = 1;
constexpr int32_t kColourButtonFace = 15;
constexpr int32_t kErrorClassAlreadyExists = 1410;

// A window class: its name, style and background (a system colour); the default window
// procedure, no icon and no cursor.
struct WindowClass
{
    const char* name = nullptr;
    uint32_t style = 0;
    ModuleInstance instance = 0;
    int32_t background = kColourButtonFace;
};

struct ClientRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct ChildWindow
{
    uint32_t extendedStyle = kExStyleLeft;
    const char* className = nullptr;
    const char* title = nullptr;
    uint32_t style = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    NativeWindow parent = 0;
    ModuleInstance instance = 0;
};

class IWindowSystem
{
public:
    virtual ~IWindowSystem() = default;

    // The instance handle of the process's main module.
    virtual ModuleInstance getMainModuleInstance() = 0;
    // False on failure, with the reason in getLastError().
    virtual bool registerClass(const WindowClass& windowClass) = 0;
    virtual bool unregisterClass(const char* name, ModuleInstance instance) = 0;
    // 0 on failure, with the reason in getLastError().
    virtual NativeWindow createWindow(const ChildWindow& window) = 0;
    virtual bool destroyWindow(NativeWindow window) = 0;
    virtual bool getClientRect(NativeWindow window, ClientRect* rect) = 0;
    virtual uint32_t getStyle(NativeWindow window) = 0;
    virtual void setStyle(NativeWindow window, uint32_t style) = 0;
    virtual void setUserData(NativeWindow window, intptr_t data) = 0;
    virtual void showWindow(NativeWindow window, int32_t command) = 0;
    virtual void updateWindow(NativeWindow window) = 0;
    virtual void bringToTop(NativeWindow window) = 0;
    virtual int32_t getLastError() = 0;
};

// The window system in use: the one set for tests, else the platform's own (X11 here).
IWindowSystem& windowSystem();
// nullptr goes back to the platform's own.
void setWindowSystem(IWindowSystem* replacement);

} // namespace ptsdk
