/*
 * Answers the platform layer's registry, window and tick-counter calls from records in memory.
 * FakePlatform installs its two members and FakeTicks::read through global setters, and its
 * destructor withdraws them, so the lives of two such objects must not overlap. Calls then change
 * maps and counters that a test reads back, while destroying a window also goes into the journal
 * that holds the fake synthesizer's calls.
 */
#include "tests/rtas/FakePlatform.h"

#include "platform/ptsdk/ExtensionLibrary.h"
#include "tests/rtas/FakeSynthJournal.h"

#include <cstring>

namespace rtastest
{

std::atomic<uint32_t> FakeTicks::now {1};

bool FakeRegistry::readString(const char* keyPath, const char* valueName, char* buffer, size_t size)
{
    // The + 1 is the terminating zero: a 259-character folder needs a size of 260. A value that
    // does not fit is refused with the buffer untouched, not cut.
    if (!hasInstallDir || std::strcmp(keyPath, "Software\\Veltane\\Vanthor-V2") != 0
        || std::strcmp(valueName, "installdir") != 0 || installDir.size() + 1 > size)
        return false;
    std::memcpy(buffer, installDir.c_str(), installDir.size() + 1);
    return true;
}

void FakeWindowSystem::setClientSize(ptsdk::NativeWindow parent, int32_t width, int32_t height)
{
    clientRects[parent] = {0, 0, width, height};
}

bool FakeWindowSystem::registerClass(const ptsdk::WindowClass& windowClass)
{
    // A failure set by the test comes first and leaves the name unrecorded, so the duplicate check
    // below never sees it.
    if (registrationError != 0)
    {
        lastError = registrationError;
        return false;
    }
    if (!classes.insert(windowClass.name).second)
    {
        lastError = ptsdk::kErrorClassAlreadyExists;
        return false;
    }
    ++registrations;
    return true;
}

bool FakeWindowSystem::unregisterClass(const char* name, ptsdk::ModuleInstance /*instance*/)
{
    // Counts attempts, even for an unknown name, while registrations counts successes only.
    ++unregistrations;
    return classes.erase(name) != 0;
}

ptsdk::NativeWindow FakeWindowSystem::createWindow(const ptsdk::ChildWindow& spec)
{
    if (creationError != 0 || classes.count(spec.className) == 0)
    {
        lastError = creationError;
        return 0;
    }
    Window window;
    window.spec = spec;
    window.className = spec.className;
    window.title = spec.title;
    // Handles count up from 0x100 and are not reused after a destroy; 0 is kept for failure.
    const ptsdk::NativeWindow handle = nextWindow++;
    windows[handle] = window;
    return handle;
}

bool FakeWindowSystem::destroyWindow(ptsdk::NativeWindow window)
{
    // Noted before the erase and even for an unknown handle, so a test can check its place among
    // the synthesizer's calls.
    FakeSynthJournal::note("destroy window");
    return windows.erase(window) != 0;
}

bool FakeWindowSystem::getClientRect(ptsdk::NativeWindow window, ptsdk::ClientRect* rect)
{
    const auto found = clientRects.find(window);
    if (found == clientRects.end())
        return false;
    *rect = found->second;
    return true;
}

uint32_t FakeWindowSystem::getStyle(ptsdk::NativeWindow window)
{
    return styles[window];
}

void FakeWindowSystem::setStyle(ptsdk::NativeWindow window, uint32_t style)
{
    styles[window] = style;
}

void FakeWindowSystem::setUserData(ptsdk::NativeWindow window, intptr_t data)
{
    windows[window].userData = data;
}

void FakeWindowSystem::showWindow(ptsdk::NativeWindow window, int32_t command)
{
    windows[window].showCommand = command;
}

void FakeWindowSystem::updateWindow(ptsdk::NativeWindow window)
{
    windows[window].updated = true;
}

void FakeWindowSystem::bringToTop(ptsdk::NativeWindow window)
{
    windows[window].onTop = true;
}

FakePlatform::FakePlatform()
{
    ptsdk::setRegistry(&registry);
    ptsdk::setWindowSystem(&windows);
    ptsdk::extension::setTickCounter(&FakeTicks::read);
    // An earlier test may have left entries or switched audio calls off, so both are reset here.
    FakeSynthJournal::clear();
    FakeSynthJournal::setKeepingAudioCalls(true);
}

FakePlatform::~FakePlatform()
{
    // The members are still alive in this body, so the platform lets go of them before they are
    // destroyed.
    ptsdk::setRegistry(nullptr);
    ptsdk::setWindowSystem(nullptr);
    ptsdk::extension::setTickCounter(nullptr);
}

} // namespace rtastest
