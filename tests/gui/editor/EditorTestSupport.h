#pragma once

#include "gui/editor/VanthorEditor.h"
#include "gui/framework/InstrumentInterface.h"
#include "tests/plugin/PluginTestSupport.h"

#include <juce_graphics/juce_graphics.h>

// The editor of a hosted instance.
VanthorEditor& editorOf(plugintest::HostedInstance& instance);

// Puts a picture of one colour under a picture id of the bitmap cache.
void putPlainPicture(int id, int width, int height, juce::Colour colour);

// A parameter model on the real plug-in with the MIDI-learn operations left empty.
class PluginModel : public InstrumentInterface
{
public:
    explicit PluginModel(VstInstInterface* plugin) : InstrumentInterface(plugin) {}

    void assignControl(int, int, int) override {}
    void forgetControl(int) override {}
    int getAssignedControlType(int) override { return 0; }
    int getAssignedControlNumber(int) override { return -1; }
    void setLearnMinimum(float) override {}
    void setLearnMaximum(float) override {}
    float getLearnMinimum(int, int, int) override { return 0.0f; }
    float getLearnMaximum(int, int, int) override { return 1.0f; }
    bool isLearning() override { return false; }
    void startLearning(int) override {}
    void stopLearning() override {}
    void openMidiLearnWindowAt(APanel*, const CPoint&, int) override {}
    void openMidiLearnWindowNear(AComponent*, int) override {}
    void closeMidiLearnWindow() override {}
};
