/*
 * Opens a plug-in's editor inside a host window, keeps it running and feeds it pointer and key
 * input. idle() is the centre: it handles window events, applies a resize left by another thread
 * and passes effEditIdle on to an open editor. The input methods end in it, and the caller has to
 * keep idling in between, as no thread here does so. Size requests arrive through the handler set
 * in the constructor.
 */
#include "tools/editorhost/EditorHost.h"

#include <juce_graphics/juce_graphics.h>

#include <chrono>

namespace editorhost
{

namespace
{

// The window an editor opens in when it tells no size before it is open.
constexpr WindowSize kUnknownEditorSize {400, 300};

// A drag moves the pointer in this many steps, each followed by an idle pass.
constexpr int kDragSteps = 8;

using Clock = std::chrono::steady_clock;

} // namespace

EditorHost::EditorHost(vsthost::HostedPlugin& plugin) : plugin(plugin)
{
    plugin.setSizeWindowHandler([this](int width, int height) { return onSizeWindow(width, height); });
}

EditorHost::~EditorHost()
{
    // The editor closes first, while its parent window and the size handler still exist. The
    // handler captures this, so it must be gone before the object is, as the plug-in is only
    // referenced and can live longer.
    close();
    plugin.setSizeWindowHandler({});
}

bool EditorHost::open()
{
    error.clear();
    if (editorOpen)
        return true;
    const vst::AEffect* effect = plugin.getEffect();
    if (effect == nullptr || (effect->flags & vst::effFlagsHasEditor) == 0)
    {
        error = "the plug-in has no editor";
        return false;
    }
    if (!window.isConnected())
    {
        error = "no display to open the editor on (is DISPLAY set?)";
        return false;
    }
    // The size is asked before opening, with 400 by 300 as the fallback, and again afterwards. A
    // different second answer resizes the window directly, without telling resizeListener.
    const WindowSize size = getEditorSize().value_or(kUnknownEditorSize);
    if (!window.show(size))
    {
        error = "the host window could not be shown";
        return false;
    }
    // The window has to be shown by now, since its id goes to the plug-in as the editor's parent.
    // An answer of 0 counts as a refusal.
    if (plugin.dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(window.getId())) == 0)
    {
        error = "the plug-in refused to open its editor";
        return false;
    }
    editorOpen = true;

    // Some editors know their size only once they are open.
    if (const auto opened = getEditorSize(); opened && *opened != size && !refusesSizeRequests)
        window.resize(*opened);
    return true;
}

void EditorHost::close()
{
    if (!editorOpen)
        return;
    plugin.dispatch(vst::effEditClose);
    editorOpen = false;
}

void EditorHost::idle()
{
    if (!window.handleEvents())
        windowAlive = false;

    // The request is moved out under the lock and applied after it is released, so a thread asking
    // for a size never waits for the window or the listener.
    std::optional<WindowSize> resize;
    {
        std::lock_guard<std::mutex> lock(pendingMutex);
        resize.swap(pendingResize);
    }
    if (resize)
        applyResize(*resize);

    if (editorOpen)
        plugin.dispatch(vst::effEditIdle);
}

void EditorHost::idleFor(int64_t milliseconds)
{
    const auto start = Clock::now();
    const auto end = start + std::chrono::milliseconds(milliseconds);
    // Ticks are counted from the start, not from the end of each pass, so a slow pass is made up
    // by shorter sleeps. For 40 ms, passes fall at 0, 16 and 32; the next tick, 48, is past the
    // end, so it returns without sleeping.
    for (auto tick = start; windowAlive && tick < end;)
    {
        idle();
        tick += std::chrono::milliseconds(kIdleIntervalMs);
        if (tick < end)
            std::this_thread::sleep_until(tick);
    }
}

bool EditorHost::idleUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (auto tick = Clock::now();;)
    {
        // Tested before the time limit, so a condition met by the last pass still counts and a
        // timeout of 0 still checks once.
        if (done())
            return true;
        if (Clock::now() >= end)
            return false;
        idle();
        tick += std::chrono::milliseconds(kIdleIntervalMs);
        std::this_thread::sleep_until(tick);
    }
}

