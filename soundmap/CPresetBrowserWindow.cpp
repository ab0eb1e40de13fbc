/*
 * Hands a browser panel to the window as owned content; getBrowser casts that same component back,
 * so the content must stay the one set at construction.
 */
#include "soundmap/CPresetBrowserWindow.h"

#include "soundmap/CPresetBrowser.h"

CPresetBrowserWindow::CPresetBrowserWindow(ISoundMapSupport& support)
    : juce::DocumentWindow("Sound MAP", juce::Colours::white, juce::DocumentWindow::closeButton, false)
{
    setUsingNativeTitleBar(true);
    setContentOwned(new CPresetBrowser(support), true);
}

void CPresetBrowserWindow::closeButtonPressed()
{
    setVisible(false);
}

CPresetBrowser& CPresetBrowserWindow::getBrowser() const
{
    return *static_cast<CPresetBrowser*>(getContentComponent());
}
