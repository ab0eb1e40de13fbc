#pragma once

#include "soundmap/PresetMapData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

class ISoundMapSupport;

// Rebuilds the sound map on a worker thread behind a progress window: every preset of the
// library is read and turned into a feature vector, the presets are laid out by classical
// multidimensional scaling, and the cache and the background picture are rewritten.
class PresetMapBuilder : public juce::ThreadWithProgressWindow
{
public:
    // After a cancel, and when the builder goes, the thread is waited for until it has left the
    // step under way, at its next look at the request, a few milliseconds of work apart (a file's
    // sync to the disk under way ends first); never for a limited time: JUCE stops a thread that
    // outlasts a wait by force, which takes the host's process down with it.
    static constexpr int kWaitUntilTheThreadEnds = -1;

    explicit PresetMapBuilder(ISoundMapSupport& support);
    // A run still under way is asked to stop and waited for, as a cancel waits, before the
    // builder's own data goes.
    ~PresetMapBuilder() override;

    // Shows the progress window, starts the thread and returns at once. When the window closes
    // (the thread ended, or the user cancelled and the thread was waited for), ended is told
    // whether the thread finished by itself; the window is hidden by then, and ended may delete
    // the builder.
    void launch(std::function<void(bool finished)> whenEnded);

    // False once the thread has been asked to stop; else shows the progress and the status text
    // of step 1..3 and answers true.
    bool nextStep(int next);
    // The step the thread has reached: 0 the sweep, 1 the placement, 2 the background, 3 done.
    int getStep() const { return step.load(); }

    void run() override;
    void threadComplete(bool userPressedCancel) override;

private:
    // The window's progress bar reads the progress on the message thread, where this relay hands
    // it the progress the worker's steps reach.
    class ProgressRelay : public juce::Timer
    {
    public:
        explicit ProgressRelay(PresetMapBuilder& owner) : owner(owner) {}
        void timerCallback() override;

    private:
        PresetMapBuilder& owner;
    };

    ISoundMapSupport& support;
    std::atomic<int> step {0};
    ProgressRelay progressRelay {*this};
    PresetMapData::FeatureTable features;
    std::function<void(bool finished)> ended;
};
