#pragma once

#include "tools/editorhost/HostWindow.h"
#include "tools/editorhost/PointerDriver.h"
#include "tools/host/HostedPlugin.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace editorhost
{

// Drives a hosted plug-in's editor as a VST 2.x host does, on the thread that makes it (the
// host's UI thread): asks for the editor's rectangle, opens the editor inside a top-level window
// of that size, idles it, follows the plug-in's requests to resize the window (or, as some hosts
// do, refuses them), and feeds it real mouse input. The plug-in's requests are kept in the hosted
// plug-in's request log.
class EditorHost
{
public:
    // A real host idles its editors at about 60 Hz.
    static constexpr int kIdleIntervalMs = 16;

    explicit EditorHost(vsthost::HostedPlugin& plugin);
    ~EditorHost();

    EditorHost(const EditorHost&) = delete;
    EditorHost& operator=(const EditorHost&) = delete;

    // False when there is no display to open windows on.
    bool hasDisplay() const { return window.isConnected(); }

    // Opens the editor in the host window, sized to the editor's rectangle. False (with the
    // reason in getError()) when the plug-in has no editor or it refuses to open.
    bool open();
    // Closes the editor; the host window stays, so its children can be compared across cycles.
    void close();
    bool isOpen() const { return editorOpen; }

    // One idle pass: the window's events, resizes asked from other threads, then effEditIdle.
    void idle();
    // Idles every kIdleIntervalMs for the time given, or until the user closes the window.
    void idleFor(int64_t milliseconds);
    // Idles every kIdleIntervalMs until done() holds or the time is up; whether done() held.
    bool idleUntil(const std::function<bool()>& done, int timeoutMs);

    void setParameter(int index, float value);

    // Mouse input at points of the host window. Each ends with an idle pass, so the editor has
    // had the chance to read it; a drag idles after every step of its path.
    void moveTo(juce::Point<int> point);
    void click(juce::Point<int> point, MouseButton button, const Modifiers& modifiers);
    void doubleClick(juce::Point<int> point, MouseButton button, const Modifiers& modifiers);
    void drag(juce::Point<int> from, juce::Point<int> to, MouseButton button, const Modifiers& modifiers);
    // Keys typed to the window that has the keyboard focus: the characters of a text (Latin-1),
    // or one key by its X key symbol. Each key ends with an idle pass.
    void typeText(const std::string& text);
    void typeKey(unsigned long keySymbol);

    juce::Image grab() const { return window.grab(); }
    // False (with the reason in getError()) when nothing could be grabbed or written. With
    // overlays, the menus and tooltips open above the window are in the picture.
    bool grabToPng(const std::string& path, bool withOverlays = false);

    int countChildren() const { return window.countChildren(); }
    WindowSize getWindowSize() const { return window.getSize(); }
    // The rectangle the editor answers to effEditGetRect now, if it answers one.
    std::optional<WindowSize> getEditorSize();

    // False once the user has closed the host window.
    bool isWindowAlive() const { return windowAlive; }

    // A host that refuses size requests answers them with 0 and keeps the window at the size the
    // editor asked for before it opened.
    void setRefusesSizeRequests(bool refuses) { refusesSizeRequests = refuses; }

    // Told after the window has followed a resize the plug-in asked for.
    void setResizeListener(std::function<void(WindowSize)> listener) { resizeListener = std::move(listener); }

    HostWindow& getWindow() { return window; }
    PointerDriver& getPointer() { return pointer; }
    vsthost::HostedPlugin& getPlugin() { return plugin; }
    const std::string& getError() const { return error; }

private:
    bool onSizeWindow(int width, int height);
    void applyResize(WindowSize size);
    void pressAndRelease(MouseButton button);

    vsthost::HostedPlugin& plugin;
    HostWindow window;
    PointerDriver pointer {window};
    const std::thread::id uiThread = std::this_thread::get_id();
    bool editorOpen = false;
    bool refusesSizeRequests = false;
    bool windowAlive = true;
    std::string error;
    std::function<void(WindowSize)> resizeListener;

    // A resize asked from a thread other than the UI thread waits here for the next idle.
    std::mutex pendingMutex;
    std::optional<WindowSize> pendingResize;
};

} // namespace editorhost
