#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

constexpr int kSynthModeParameter = 156;
constexpr float kHybridMode = 2.0f;
constexpr int kLibraryPresets = 48;
constexpr int kExits = 6;
constexpr std::chrono::milliseconds kPlayTime {100};
constexpr std::chrono::milliseconds kHostTeardown {100};
constexpr std::chrono::milliseconds kBetweenSaves {10};

// The host's own work at its exit takes a while. Made before the plug-in's statics, it is
// destroyed after them, and the plug-in's threads and the host's go on meanwhile.
struct HostTeardown
{
    ~HostTeardown() { std::this_thread::sleep_for(kHostTeardown); }
};

// A library large enough that reading it ahead takes the loaders a while.
void writeLibrary(const juce::File& userData)
{
    ProgramRecord record {};
    resetProgramRecord(record);
    record.storeParameter(kSynthModeParameter, kHybridMode);
    const std::string parameters = PresetLibraryFiles::fullText(record);
    PresetLibraryFiles files(userData);
    files.writeBank(0, "Fix");
    files.writeSubBank(0, 0, "A");
    for (int p = 0; p < kLibraryPresets; ++p)
        files.writePreset(0, 0, p, "p" + std::to_string(p), parameters);
}

// A host that quits without closing its plug-ins: one instance plays, with program changes, on
// the host's audio thread, while the host's other thread saves and deletes presets through
// another, which keeps every instance's loader reading the library again. The process exits
// while all of it goes on.
[[noreturn]] void playSaveAndExit()
{
    static const HostTeardown teardown;
    // Never deleted: the host leaves them open.
    auto* player = new HostedInstance;
    auto* editor = new HostedInstance;
    player->plugin().setParameter(kSynthModeParameter, kHybridMode);
    player->host.dispatch(vst::effSetProgram, 0, 0);
    std::thread([player] {
        for (int block = 0;; ++block)
        {
            player->host.queueMidi(0xC0, (uint8_t)(block % kLibraryPresets), 0, 0);
            player->host.queueMidi(0x90, (uint8_t)(36 + block % 48), 100, 3);
            player->host.processBlock(64);
        }
    }).detach();
    std::thread([editor] {
        for (;;)
        {
            editor->plugin().saveAsNewPreset(editor->plugin().entryAt(0, 0));
            editor->plugin().deletePreset(editor->plugin().entryAt(0, 0, editor->plugin().getCurrentPresetIndex()));
            std::this_thread::sleep_for(kBetweenSaves);
        }
    }).detach();
    std::this_thread::sleep_for(kPlayTime);
    std::exit(0);
}

// Whatever the instances' threads and the host's audio thread reach stays whole while the
// process's statics are destroyed: under the sanitizers a use of a freed object ends the process
// with an error instead of the exit status 0.
TEST(ExitStress, AHostExitsWithInstancesPlayingAndTheLibraryChanging)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    for (int round = 0; round < kExits; ++round)
    {
        SCOPED_TRACE("exit " + std::to_string(round));
        ScratchFolders scratch;
        writeLibrary(scratch.getUserData());
        EXPECT_EXIT(playSaveAndExit(), ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
