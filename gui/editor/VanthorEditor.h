#pragma once

#include "platform/vst/AEffEditor.h"

#include <atomic>
#include <memory>

class VanthorV;
namespace juce
{
class Component;
}

// The instrument editor of one plug-in instance: a window of 1010 x 687 pixels opened inside
// the host's parent window, and the entries through which the plug-in echoes its changes.
class VanthorEditor : public vst::AEffEditor
{
public:
    static constexpr int kWidth = 1010;
    static constexpr int kHeight = 687;
    static constexpr int kOffsetHeight = 25;

    explicit VanthorEditor(VanthorV* plugin);
    ~VanthorEditor() override;

    bool getRect(vst::ERect** rect) override;
    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;
    bool onWheel(float distance) override;

    // Echoes from the plug-in; they may arrive on any thread, the audio thread included.
    void setParameter(int index, float value);
    void setIntParameter(int index, int value);
    void noteOn(int note);
    void noteOff(int note);
    void showMidiChannel(int channel);
    void refreshPresetDisplay();

    bool isGuiOpen() const { return guiOpen.load(); }
    // Keys of the on-screen keyboard lit by played notes.
    bool isKeyLit(int note) const;

private:
    VanthorV* plugin;
    vst::ERect rect {};
    std::atomic<bool> guiOpen {false};
    std::atomic<bool> closing {false};
    std::unique_ptr<juce::Component> window;
    std::atomic<bool> litKeys[128] {};
};
