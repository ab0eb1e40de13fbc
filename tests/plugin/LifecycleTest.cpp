#include "plugin/jucePreferencesManagerImplementation.h"
#include "presets/PresetDatabase.h"
#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/presets/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

using plugintest::entry;

namespace
{

intptr_t versionHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

intptr_t noHost(vst::AEffect*, int32_t, int32_t, intptr_t, void*, float)
{
    return 0;
}

void closeInstance(vst::AEffect* effect)
{
    effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
}

// An instance made through the entry, one block rendered and closed again.
void makeRenderAndClose()
{
    vst::AEffect* effect = entry(versionHost);
    ASSERT_NE(effect, nullptr);
    float left[64] {};
    float right[64] {};
    float* outputs[2] = {left, right};
    effect->processReplacing(effect, nullptr, outputs, 64);
    closeInstance(effect);
}

} // namespace

TEST(Lifecycle, HostWithoutVersionGetsNoInstance)
{
    plugintest::ScratchFolders folders;
    EXPECT_EQ(entry(noHost), nullptr);
    EXPECT_EQ(entry(nullptr), nullptr);
    EXPECT_EQ(VanthorV::getInstanceCount(), 0);
}

// Construction loads two presets and so re-applies every parameter twice; the host, which does
// not hold the effect yet, hears none of it. From effOpen on, automation reaches it as before.
TEST(Lifecycle, NothingIsReportedToTheHostBeforeOpen)
{
    plugintest::ScratchFolders folders;
    vsthost::HostedPlugin host;
    ASSERT_TRUE(host.instantiate(entry));
    const std::vector<vsthost::HostRequest> beforeOpen = host.getRequestLog().getRequests();
    for (const vsthost::HostRequest& request : beforeOpen)
    {
        EXPECT_NE(request.opcode, vst::audioMasterAutomate);
        EXPECT_NE(request.opcode, vst::audioMasterBeginEdit);
        EXPECT_NE(request.opcode, vst::audioMasterEndEdit);
        EXPECT_NE(request.opcode, vst::audioMasterUpdateDisplay);
    }

    // The state construction left is the same with or without a host listening.
    void* data = nullptr;
    const intptr_t size = host.dispatch(vst::effGetChunk, 0, 0, &data);
    const std::vector<unsigned char> constructed(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    auto* plugin = static_cast<VanthorV*>(vst::AudioEffect::fromAeffect(host.getEffect()));
    plugin->setProgram(0);
    host.dispatch(vst::effGetChunk, 0, 0, &data);
    EXPECT_EQ(0, std::memcmp(data, constructed.data(), constructed.size()));
    EXPECT_TRUE(host.getRequestLog().getRequests(vst::audioMasterAutomate).empty());

    host.open();
    plugin->setParameterAutomated(5, 0.25f);
    EXPECT_TRUE(plugin->beginEdit(5));
    plugin->setProgram(0);
    EXPECT_EQ(host.getRequestLog().getRequests(vst::audioMasterAutomate).size(), 1u + VanthorV::kNumParams);
    EXPECT_EQ(host.getRequestLog().getRequests(vst::audioMasterBeginEdit).size(), 1u);
    host.close();
}

TEST(Lifecycle, InstancesShareProcessWideObjectsUntilTheLastCloses)
{
    plugintest::ScratchFolders folders;
    ASSERT_EQ(VanthorV::getPresetDatabase(), nullptr);

    vst::AEffect* first = entry(versionHost);
    ASSERT_NE(first, nullptr);
    PresetDatabase* database = VanthorV::getPresetDatabase();
    ASSERT_NE(database, nullptr);

    // Every instance reads the preferences file again.
    folders.getUserData().getChildFile("VanthorV.prefs").replaceWithText("AnimOn:0\r\n");
    vst::AEffect* second = entry(versionHost);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(VanthorV::getPresetDatabase(), database);
    EXPECT_EQ(VanthorV::getInstanceCount(), 2);
    EXPECT_EQ(second->getParameter(second, 217), 0.0f);

    closeInstance(first);
    EXPECT_EQ(VanthorV::getPresetDatabase(), database);
    EXPECT_EQ(VanthorV::getInstanceCount(), 1);

    closeInstance(second);
    EXPECT_EQ(VanthorV::getPresetDatabase(), nullptr);
    EXPECT_EQ(VanthorV::getInstanceCount(), 0);

    vst::AEffect* third = entry(versionHost);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(VanthorV::getPresetDatabase(), nullptr);
    closeInstance(third);
    EXPECT_EQ(VanthorV::getPresetDatabase(), nullptr);
}

TEST(Lifecycle, PreferenceChangedJustBeforeTheLastCloseIsWritten)
{
    plugintest::ScratchFolders folders;
    vst::AEffect* effect = entry(versionHost);
    ASSERT_NE(effect, nullptr);
    effect->setParameter(effect, 218, 0.0f);
    closeInstance(effect);
    const juce::String text = folders.getUserData().getChildFile("VanthorV.prefs").loadFileAsString();
    EXPECT_TRUE(text.contains("ResizeOn:0")) << text;
}

TEST(LifecycleStress, CreateAndDeleteFromTwoThreads)
{
    plugintest::ScratchFolders folders;
    constexpr int kIterations = 40;
    auto churn = [] {
        for (int i = 0; i < kIterations; ++i)
            makeRenderAndClose();
    };
    std::thread a(churn);
    std::thread b(churn);
    a.join();
    b.join();
    EXPECT_EQ(VanthorV::getInstanceCount(), 0);
    EXPECT_EQ(VanthorV::getPresetDatabase(), nullptr);
}

// Every change of the library is told to the instances of the process, from the thread that made
// it. An instance being made or deleted meanwhile hears of none of them before its making has
// ended or once its deletion has begun: under ThreadSanitizer no access of its making races with
// another instance's change.
TEST(LifecycleStress, InstancesMadeAndDeletedWhileAnotherChangesTheLibraryBackToBack)
{
    plugintest::ScratchFolders folders;
    const plugintest::PresetLibraryFiles files(folders.getUserData());
    files.writeBank(0, "User");
    files.writeSubBank(0, 0, "Sub");
    files.writePreset(0, 0, 0, "Alpha", "VOLUME 0.25\n");
    files.writePreset(0, 0, 1, "Beta", "VOLUME 0.75\n");
    RecordingDialogs dialogs;
    std::optional<plugintest::HostedInstance> saver;
    saver.emplace();

    // Each save renames the preset, which every instance of the process hears of.
    std::atomic<bool> stop {false};
    std::atomic<int> saves {0};
    std::thread changes([&] {
        for (int round = 0; !stop.load(); ++round)
        {
            saver->plugin().setCurrentNames(nullptr, nullptr, round % 2 == 0 ? "Gamma" : "Alpha");
            if (saver->plugin().saveCurrentPreset() == 0)
                ++saves;
            // A moment between two saves, as between a user's: the library's lock is let go for
            // the other threads that wait for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    constexpr int kInstances = 24;
    for (int i = 0; i < kInstances; ++i)
        makeRenderAndClose();
    stop = true;
    changes.join();
    EXPECT_GT(saves.load(), 0);
    EXPECT_TRUE(dialogs.warnings.empty()) << dialogs.warnings.front();
    saver.reset();
    EXPECT_EQ(VanthorV::getInstanceCount(), 0);
}
