#include "tests/presets/ScratchFolderTest.h"
#include "tests/support/DesktopAtoms.h"
#include "tests/soundmap/FakeMapSupport.h"
#include "tests/soundmap/ScriptedDialogs.h"

#include "presets/DiskCalls.h"
#include "soundmap/CMDSScalerEngine.h"
#include "soundmap/MapFeatureWeights.h"
#include "soundmap/MapRebuildFlow.h"
#include "soundmap/PresetMapBuilder.h"
#include "tests/gui/support/MessageDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace
{

const std::string kConfirmation =
    "Rebuild Preset Map|This will recalculate the preset locations on the map, and is the only way to see recently "
    "added preset.This operation may take a long time (10-30 min.), are you sure you want to proceed now ?";
constexpr int kRunTimeoutMs = 20000;
const std::string kCompletion =
    "Rebuild complete|The Preset Map window will close now, and the updated map will be available next time you "
    "open the Preset Map.";

// The builder's progress window while it is on the screen, else null.
juce::Component* busyWindow()
{
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent(i)->getName() == "busy..." && desktop.getComponent(i)->isVisible())
            return desktop.getComponent(i);
    return nullptr;
}

bool busyWindowShown()
{
    return busyWindow() != nullptr;
}

// Presses the Cancel button of the builder's progress window.
void pressCancel()
{
    if (juce::Component* window = busyWindow())
        for (juce::Component* child : window->getChildren())
            if (auto* button = dynamic_cast<juce::Button*>(child);
                button != nullptr && button->getButtonText() == "Cancel")
                button->triggerClick();
}

std::vector<FakeMapSupport::Preset> smallLibrary()
{
    return {
        {"Alpha", "Factory", 2, {{17, 0.25f}}},
        {"Beta", "Factory", 5, {{0, 0.9f}, {40, 0.1f}}},
        {"Gamma", "A_bank_name_of_thirty_chars", 15, {{24, 0.7f}}},
    };
}

// count presets of random sounds, every parameter of the walk at a random value, the types in turn;
// their names fill the cache's lines.
std::vector<FakeMapSupport::Preset> randomLibrary(int count)
{
    constexpr int kWalkedParameters = 205;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    std::vector<FakeMapSupport::Preset> presets;
    for (int n = 0; n < count; ++n)
    {
        FakeMapSupport::Preset preset {"Random_sound_number_" + std::to_string(n), "A_bank_of_random_sounds", n % 12, {}};
        for (int index = 0; index < kWalkedParameters; ++index)
            preset.parameters[index] = value(random);
        presets.push_back(std::move(preset));
    }
    return presets;
}

// A disk that takes a write 8 KB at a time, a quarter of a second each: a file of some hundred
// KB takes seconds.
class SlowDiskWrites : public DiskCalls
{
public:
    SlowDiskWrites() { DiskCalls::install(this); }
    ~SlowDiskWrites() override { DiskCalls::install(nullptr); }

    ssize_t write(int descriptor, const void* data, std::size_t size) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        return DiskCalls::write(descriptor, data, std::min<std::size_t>(size, 8192));
    }
};

// Sets weights for one test and puts the process-wide values back afterwards.
class WeightsScope
{
public:
    WeightsScope()
    {
        for (const auto key : MapFeatureWeights::kKeys)
            saved.push_back(MapFeatureWeights::get(key));
    }
    ~WeightsScope()
    {
        for (std::size_t i = 0; i < saved.size(); ++i)
            MapFeatureWeights::set(MapFeatureWeights::kKeys[i], saved[i]);
    }

private:
    std::vector<float> saved;
};

class PresetMapBuilderTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        std::filesystem::create_directories(userData() / "save");
    }

    PresetMapData readCache()
    {
        PresetMapData data;
        data.readCache("save/presetCache.dat", settings());
        return data;
    }

    DesktopAtoms atoms;
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F(PresetMapBuilderTest, FeaturesAreTheInstrumentBlockThenTheWeightedParameters)
{
    FakeMapSupport support(settings(), smallLibrary());
    PresetMapData data;
    PresetMapData::FeatureTable features;
    data.collectFeatures(support, features);

    ASSERT_EQ(3u, data.getRecords().size());
    ASSERT_EQ(3u, features.size());
    const PresetMapRecord& gamma = data.getRecords()[2];
    EXPECT_EQ(1001003, gamma.id);
    EXPECT_EQ(15, gamma.type);
    EXPECT_STREQ("Gamma", gamma.name);
    EXPECT_STREQ("A_bank_name_of_thirty_c", gamma.bank);

    for (const auto& vector : features)
        ASSERT_EQ(12u + 205u, vector.size());
    // seven times the instrument weight on the preset's type; a type outside 0..11 has none
    for (int t = 0; t < 12; ++t)
    {
        EXPECT_EQ(t == 2 ? 7.0f : 0.0f, features[0][t]) << t;
        EXPECT_EQ(0.0f, features[2][t]) << t;
    }
    // parameter weight 7 times the parameter's similarity weight times its value
    EXPECT_FLOAT_EQ(7.0f * 18.0f * 0.25f, features[0][12 + 17]);
    EXPECT_FLOAT_EQ(7.0f * 6.0f * 0.9f, features[1][12 + 0]);

    // every preset was read, none loaded into the program
    EXPECT_EQ((std::vector<int> {1001001, 1001002, 1001003}), support.readIds);
    EXPECT_TRUE(support.loadedIds.empty());
}

