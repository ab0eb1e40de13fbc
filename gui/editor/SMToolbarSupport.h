#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class CControl;
class CPresetBrowserWindow;
class ISoundMapSupport;

// The toolbar's side of the Sound MAP window: the window itself (made on the first show, then
// only shown and hidden), the button that shows its state, and the preset the browser should
// show the next time it is visible.
class SMToolbarSupport : public juce::ComponentListener
{
public:
    SMToolbarSupport();
    ~SMToolbarSupport() override;

    SMToolbarSupport(const SMToolbarSupport&) = delete;
    SMToolbarSupport& operator=(const SMToolbarSupport&) = delete;

    void toggleWindow(ISoundMapSupport& support);
    void componentVisibilityChanged(juce::Component& component) override;
    void setPendingPresetId(int id);
    // Shows the pending preset in a visible browser; finishes a deletion asked for by a
    // handler of the window.
    void syncBrowser();
    // Asked by the browser itself (its close command): the window is hidden at once and deleted
    // at the next sync, after the handler that asked has returned.
    void closeSoundMapWindow();
    // The toolbar is going: the window leaves the desktop and is deleted.
    void destroyWindow();

    CPresetBrowserWindow* getWindow() const { return window.get(); }

protected:
    void setSoundMapButton(CControl* button) { soundMapButton = button; }

private:
    void setButtonValue(float value);

    std::unique_ptr<CPresetBrowserWindow> window;
    std::unique_ptr<CPresetBrowserWindow> closedWindow;
    CControl* soundMapButton = nullptr;
    int pendingPresetId = 0;
    bool presetPending = false;
};
