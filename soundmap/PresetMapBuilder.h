#pragma once

#include "soundmap/PresetMapData.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ISoundMapSupport;

// Rebuilds the sound map on a worker thread behind a modal progress window: every preset of the
// library is loaded and turned into a feature vector, the presets are laid out by classical
// multidimensional scaling, and the cache and the background picture are rewritten.
class PresetMapBuilder : public juce::ThreadWithProgressWindow
{
public:
    // The window waits this long for the thread after a cancel.
    static constexpr int kCancelTimeoutMs = 10000;

    explicit PresetMapBuilder(ISoundMapSupport& support);

    // Shows the window modally while the thread runs; true when the thread finished by itself.
    bool runBuilder();

    enum class RebuildResult
    {
        declined,  // "Cancel" in the question: nothing ran, the browser stays open
        cancelled, // the run was cancelled in the progress window
        finished,  // the run finished by itself and "Rebuild complete" was shown
    };

    // Asks "Rebuild Preset Map"; on "OK" runs a builder and, when it finished by itself, says
    // "Rebuild complete". Unless the question was declined, the caller closes the browser
    // afterwards, so that the map is built anew from the new files when it opens again.
    static RebuildResult runRebuildFlow(ISoundMapSupport& support);

    // False once the thread has been asked to stop; else shows the progress and the status text
    // of step 1..3 and answers true.
    bool nextStep(int step);

    void run() override;

private:
    ISoundMapSupport& support;
    PresetMapData::FeatureTable features;
};
