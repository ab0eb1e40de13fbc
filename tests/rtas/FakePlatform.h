#pragma once

#include "platform/ptsdk/Registry.h"
#include "platform/ptsdk/WindowSystem.h"

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rtastest
{

// A registry with the product's "installdir" value, or without it.
class FakeRegistry : public ptsdk::IRegistry
{
public:
    void setInstallDir(const std::string& folder)
    {
        installDir = folder;
        hasInstallDir = true;
    }
    void removeInstallDir()
    {
        hasInstallDir = false;
    }

    bool readString(const char* keyPath, const char* valueName, char* buffer, size_t size) override;

private:
    std::string installDir;
    bool hasInstallDir = false;
};

// A window system of records: parent windows are given client sizes by the test, child windows
// are numbered, and destroying one is noted in the fake synthesizer's timeline. Registration and
// creation can be made to fail with an error code.
class FakeWindowSystem : public ptsdk::IWindowSystem
{
public:
    static constexpr ptsdk::ModuleInstance kInstance = 0x4000;

    struct Window
    {
        ptsdk::ChildWindow spec;
        std::string className;
        std::string title;
        intptr_t userData = 0;
        int32_t showCommand = -1;
        bool updated = false;
        bool onTop = false;
    };

    void setClientSize(ptsdk::NativeWindow parent, int32_t width, int32_t height);
    void failRegistration(int32_t error)
    {
        registrationError = error;
    }
    void failCreation(int32_t error)
    {
        creationError = error;
    }

    // Windows made and not destroyed.
    const std::map<ptsdk::NativeWindow, Window>& getWindows() const
    {
        return windows;
    }
    bool isClassRegistered(const std::string& name) const
    {
        return classes.count(name) != 0;
    }
    int32_t getRegistrations() const
    {
        return registrations;
    }
    int32_t getUnregistrations() const
    {
        return unregistrations;
    }

    ptsdk::ModuleInstance getMainModuleInstance() override
    {
        return kInstance;
    }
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
    std::map<ptsdk::NativeWindow, ptsdk::ClientRect> clientRects;
    std::map<ptsdk::NativeWindow, uint32_t> styles;
    std::map<ptsdk::NativeWindow, Window> windows;
    std::set<std::string> classes;
    ptsdk::NativeWindow nextWindow = 0x100;
    int32_t registrations = 0;
    int32_t unregistrations = 0;
    int32_t registrationError = 0;
    int32_t creationError = 0;
    int32_t lastError = 0;
};

// The host's tick counter for tests: advances only when told.
struct FakeTicks
{
    static std::atomic<uint32_t> now;
    static uint32_t read()
    {
        return now.load();
    }
};

// Puts the fakes in place of the platform's registry, window system and tick counter for the life
// of the object.
class FakePlatform
{
public:
    FakePlatform();
    ~FakePlatform();

    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    FakeRegistry registry;
    FakeWindowSystem windows;
};

} // namespace rtastest
