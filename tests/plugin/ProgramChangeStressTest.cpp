#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

constexpr int kStressBlock = 128;
constexpr int kFading = 0;
constexpr int kHeld = 1;
constexpr int kHeldBlocks = 40;
constexpr double kSounding = 1.0e-4;
constexpr double kSilent = 1.0e-5;

// Sequencers send a program change at the start of a clip and its first notes at the same tick.
// In real time the load runs on the loader thread while the audio goes on; the notes that follow
// the program change, in its block or a later one, must start with the new preset and sound until
// their note-off. Two presets tell the sound apart: on "Fading" a held note dies away (no
// sustain), on "Held" it sustains.
class ProgramChangeStressTest : public ::testing::Test
{
protected:
    ProgramChangeStressTest() : files(scratch.getUserData())
    {
        files.writeBank(0, "Fix");
        files.writeSubBank(0, 0, "S");
        files.writePreset(0, 0, kFading, "Fading", "SYNTH_MODE 0.000000e+00\nSUSTAIN_ENV_VCA 0.000000e+00\n");
        files.writePreset(0, 0, kHeld, "Held", "SYNTH_MODE 0.000000e+00\n");
        instance.emplace();
        instance->host.setProcessLevel(vst::kVstProcessLevelRealtime);
        instance->plugin().selectPresetAt(0, 0, kFading, true);
    }

    double renderBlock()
    {
        instance->host.processBlock(kStressBlock);
        return audiotest::rms(instance->host.getOutput(0), kStressBlock);
    }

    // Renders blocks at about the pace of a host until one sounds; the level of every block from
    // that one on, for kHeldBlocks blocks. Empty when nothing sounds within seconds.
    std::vector<double> renderNote()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        double level = renderBlock();
        while (level < kSounding && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            level = renderBlock();
        }
        if (level < kSounding)
            return {};
        std::vector<double> levels {level};
        while ((int)levels.size() < kHeldBlocks)
            levels.push_back(renderBlock());
        return levels;
    }

    void releaseNote()
    {
        instance->host.queueMidi(0x80, 60, 0, 0);
        for (int block = 0; block < 20; ++block)
            renderBlock();
    }

    ScratchFolders scratch;
    PresetLibraryFiles files;
    std::optional<HostedInstance> instance;
};

TEST_F(ProgramChangeStressTest, NotesAfterAProgramChangeSoundWithTheNewPresetUntilTheirNoteOff)
{
    for (int repetition = 0; repetition < 40; ++repetition)
    {
        const int program = repetition % 2 == 0 ? kHeld : kFading;
        const bool noteInTheNextBlock = (repetition / 2) % 2 == 1;
        SCOPED_TRACE("repetition " + std::to_string(repetition) + (program == kHeld ? ", held" : ", fading")
                     + (noteInTheNextBlock ? ", note one block later" : ", note in the same block"));

        instance->host.queueMidi(0xC0, (uint8_t)program, 0, 0);
        if (noteInTheNextBlock)
            renderBlock();
        instance->host.queueMidi(0x90, 60, 100, 0);
        const std::vector<double> levels = renderNote();
        ASSERT_EQ(kHeldBlocks, (int)levels.size()) << "the note never sounded";

        if (program == kHeld)
        {
            for (std::size_t block = 1; block < levels.size(); ++block)
                ASSERT_GT(levels[block], kSounding) << "cut at block " << block;
        }
        else
        {
            ASSERT_LT(levels.back(), kSilent) << "the note kept the held preset's sustain";
        }
        releaseNote();
        EXPECT_EQ(program, instance->plugin().getCurrentPresetIndex());
    }
}

// A load that fails (the preset's file has gone) lands at once with the defaults of a new program;
// the notes behind it still play.
TEST_F(ProgramChangeStressTest, AFailingLoadDoesNotSilenceTheNotes)
{
    files.presetFolder(0, 0, kHeld).getChildFile("Parametres").deleteFile();
    instance->host.queueMidi(0xC0, kHeld, 0, 0);
    instance->host.queueMidi(0x90, 60, 100, 0);
    const std::vector<double> levels = renderNote();
    ASSERT_EQ(kHeldBlocks, (int)levels.size()) << "the note never sounded";
    EXPECT_GT(levels.back(), kSounding);
}

} // namespace
