#pragma once

#include "platform/vst/AEffEditor.h"
#include "platform/vstgui/VSTGUIEditorInterface.h"

namespace vst
{
class AudioEffect;
}

// A VST editor whose window is a frame of the drawing layer. While it is open the host's UI
// thread is JUCE's message thread: open takes it over, and the editor pumps JUCE's queue on
// every idle before its own work. The editor rectangle follows the frame's size.
class AEffGUIEditor : public vst::AEffEditor, public VSTGUIEditorInterface
{
public:
    explicit AEffGUIEditor(vst::AudioEffect* effect);

    bool getRect(vst::ERect** rect) override;
    // Takes over the message thread, makes the window manager's atoms that the display lacks
    // (ProtocolAtoms) and records the parent window; the subclass makes the frame.
    bool open(void* parentWindow) override;
    void close() override;
    // Redraws the frame's dirty views.
    void idle() override;
    bool onKeyDown(vst::VstKeyCode& keyCode) override;
    bool onKeyUp(vst::VstKeyCode& keyCode) override;
    // The host's window may be gone, or never have been one: the X errors of the host's calls
    // into the editor are caught while they run.
    std::unique_ptr<CallScope> enterCall() override;

    virtual void setParameter(int /*index*/, float /*value*/) {}
    // The host asks for the window to be painted again.
    virtual void draw(vst::ERect* area);
    void frameResized(int width, int height) override;

    // Makes the calling thread JUCE's message thread and runs every message waiting in JUCE's
    // queue (timers, repaints, window events).
    static void pumpMessages();
    // The same for an idle call: window events at once, JUCE's timers only as often as they
    // are needed.
    static void pumpIdleMessages();

protected:
    vst::ERect rect {};
};
