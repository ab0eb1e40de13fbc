#pragma once

#include "gui/editor/VanthorEditor.h"
#include "tests/gui/support/NoLearnModel.h"
#include "tests/plugin/PluginTestSupport.h"

#include <juce_graphics/juce_graphics.h>

// The Hybrid layout's cutoff knob, in a host window that shows the editor at its origin.
inline const juce::Point<int> kHybridCutoffKnob {592 + 12, 296 + 27 + 13};

// The editor of a hosted instance.
VanthorEditor& editorOf(plugintest::HostedInstance& instance);

// A factory-style library in the scratch user data folder, written before the first instance
// is made: bank "Factory" with five sub-banks of eight presets each, every preset its own
// sound, and a second bank "User" with one preset.
void writeDemoLibrary(const plugintest::ScratchFolders& folders);

// Puts a picture of one colour under a picture id of the bitmap cache.
void putPlainPicture(int id, int width, int height, juce::Colour colour);

// Holds the bitmap cache for its lifetime, as an open editor does, so pictures the test draws stay
// loaded and are released at its end.
struct BitmapCacheUser
{
    BitmapCacheUser();
    ~BitmapCacheUser();
    BitmapCacheUser(const BitmapCacheUser&) = delete;
    BitmapCacheUser& operator=(const BitmapCacheUser&) = delete;
};

// Puts a panel showing only the Hybrid layout's background in place of the open editor's main
// panel and returns it, so a test can show views of its own in the editor at full height.
APanel* replaceMainPanel(VanthorEditor& editor);

// A parameter model on the real plug-in with the MIDI-learn operations left empty.
class PluginModel : public NoLearnModel
{
public:
    explicit PluginModel(VstInstInterface* plugin) : NoLearnModel(plugin) {}
};
