#include "soundmap/PresetMapBuilder.h"

#include "presets/FileDialogs.h"
#include "soundmap/CMDSScalerEngine.h"

#include <iterator>

namespace
{

constexpr const char* kAnalysingStatus = "Analysing all presets (1-2 min.)...";
constexpr const char* kStepStatus[] = {
    "Placing presets on map (~10 min.)...",
    "Computing map background (~5 min.)...",
    "Completed !",
};
constexpr int kStepCount = static_cast<int>(std::size(kStepStatus));
constexpr double kProgressPerStep = 0.25;

constexpr const char* kConfirmTitle = "Rebuild Preset Map";
constexpr const char* kConfirmText =
    "This will recalculate the preset locations on the map, and is the only way to see recently added "
    "preset.This operation may take a long time (10-30 min.), are you sure you want to proceed now ?";
constexpr const char* kCompleteTitle = "Rebuild complete";
constexpr const char* kCompleteText =
    "The Preset Map window will close now, and the updated map will be available next time you open the "
    "Preset Map.";

} // namespace

PresetMapBuilder::PresetMapBuilder(ISoundMapSupport& support)
    : juce::ThreadWithProgressWindow("busy...", true, true, kCancelTimeoutMs, "Cancel"), support(support)
{
}

bool PresetMapBuilder::runBuilder()
{
    // the builder shares the machine with the host's audio: it runs at the default priority
    return runThread(juce::Thread::Priority::normal);
}

PresetMapBuilder::RebuildResult PresetMapBuilder::runRebuildFlow(ISoundMapSupport& support)
{
    if (!FileDialogs::get().confirmOkCancel(kConfirmTitle, kConfirmText))
        return RebuildResult::declined;
    bool finished = false;
    {
        // the progress window goes with the builder, before the message shows
        PresetMapBuilder builder(support);
        finished = builder.runBuilder();
    }
    if (!finished)
        return RebuildResult::cancelled;
    FileDialogs::get().showMessage(kCompleteTitle, kCompleteText);
    return RebuildResult::finished;
}

bool PresetMapBuilder::nextStep(int step)
{
    if (threadShouldExit())
        return false;
    setProgress(step * kProgressPerStep);
    if (step >= 1 && step <= kStepCount)
        setStatusMessage(kStepStatus[step - 1]);
    return true;
}

void PresetMapBuilder::run()
{
    if (threadShouldExit())
        return;
    setProgress(0.0);
    setStatusMessage(kAnalysingStatus);

    PresetMapData data;
    data.collectFeatures(support, features, [this] { return threadShouldExit(); });
    if (!nextStep(1))
        return;

    CMDSScalerEngine scaler;
    PresetMapData::Points points;
    scaler.computeLayout(points, features);
    data.setCoordinates(support, points);
    if (!nextStep(2))
        return;

    data.saveBackgroundPng(support);
    nextStep(3);
}