// The sweep reads every preset without loading any: the preset selected before it and the sound
// that plays, edited since its load, stay as they are, however it ends, and the instance is never
// silenced for it.
TEST_F(PresetMapBuilderTest, TheSweepLeavesTheSelectedPresetAndItsEditedSoundAlone)
{
    struct Case
    {
        const char* label;
        int stopAtRead; // 0: never
        std::vector<int> reads;
    };
    const Case cases[] = {
        {"the whole library", 0, {1001001, 1001002, 1001003}},
        {"stopped after the first preset", 1001001, {1001001}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        FakeMapSupport support(settings(), smallLibrary());
        support.loadPreset(1001002);
        support.setParameterValue(17, nullptr, 0.9f);
        support.setParameterValue(156, nullptr, 1.0f);
        ProgramRecord edited;
        support.getCurrentPresetData(&edited);
        support.loadedIds.clear();

        PresetMapData data;
        PresetMapData::FeatureTable features;
        bool stop = false;
        std::vector<int> locks;
        support.onRead = [&](int id) {
            locks.push_back(support.getProcessLock()->load());
            stop = stop || id == c.stopAtRead;
        };
        data.collectFeatures(support, features, [&] { return stop; });

        EXPECT_EQ(c.reads, support.readIds);
        EXPECT_EQ(std::vector<int>(c.reads.size(), 0), locks);
        EXPECT_TRUE(support.loadedIds.empty());
        EXPECT_TRUE(support.lockWhileApplying.empty());
        EXPECT_EQ(1001002, support.getCurrentPresetId());
        EXPECT_EQ(0, std::memcmp(edited.data(), support.currentRecord().data(), ProgramRecord::kSize));
    }
}

TEST_F(PresetMapBuilderTest, WeightsScaleTheirBlocksAndTheAttributesWeightNothing)
{
    const std::vector<FakeMapSupport::Preset> twins = {{"Pad", "B", 1, {{17, 0.5f}}}, {"Lead", "B", 3, {{17, 0.5f}}}};
    struct Case
    {
        const char* key;
        float value;
        float typeDistance;
        float parameter;
    };
    const Case cases[] = {
        {"Att", 0.0f, 7.0f * std::sqrt(2.0f), 7.0f * 18.0f * 0.5f},
        {"Matx", 9.0f, 7.0f * std::sqrt(2.0f), 7.0f * 18.0f * 0.5f},
        {"Inst", 2.0f, 14.0f * std::sqrt(2.0f), 7.0f * 18.0f * 0.5f},
        {"Par", 0.0f, 7.0f * std::sqrt(2.0f), 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        const WeightsScope scope;
        MapFeatureWeights::set(c.key, c.value);
        FakeMapSupport support(settings(), twins);
        PresetMapData data;
        PresetMapData::FeatureTable features;
        data.collectFeatures(support, features);
        EXPECT_FLOAT_EQ(c.parameter, features[0][12 + 17]);

        // the two presets differ only in their type
        Eigen::MatrixXf distances;
        CMDSScalerEngine().distanceMatrix(distances, features);
        EXPECT_NEAR(c.typeDistance, distances(0, 1), 1e-4f);
    }
}

TEST_F(PresetMapBuilderTest, ARunWritesTheCacheInWalkOrderAndThePicture)
{
    // The builder makes its progress window, which needs a display.
    if (!atoms.isAvailable())
        GTEST_SKIP() << "no display";
    FakeMapSupport support(settings(), smallLibrary());
    PresetMapBuilder builder(support);
    builder.run();

    const PresetMapData cache = readCache();
    ASSERT_EQ(3u, cache.getRecords().size());
    float minX = 2000, maxX = -1, minY = 2000, maxY = -1;
    int expectedId = FakeMapSupport::kFirstId;
    for (const PresetMapRecord& r : cache.getRecords())
    {
        EXPECT_EQ(expectedId++, r.id);
        minX = std::min(minX, r.x), maxX = std::max(maxX, r.x);
        minY = std::min(minY, r.y), maxY = std::max(maxY, r.y);
    }
    EXPECT_STREQ("Beta", cache.getRecords()[1].name);
    EXPECT_EQ(5, cache.getRecords()[1].type);
    EXPECT_EQ(0.0f, minX);
    EXPECT_NEAR(1023.0f, maxX, 1e-3f);
    EXPECT_EQ(0.0f, minY);
    EXPECT_NEAR(1023.0f, maxY, 1e-3f);

    const juce::Image picture = juce::ImageFileFormat::loadFrom(juce::File(support.getMapBackgroundPath(true)));
    ASSERT_TRUE(picture.isValid());
    EXPECT_EQ(1024, picture.getWidth());
    EXPECT_EQ(0, support.getProcessLock()->load());
}

TEST_F(PresetMapBuilderTest, AStopRequestLeavesTheSweepBetweenPresetsWritesNothingAndLowersTheLock)
{
    // The builder makes its progress window, which needs a display.
    if (!atoms.isAvailable())
        GTEST_SKIP() << "no display";
    struct Case
    {
        const char* label;
        int stopAtRead; // -1: before the run starts
        std::size_t reads;
    };
    const Case cases[] = {
        {"before the run", -1, 0},
        {"while reading the first preset", 1001001, 1},
        {"while reading the second preset", 1001002, 2},
        {"while reading the last preset", 1001003, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        writeFile("save/presetCache.dat", "old cache");
        writeFile("save/mapBackground.png", "old picture");
        FakeMapSupport support(settings(), smallLibrary());
        PresetMapBuilder builder(support);
        if (c.stopAtRead < 0)
            builder.signalThreadShouldExit();
        support.onRead = [&](int id) {
            if (id == c.stopAtRead)
                builder.signalThreadShouldExit();
        };
        builder.run();

        EXPECT_EQ(c.reads, support.readIds.size());
        EXPECT_EQ(0, support.getProcessLock()->load());
        EXPECT_EQ("old cache", readFile("save/presetCache.dat"));
        EXPECT_EQ("old picture", readFile("save/mapBackground.png"));
    }
}

// The cache and the picture change together: a stop that comes once the places are found, or a
// picture that cannot be written, leaves both files as they were; a run to its end changes both.
TEST_F(PresetMapBuilderTest, ARunChangesTheCacheAndThePictureTogetherOrNeither)
{
    // The builder makes its progress window, which needs a display.
    if (!atoms.isAvailable())
        GTEST_SKIP() << "no display";
    struct Case
    {
        const char* label;
        int stopAtPath; // 0: never; n: when a map file's path is asked for the n-th time
        bool pictureBlocked; // a folder in the picture's place
        bool changed;
    };
    const Case cases[] = {
        {"a run to its end", 0, false, true},
        {"a stop when the first file's path is asked", 1, false, false},
        {"a stop when the second file's path is asked", 2, false, false},
        {"a picture that cannot be written", 0, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(userData() / "save");
        writeFile("save/presetCache.dat", "old cache");
        if (c.pictureBlocked)
            std::filesystem::create_directories(userData() / "save/mapBackground.png/inside");
        else
            writeFile("save/mapBackground.png", "old picture");
        FakeMapSupport support(settings(), smallLibrary());
        PresetMapBuilder builder(support);
        int asked = 0;
        support.onMapFilePath = [&] {
            if (++asked == c.stopAtPath)
                builder.signalThreadShouldExit();
        };
        builder.run();

        EXPECT_EQ(0, support.getProcessLock()->load());
        if (c.changed)
        {
            EXPECT_EQ(3u, readCache().getRecords().size());
            EXPECT_TRUE(PresetMapData::readBackgroundPng(support.getMapBackgroundPath(true)).isValid());
        }
        else
        {
            EXPECT_EQ("old cache", readFile("save/presetCache.dat"));
            if (c.pictureBlocked)
                EXPECT_TRUE(exists("save/mapBackground.png/inside"));
            else
                EXPECT_EQ("old picture", readFile("save/mapBackground.png"));
        }
        // no file of a dropped write is left beside them
        const auto entries = std::distance(std::filesystem::directory_iterator(userData() / "save"),
                                           std::filesystem::directory_iterator());
        EXPECT_EQ(2, entries);
    }
}

TEST_F(PresetMapBuilderTest, DecliningTheQuestionRunsNothing)
{
    writeFile("save/presetCache.dat", "old cache");
    const ScriptedDialogs dialogs(false);
    FakeMapSupport support(settings(), smallLibrary());
    std::optional<MapRebuildFlow::Result> ended;
    MapRebuildFlow flow(support, [&](MapRebuildFlow::Result result) { ended = result; });
    flow.start();
    EXPECT_EQ(MapRebuildFlow::Result::declined, ended);
    EXPECT_EQ(std::vector<std::string> {kConfirmation}, dialogs.questions);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(support.readIds.empty());
    EXPECT_EQ("old cache", readFile("save/presetCache.dat"));
    EXPECT_FALSE(exists("save/mapBackground.png"));
}

// Shows the progress window: run under a display (CI runs the tests under Xvfb).
TEST_F(PresetMapBuilderTest, AcceptedRebuildRunsBehindTheProgressWindowAndSaysSo)
{
    if (!atoms.isAvailable())
        GTEST_SKIP() << "no display";
    ScriptedDialogs dialogs(true);
    dialogs.holdMessages = true;
    FakeMapSupport support(settings(), {{"One", "B", 1, {}}, {"Two", "B", 2, {}}});
    std::optional<MapRebuildFlow::Result> ended;
    MapRebuildFlow flow(support, [&](MapRebuildFlow::Result result) { ended = result; });
    flow.start();

    // the call came back at once, the run under way behind its window
    ASSERT_NE(nullptr, flow.getBuilder());
    EXPECT_TRUE(busyWindowShown());
    ASSERT_TRUE(dispatchMessagesUntil([&] { return !dialogs.messages.empty(); }, kRunTimeoutMs));
    EXPECT_EQ(std::vector<std::string> {kCompletion}, dialogs.messages);
    // the progress window is gone when the message shows
    const auto& desktop = dialogs.desktopAtMessages.at(0);
    EXPECT_EQ(desktop.end(), std::find(desktop.begin(), desktop.end(), "busy..."));
    EXPECT_EQ(nullptr, flow.getBuilder());
    EXPECT_FALSE(ended.has_value()) << "the flow ends when the message is dismissed";
    dialogs.dismissHeld();
    EXPECT_EQ(MapRebuildFlow::Result::finished, ended);

    EXPECT_EQ(2u, readCache().getRecords().size());
    EXPECT_TRUE(exists("save/mapBackground.png"));
    EXPECT_EQ(0, support.getProcessLock()->load());
}

// A run whose steps the progress window follows while the thread works through them, the
// window's progress bar drawn on the message thread all along.
class PresetMapBuilderConcurrency : public PresetMapBuilderTest
{
};

TEST_F(PresetMapBuilderConcurrency, TheWindowFollowsTheStepsWhileTheThreadWorks)
{
    if (!atoms.isAvailable())
        GTEST_SKIP() << "no display";
    const ScriptedDialogs dialogs(true);
    FakeMapSupport support(settings(), randomLibrary(40));
    support.onRead = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
    std::optional<MapRebuildFlow::Result> ended;
    MapRebuildFlow flow(support, [&](MapRebuildFlow::Result result) { ended = result; });
    flow.start();
    ASSERT_TRUE(dispatchMessagesUntil([&] { return !dialogs.messages.empty(); }, kRunTimeoutMs));
    EXPECT_EQ(std::vector<std::string> {kCompletion}, dialogs.messages);
    EXPECT_EQ(MapRebuildFlow::Result::finished, ended);
    EXPECT_EQ(40u, readCache().getRecords().size());
}

// The map window closed while the builder runs: the run is stopped and waited for, the process
// lock is down again, and nothing is told or shown afterwards.
TEST_F(PresetMapBuilderTest, DeletingTheFlowStopsItsRun)
{
    if (!atoms.isAvailable())
        GTEST_SKIP() << "no display";
    const ScriptedDialogs dialogs(true);
    FakeMapSupport support(settings(), smallLibrary());
    std::atomic<bool> loading {false};
    support.onRead = [&](int) {
        loading = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    bool told = false;
    auto flow = std::make_unique<MapRebuildFlow>(support, [&](MapRebuildFlow::Result) { told = true; });
    flow->start();
    ASSERT_TRUE(dispatchMessagesUntil([&] { return loading.load(); }, kRunTimeoutMs));
    flow.reset();
    EXPECT_EQ(0, support.getProcessLock()->load());
    EXPECT_FALSE(busyWindowShown());
    dispatchMessagesFor(300);
    EXPECT_FALSE(told);
    EXPECT_TRUE(dialogs.messages.empty());
}

// A step that goes on after the thread was asked to stop, for longer than JUCE gives a thread
// before it stops it by force, which ends the process: the step is waited for to its end, after a
// cancel and when the flow goes alike, and the process lock is down again.
TEST_F(PresetMapBuilderTest, AStepThatOutlastsAStopRequestIsWaitedForToItsEnd)
{
    if (!atoms.isAvailable())
        GTEST_SKIP() << "no display";
    // Longer than the 10 s that a wait with a limit gave the thread.
    constexpr auto kStepAfterTheRequest = std::chrono::milliseconds(10500);
    for (const bool cancel : {true, false})
    {
        SCOPED_TRACE(cancel ? "Cancel pressed" : "the flow deleted");
        const ScriptedDialogs dialogs(true);
        FakeMapSupport support(settings(), smallLibrary());
        std::atomic<bool> loading {false};
        std::atomic<bool> stepEnded {false};
        support.onRead = [&](int) {
            if (loading.exchange(true))
                return;
            const auto latest = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunTimeoutMs);
            while (!juce::Thread::currentThreadShouldExit() && std::chrono::steady_clock::now() < latest)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(kStepAfterTheRequest);
            stepEnded = true;
        };
        std::optional<MapRebuildFlow::Result> ended;
        auto flow = std::make_unique<MapRebuildFlow>(support, [&](MapRebuildFlow::Result result) { ended = result; });
        flow->start();
        ASSERT_TRUE(dispatchMessagesUntil([&] { return loading.load(); }, kRunTimeoutMs));
        if (cancel)
        {
            pressCancel();
            ASSERT_TRUE(dispatchMessagesUntil([&] { return ended.has_value(); }, 2 * kRunTimeoutMs));
            EXPECT_EQ(MapRebuildFlow::Result::cancelled, ended);
        }
        else
        {
            flow.reset();
            EXPECT_FALSE(ended.has_value());
        }
        EXPECT_TRUE(stepEnded);
        EXPECT_EQ(0, support.getProcessLock()->load());
        EXPECT_FALSE(busyWindowShown());
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

// Rebuilds of libraries large enough to keep each step busy for seconds.
class PresetMapBuilderSlowTest : public PresetMapBuilderTest
{
};

// A cancel, or a close of the window that holds the run, in any step lets the host's thread go on
// within about a second: the thread leaves the step at its next look at the request, and what it
// was writing is dropped, so that the cache and the picture both stay as they were.
TEST_F(PresetMapBuilderSlowTest, AStopInAnyStepLetsTheHostsThreadGoOnWithinASecond)
{
    if (!atoms.isAvailable())
        GTEST_SKIP() << "no display";
    // Generous for a busy machine; the steps took 10 s and more to notice a stop.
    constexpr auto kPromptStop = std::chrono::seconds(4);
    // Far longer than any step takes here: the steps of the full decomposition took a minute.
    constexpr int kStepTimeoutMs = 300000;
    enum class Step
    {
        sweep,
        placement,
        background,
        cacheWrite,
        pictureWrite
    };
    struct Case
    {
        const char* label;
        Step step;
        int presets;
        std::chrono::milliseconds loadTime; // of each preset
        bool slowDisk;
        int intoTheStepMs;
    };
    // The background of 4,000 presets is drawn in a few tenths of a second on a few cores.
    const Case cases[] = {
        {"the sweep", Step::sweep, 1500, std::chrono::milliseconds(2), false, 300},
        {"the placement", Step::placement, 4000, {}, false, 300},
        {"the background", Step::background, 4000, {}, false, 50},
        {"the cache's write", Step::cacheWrite, 3000, {}, true, 300},
        {"the picture's write", Step::pictureWrite, 100, {}, true, 300},
    };
    const auto writing = [&](const std::string& name) {
        for (const auto& entry : std::filesystem::directory_iterator(userData() / "save"))
            if (entry.path().filename().string().rfind("." + name + ".", 0) == 0)
                return true;
        return false;
    };
    for (const Case& c : cases)
    {
        const std::vector<FakeMapSupport::Preset> library = randomLibrary(c.presets);
        for (const bool cancel : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.label << (cancel ? ", Cancel pressed" : ", the flow deleted"));
            writeFile("save/presetCache.dat", "old cache");
            writeFile("save/mapBackground.png", "old picture");
            std::optional<SlowDiskWrites> slowDisk;
            if (c.slowDisk)
                slowDisk.emplace();
            const ScriptedDialogs dialogs(true);
            FakeMapSupport support(settings(), library);
            std::atomic<int> reads {0};
            support.onRead = [&](int) {
                ++reads;
                std::this_thread::sleep_for(c.loadTime);
            };
            const auto reached = [&] {
                switch (c.step)
                {
                case Step::sweep:
                    return reads > 0;
                case Step::placement:
                    return reads == c.presets;
                case Step::background:
                    // the files' paths are taken before the picture is drawn
                    return support.cachePathCalls > 0;
                case Step::cacheWrite:
                    return writing("presetCache.dat");
                case Step::pictureWrite:
                    return writing("mapBackground.png");
                }
                return false;
            };
            std::optional<MapRebuildFlow::Result> ended;
            auto flow = std::make_unique<MapRebuildFlow>(support, [&](MapRebuildFlow::Result result) { ended = result; });
            flow->start();
            ASSERT_TRUE(dispatchMessagesUntil(reached, kStepTimeoutMs));
            dispatchMessagesFor(c.intoTheStepMs);

            const auto stop = std::chrono::steady_clock::now();
            if (cancel)
            {
                pressCancel();
                ASSERT_TRUE(dispatchMessagesUntil([&] { return ended.has_value(); }, kStepTimeoutMs));
                EXPECT_EQ(MapRebuildFlow::Result::cancelled, ended);
            }
            else
            {
                flow.reset();
                EXPECT_FALSE(ended.has_value());
            }
            const auto waited = std::chrono::steady_clock::now() - stop;
            EXPECT_LT(waited, kPromptStop) << std::chrono::duration<double>(waited).count() << " s";

            if (c.step == Step::sweep)
            {
                EXPECT_LT(reads, c.presets);
            }
            EXPECT_EQ(0, support.getProcessLock()->load());
            EXPECT_FALSE(busyWindowShown());
            EXPECT_TRUE(dialogs.messages.empty());
            EXPECT_TRUE(readFile("save/presetCache.dat") == "old cache") << "the cache was written";
            EXPECT_TRUE(readFile("save/mapBackground.png") == "old picture") << "the picture was written";
            // no temporary file of a dropped write is left beside them
            const auto entries = std::distance(std::filesystem::directory_iterator(userData() / "save"),
                                               std::filesystem::directory_iterator());
            EXPECT_EQ(2, entries);
        }
    }
}

} // namespace
