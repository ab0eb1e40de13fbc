#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"

#include "presets/PresetDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

namespace
{

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

// One instance receives program changes on its audio thread, from a host that answers the
// process level, while another instance of the same process creates and deletes presets in the
// shared library.
void programChangesWhileTheLibraryChanges(int32_t processLevel)
{
    ScratchFolders scratch;
    PresetLibraryFiles files(scratch.getUserData());
    files.writeBank(0, "Fix");
    files.writeSubBank(0, 0, "A");
    for (int p = 0; p < 4; ++p)
        files.writePreset(0, 0, p, "a" + std::to_string(p), "VOLUME 5.0e-01\n");

    HostedInstance player;
    player.host.setProcessLevel(processLevel);
    HostedInstance editor;
    player.plugin().selectPresetAt(0, 0, 0, true);
    editor.plugin().selectPresetAt(0, 0, 0, true);

    std::atomic<bool> stop {false};
    std::thread audio([&] {
        int program = 0;
        while (!stop.load())
        {
            player.host.queueMidi(0xC0, (uint8_t)(program++ % 5), 0, 0);
            player.host.queueMidi(0x90, 60, 90, 8);
            player.host.processBlock(128);
            for (int i = 0; i < 128; ++i)
                ASSERT_TRUE(std::isfinite(player.host.getOutput(0)[i]));
        }
    });

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < end)
    {
        editor.plugin().saveAsNewPreset(editor.plugin().entryAt(0, 0));
        const int created = editor.plugin().getCurrentPresetIndex();
        editor.plugin().deletePreset(editor.plugin().entryAt(0, 0, created));
        ++rounds;
    }
    stop.store(true);
    audio.join();
    // A program change that the last blocks met with a snapshot the editing had made stale moved
    // the selection on with that snapshot's counts; the next block resolves it with the snapshot
    // the loader has read since.
    while (player.plugin().isPresetLoadPending())
        std::this_thread::yield();
    player.host.processBlock(128);
    while (player.plugin().isPresetLoadPending())
        std::this_thread::yield();

    EXPECT_GT(rounds, 0);
    EXPECT_EQ(4, player.plugin().getNumPresets(0, 0));
    EXPECT_LT(player.plugin().getCurrentPresetIndex(), 4);
}

// The host in real time and the host rendering offline: the snapshots of the library that the
// loader reads while the other instance edits it are handed to the audio thread as it resolves
// program changes.
TEST(PresetLoaderStress, ProgramChangesWhileAnotherInstanceEditsTheLibrary)
{
    for (int32_t level : {vst::kVstProcessLevelRealtime, vst::kVstProcessLevelOffline})
    {
        SCOPED_TRACE("process level " + std::to_string(level));
        programChangesWhileTheLibraryChanges(level);
    }
}

} // namespace
