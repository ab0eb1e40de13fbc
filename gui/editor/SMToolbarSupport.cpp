/*
 * Manages the Sound MAP window's life and keeps the toolbar button in step with its visibility.
 * Toggling creates the window or flips its visibility, and the visibility callback then updates
 * the button. A close asked for from inside the window only parks it in closedWindow, and the next
 * syncBrowser deletes it. destroyWindow deletes both at once.
 */
#include "gui/editor/SMToolbarSupport.h"

#include "platform/vstgui/CControl.h"
#include "platform/vstgui/MessagePump.h"
#include "soundmap/CPresetBrowser.h"
#include "soundmap/CPresetBrowserWindow.h"

#include <thread>

namespace
{

const juce::Point<int> kWindowPosition(20, 50);
// Before the window goes, pending messages of its own are given this many 1 ms turns.
constexpr int kFarewellTurns = 50;

} // namespace

SMToolbarSupport::SMToolbarSupport() = default;

SMToolbarSupport::~SMToolbarSupport()
{
    destroyWindow();
}

void SMToolbarSupport::toggleWindow(ISoundMapSupport& support)
{
    if (window == nullptr)
    {
        window = std::make_unique<CPresetBrowserWindow>(support);
        window->addToDesktop(window->getDesktopWindowStyleFlags(), nullptr);
        window->setTopLeftPosition(kWindowPosition);
        // Listening starts before the first show, so that this show already sets the button.
        window->addComponentListener(this);
        window->setVisible(true);
        return;
    }
    window->setVisible(!window->isVisible());
}

void SMToolbarSupport::componentVisibilityChanged(juce::Component& component)
{
    setButtonValue(component.isVisible() ? 1.0f : 0.0f);
}

void SMToolbarSupport::setPendingPresetId(int id)
{
    // Only the latest id is kept; an earlier one not yet shown is replaced.
    pendingPresetId = id;
    presetPending = true;
}

void SMToolbarSupport::syncBrowser()
{
    // This runs before the early return, so a parked window is deleted even when no preset is
    // waiting.
    closedWindow.reset();
    // A preset that arrives while the window is hidden or not yet made stays pending until a sync
    // finds it visible.
    if (window == nullptr || !window->isVisible() || !presetPending)
        return;
    presetPending = false;
    window->getBrowser().selectPresetById(pendingPresetId);
}

void SMToolbarSupport::closeSoundMapWindow()
{
    if (window == nullptr)
        return;
    // With the listener gone, hiding no longer reaches the button, so it is reset by hand below.
    window->removeComponentListener(this);
    window->setVisible(false);
    // The move leaves window null, so the next toggle makes a new one.
    closedWindow = std::move(window);
    setButtonValue(0.0f);
}

void SMToolbarSupport::destroyWindow()
{
    closedWindow.reset();
    if (window == nullptr)
        return;
    window->removeComponentListener(this);
    window->removeFromDesktop();
    // The window object stays alive through these turns, which hold the caller for at least 50 ms.
    for (int turn = 0; turn < kFarewellTurns; ++turn)
    {
        MessagePump::run();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    window.reset();
    setButtonValue(0.0f);
}

void SMToolbarSupport::setButtonValue(float value)
{
    if (soundMapButton == nullptr)
        return;
    soundMapButton->setValue(value);
    soundMapButton->invalid();
}
