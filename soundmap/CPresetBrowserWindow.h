#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CPresetBrowser;
class ISoundMapSupport;

// The sound map browser's top-level window, "Sound MAP", holding one browser panel sized to
// fit. Its close button only hides it, so the browser keeps its state until it is shown again.
class CPresetBrowserWindow : public juce::DocumentWindow
{
public:
    explicit CPresetBrowserWindow(ISoundMapSupport& support);

    void closeButtonPressed() override;

    CPresetBrowser& getBrowser() const;
};