void EditorHost::setParameter(int index, float value)
{
    if (vst::AEffect* effect = plugin.getEffect(); effect != nullptr && effect->setParameter != nullptr)
        effect->setParameter(effect, index, value);
}

void EditorHost::moveTo(juce::Point<int> point)
{
    pointer.moveTo(point);
    idle();
}

void EditorHost::click(juce::Point<int> point, MouseButton button, const Modifiers& modifiers)
{
    pointer.moveTo(point);
    // Modifiers go down before the button and come up after it, so both button events carry them.
    pointer.setModifiers(modifiers, true);
    pressAndRelease(button);
    pointer.setModifiers(modifiers, false);
    idle();
}

void EditorHost::doubleClick(juce::Point<int> point, MouseButton button, const Modifiers& modifiers)
{
    pointer.moveTo(point);
    pointer.setModifiers(modifiers, true);
    // No idle pass comes between the two clicks, which would spread them further apart in time.
    pressAndRelease(button);
    pressAndRelease(button);
    pointer.setModifiers(modifiers, false);
    idle();
}

void EditorHost::drag(juce::Point<int> from, juce::Point<int> to, MouseButton button, const Modifiers& modifiers)
{
    pointer.moveTo(from);
    pointer.setModifiers(modifiers, true);
    pointer.setButton(button, true);
    // Lets the editor see the press at the starting point before the pointer moves.
    idle();
    for (int step = 1; step <= kDragSteps; ++step)
    {
        // Multiplying before dividing keeps the whole-number steps exact at the end: over 10
        // pixels, step 1 gives 1, step 4 gives 5 and step 8 gives 10.
        pointer.moveTo(from + (to - from) * step / kDragSteps);
        idle();
    }
    pointer.setButton(button, false);
    pointer.setModifiers(modifiers, false);
    idle();
}

bool EditorHost::grabToPng(const std::string& path, bool withOverlays)
{
    error.clear();
    const juce::Image image = window.grab(withOverlays);
    if (!image.isValid())
    {
        error = "the host window could not be grabbed (not shown, or not wholly on the screen)";
        return false;
    }
    const juce::File file = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(path));
    // The PNG goes to a temporary file that replaces the target only once it is complete, so a
    // failed write leaves an existing picture as it was.
    juce::TemporaryFile temporary(file);
    bool written = false;
    {
        juce::FileOutputStream stream(temporary.getFile());
        juce::PNGImageFormat png;
        written = stream.openedOk() && png.writeImageToStream(image, stream);
        // Flushing first brings out errors of bytes still buffered; the scope then closes the
        // stream before the file is moved.
        stream.flush();
        written = written && stream.getStatus().wasOk();
    }
    if (!written || !temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::optional<WindowSize> EditorHost::getEditorSize()
{
    vst::ERect* rect = nullptr;
    plugin.dispatch(vst::effEditGetRect, 0, 0, &rect);
    // The answer is judged by the pointer, not by the dispatch result; an empty or inverted
    // rectangle also counts as no answer.
    if (rect == nullptr)
        return std::nullopt;
    const WindowSize size {rect->right - rect->left, rect->bottom - rect->top};
    if (size.width <= 0 || size.height <= 0)
        return std::nullopt;
    return size;
}

bool EditorHost::onSizeWindow(int width, int height)
{
    if (refusesSizeRequests)
        return false;
    if (std::this_thread::get_id() == uiThread)
    {
        applyResize({width, height});
        return true;
    }
    std::lock_guard<std::mutex> lock(pendingMutex);
    // There is one slot, so a newer request replaces one still waiting. The plug-in hears true
    // before the window has changed.
    pendingResize = WindowSize {width, height};
    return true;
}

void EditorHost::applyResize(WindowSize size)
{
    window.resize(size);
    // Reports the size the window has now, which need not be the one asked for.
    if (resizeListener)
        resizeListener(window.getSize());
}

void EditorHost::typeText(const std::string& text)
{
    for (const char c : text)
        typeKey((unsigned char)c);
}

void EditorHost::typeKey(unsigned long keySymbol)
{
    pointer.typeKey(keySymbol);
    idle();
}

void EditorHost::pressAndRelease(MouseButton button)
{
    pointer.setButton(button, true);
    pointer.setButton(button, false);
}

} // namespace editorhost
