#include "soundmap/PresetMapBuilder.h"

#include "soundmap/CMDSScalerEngine.h"

#include <iterator>
#include <utility>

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
// As often as the window itself looks at the thread and the status text.
constexpr int kProgressRelayMs = 100;

} // namespace

PresetMapBuilder::PresetMapBuilder(ISoundMapSupport& support)
    : juce::ThreadWithProgressWindow("busy...", true, true, kWaitUntilTheThreadEnds, "Cancel"), support(support)
{
}

PresetMapBuilder::~PresetMapBuilder()
{
    stopThread(kWaitUntilTheThreadEnds);
}

void PresetMapBuilder::ProgressRelay::timerCallback()
{
    owner.setProgress(owner.getStep() * kProgressPerStep);
}

void PresetMapBuilder::launch(std::function<void(bool finished)> whenEnded)
{
    ended = std::move(whenEnded);
    progressRelay.startTimer(kProgressRelayMs);
    // the builder shares the machine with the host's audio: it runs at the default priority
    launchThread(juce::Thread::Priority::normal);
}

void PresetMapBuilder::threadComplete(bool userPressedCancel)
{
    // told from a local copy: the builder may be gone when it returns
    const std::function<void(bool)> told = std::exchange(ended, nullptr);
    if (told)
        told(!userPressedCancel);
}

bool PresetMapBuilder::nextStep(int next)
{
    if (threadShouldExit())
        return false;
    step = next;
    if (next >= 1 && next <= kStepCount)
        setStatusMessage(kStepStatus[next - 1]);
    return true;
}

void PresetMapBuilder::run()
{
    if (threadShouldExit())
        return;
    step = 0;
    setStatusMessage(kAnalysingStatus);

    // Every step looks at the stop request every few milliseconds, so a cancel or a close is
    // never kept waiting for long; files being written when it comes are dropped, and the ones in
    // their places stay.
    const auto stopRequested = [this] { return threadShouldExit(); };
    PresetMapData data;
    data.collectFeatures(support, features, stopRequested);
    if (!nextStep(1))
        return;

    CMDSScalerEngine scaler(stopRequested);
    PresetMapData::Points points;
    if (!scaler.computeLayout(points, features))
        return;
    data.storeCoordinates(support, points);
    if (!nextStep(2))
        return;

    // The cache and the picture change together, once both are written: a stop before leaves
    // both as they were, so that the map never shows new places over old clouds.
    data.saveCacheAndBackground(support, stopRequested);
    nextStep(3);
}
