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

    // What a closed editor's window leaves to be torn down. The host may close the editor inside
    // a call of the plug-in's made from the window's own code (a resize, an edit gesture, a mouse
    // event's handler), which goes on when the host returns: the window is torn down only once the
    // thread has left every host call into an editor, and so every frame of the window's code.
    class ClosedWindow
    {
    public:
        virtual ~ClosedWindow() = default;
    };
    // Tears the window down when the calling thread's outermost host call into an editor ends
    // (under that call's error trap), or now on a thread in none.
    static void tearDownAfterCalls(std::unique_ptr<ClosedWindow> window);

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
