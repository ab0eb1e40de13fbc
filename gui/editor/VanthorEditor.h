#pragma once

#include "gui/editor/ParameterEchoes.h"
#include "platform/vstgui/AEffGUIEditor.h"
#include "platform/vstgui/CControlListener.h"
#include "plugin/VanthorEditorInterface.h"

#include <atomic>
#include <cstdint>
#include <memory>

class AFrame;
class VanthorBar;
class VanthorGuiInterface;
class VanthorInterface;
class VanthorPanel;
class VanthorV;

// The instrument editor of one plug-in instance: a window of 1010 x 687 pixels opened inside
// the host's parent window, with the toolbar strip along the top and the panel frame below it.
// Every open builds the window's contents afresh and every close tears them down, once the
// host's calls into editors have returned: a close may come from inside the host's answer to the
// window's own call (a resize, an edit gesture), or from another thread while one waits there.
// It is the single entry through which the plug-in tells the window of its changes; those that
// arrive off the window's thread wait in fixed slots for the next idle.
class VanthorEditor : public AEffGUIEditor, public CControlListener, public VanthorEditorInterface
{
public:
    static constexpr int kWidth = 1010;
    static constexpr int kHeight = 687;
    static constexpr int kOffsetHeight = 25;
    static constexpr int kToolbarHeight = 27;

    explicit VanthorEditor(VanthorV* plugin);
    ~VanthorEditor() override;

    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;
    bool onKeyDown(vst::VstKeyCode& keyCode) override;
    bool onWheel(float distance) override;
    void draw(vst::ERect* area) override;
    void valueChanged(CControl* control) override;

    // Echoes from the plug-in.
    void setParameter(int index, float value) override;
    void setIntParameter(int index, int value) override;
    void noteOn(int note, int velocity) override;
    void noteOff(int note) override;
    void showMidiChannel(int channel) override;
    void refreshPresetDisplay() override;
    void closeSoundMap() override;

    bool isGuiOpen() const { return guiOpen.load(); }
    // The panel frame and the two bridges while the window is open.
    AFrame* getAFrame() const { return aframe; }
    VanthorGuiInterface* getGuiInterface() const { return guiInterface.get(); }
    VanthorInterface* getParameterBridge() const { return parameterBridge.get(); }
    VanthorBar* getToolbar() const { return toolbar; }
    // The main panel at the root of the panel tree while the window is open.
    VanthorPanel* getPanel() const;

private:
    // Closes the editor and hands over what its window leaves to be torn down, if it was open.
    std::unique_ptr<Leftover> closeWindow();
    bool onEditorThread() const;
    void dispatchParameter(int index, float value);
    void dispatchNote(int note, int velocity);
    void drainEchoes();

    VanthorV* plugin;
    std::unique_ptr<VanthorInterface> parameterBridge;
    std::unique_ptr<VanthorGuiInterface> guiInterface;
    AFrame* aframe = nullptr;
    VanthorBar* toolbar = nullptr;
    std::atomic<bool> closing {false};
    std::atomic<bool> guiOpen {false};
    int pendingMode = 0;
    bool modeChangePending = false;
    int64_t lastRedrawTime = -1;
    std::atomic<void*> editorThread {nullptr};
    ParameterEchoes echoes;
};
