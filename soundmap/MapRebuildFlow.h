#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class ISoundMapSupport;
class PresetMapBuilder;

// One rebuild of the sound map as the user goes through it: the question "Rebuild Preset Map",
// the builder behind its progress window, then "Rebuild complete" when the run finished by
// itself. Nothing waits for the user: each step opens and the flow goes on from its answer.
// Deleting the flow stops a run under way and forgets the answers still to come.
class MapRebuildFlow
{
public:
    enum class Result
    {
        declined,  // "Cancel" in the question: nothing ran
        cancelled, // the run was cancelled in the progress window
        finished,  // the run finished by itself and "Rebuild complete" was dismissed
    };
    using Ended = std::function<void(Result)>;

    MapRebuildFlow(ISoundMapSupport& support, Ended ended);
    ~MapRebuildFlow();

    MapRebuildFlow(const MapRebuildFlow&) = delete;
    MapRebuildFlow& operator=(const MapRebuildFlow&) = delete;

    // Asks the question and returns. The progress window is gone before the message shows.
    // ended is told how the flow ended, and may delete the flow.
    void start();

    // The builder while its run is under way.
    PresetMapBuilder* getBuilder() const { return builder.get(); }

    static constexpr const char* kConfirmTitle = "Rebuild Preset Map";
    static constexpr const char* kConfirmText =
        "This will recalculate the preset locations on the map, and is the only way to see recently added "
        "preset.This operation may take a long time (10-30 min.), are you sure you want to proceed now ?";
    static constexpr const char* kCompleteTitle = "Rebuild complete";
    static constexpr const char* kCompleteText =
        "The Preset Map window will close now, and the updated map will be available next time you open the "
        "Preset Map.";

private:
    void answered(bool accepted);
    void runEnded(bool finished);
    void end(Result result);

    ISoundMapSupport& support;
    Ended ended;
    std::unique_ptr<PresetMapBuilder> builder;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MapRebuildFlow)
};
