#pragma once

#include "platform/ptsdk/WindowSystem.h"

#include <map>
#include <set>
#include <string>

// The window system on Linux: child windows are X11 windows made on a display connection of
// its own, opened on first use. X11 has no window classes, styles or user data of its own; they
// are kept here so that registering a class twice fails as it does on Windows. Every call that
// asks the server for something waits for its answer under an error trap: the host's window may
// be gone, or never have been one, and the editor's toolkit and the host, on connections of their
// own, must find a child made, and not find one destroyed, once the call has returned. Used on
// the host's user-interface thread only.
class X11WindowSystem : public ptsdk::IWindowSystem
{
public:
    // getLastError() after a call that needed the display and found none.
    static constexpr int32_t kErrorNoDisplay = 1;
    // getLastError() after a call about a window this system does not know.
    static constexpr int32_t kErrorUnknownWindow = 1400;
    static constexpr int32_t kErrorUnknownClass = 1411;

    X11WindowSystem() = default;
    ~X11WindowSystem() override;

    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;

    ptsdk::ModuleInstance getMainModuleInstance() override;
    bool registerClass(const ptsdk::WindowClass& windowClass) override;
    bool unregisterClass(const char* name, ptsdk::ModuleInstance instance) override;
    ptsdk::NativeWindow createWindow(const ptsdk::ChildWindow& window) override;
    bool destroyWindow(ptsdk::NativeWindow window) override;
    bool getClientRect(ptsdk::NativeWindow window, ptsdk::ClientRect* rect) override;
    uint32_t getStyle(ptsdk::NativeWindow window) override;
    void setStyle(ptsdk::NativeWindow window, uint32_t style) override;
    void setUserData(ptsdk::NativeWindow window, intptr_t data) override;
    void showWindow(ptsdk::NativeWindow window, int32_t command) override;
    void updateWindow(ptsdk::NativeWindow window) override;
    void bringToTop(ptsdk::NativeWindow window) override;
    int32_t getLastError() override
    {
        return lastError;
    }

private:
    // The display connection, opened on first use; nullptr (and the error set) when there is none.
    void* openDisplay();

    void* display = nullptr;
    std::set<std::string> classes;
    std::map<ptsdk::NativeWindow, uint32_t> styles;
    std::map<ptsdk::NativeWindow, intptr_t> userData;
    int32_t lastError = 0;
};
