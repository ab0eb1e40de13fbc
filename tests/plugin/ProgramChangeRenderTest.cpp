#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
// Sub-bank S holds the presets Low and High; sub-bank T holds Low and Middle.
constexpr int kLow = 0;
constexpr int kHigh = 1;
constexpr int kMiddle = 1;
// Middle C with the general tune at its lowest, its centre and its highest.
constexpr double kLowPitch = 261.6256 * 0.97;
constexpr double kMiddlePitch = 261.6256 * 0.99932;
constexpr double kHighPitch = 261.6256 * 1.0324;
// A note of 150 ms.
constexpr int kNoteFrames = 6615;
// Every note, with or without a program change, starts sounding a little after its offset: the
// engine takes notes on 32-sample boundaries, serves them through its output buffer, and the
// attack needs a few samples to cross the onset threshold.
constexpr int kOnTime = 128;
constexpr int kSongBlocks = 100;

struct SongEvent
{
    int block;
    int offset;
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
};

// A note of the song: the frame it was sent for and the pitch of the preset it must sound with;
// its note-off follows kNoteFrames later.
struct SongNote
{
    int onFrame;
    double pitch;
};

// A program change and a note in one block, three times: the program change before its note,
// the note before the program change (it still sounds with the preset the change selects), and
// a sub-bank select with a program change in the new sub-bank before the note.
const SongEvent kSong[] = {
    {2, 0, 0xC0, kHigh, 0},
    {2, 200, 0x90, 60, 100},
    {2 + (200 + kNoteFrames) / kBlock, (200 + kNoteFrames) % kBlock, 0x80, 60, 0},
    {40, 40, 0x90, 60, 100},
    {40, 300, 0xC0, kLow, 0},
    {40 + (40 + kNoteFrames) / kBlock, (40 + kNoteFrames) % kBlock, 0x80, 60, 0},
    {80, 0, 0xB0, 32, 1},
    {80, 0, 0xC0, kMiddle, 0},
    {80, 100, 0x90, 60, 100},
    {80 + (100 + kNoteFrames) / kBlock, (100 + kNoteFrames) % kBlock, 0x80, 60, 0},
};
const SongNote kNotes[] = {
    {2 * kBlock + 200, kHighPitch}, {40 * kBlock + 40, kLowPitch}, {80 * kBlock + 100, kMiddlePitch}};

// Presets that differ only in their general tune, each playing oscillator A's sawtooth alone, so
// that the pitch of a note tells which preset played it.
std::string presetText(float tune)
{
    ProgramRecord record {};
    resetProgramRecord(record);
    record.storeParameter(156, 0.0f);
    record.storeParameter(112, 0.0f);
    record.storeParameter(61, 0.0f);
    record.storeParameter(17, 1.0f);
    record.storeParameter(107, tune);
    return PresetLibraryFiles::fullText(record);
}

class ProgramChangeRenderTest : public ::testing::Test
{
protected:
    ProgramChangeRenderTest()
    {
        PresetLibraryFiles files(scratch.getUserData());
        files.writeBank(0, "Fix");
        files.writeSubBank(0, 0, "S");
        files.writePreset(0, 0, kLow, "Low", presetText(0.0f));
        files.writePreset(0, 0, kHigh, "High", presetText(1.0f));
        files.writeSubBank(0, 1, "T");
        files.writePreset(0, 1, kLow, "Low", presetText(0.0f));
        files.writePreset(0, 1, kMiddle, "Middle", presetText(0.5f));
    }

    // The song through a new instance whose host answers the process level. A host in real time
    // gets its next block only after the load has had time to finish, as when a load takes less
    // than one block's period.
    static std::vector<float> render(int32_t processLevel)
    {
        HostedInstance instance;
        instance.host.setProcessLevel(processLevel);
        instance.plugin().selectPresetAt(0, 0, kLow, true);
        std::vector<float> left;
        for (int block = 0; block < kSongBlocks; ++block)
        {
            for (const SongEvent& event : kSong)
                if (event.block == block)
                    instance.host.queueMidi(event.status, event.data1, event.data2, event.offset);
            instance.host.processBlock(kBlock);
            left.insert(left.end(), instance.host.getOutput(0), instance.host.getOutput(0) + kBlock);
            if (processLevel == vst::kVstProcessLevelRealtime)
            {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (instance.plugin().isPresetLoadPending() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        return left;
    }

    // Where the note starts sounding, as a delay after the frame it was sent for; -1 when it
    // never sounds before its note-off. Before it, the render is silent.
    static long onsetDelay(const std::vector<float>& left, const SongNote& note)
    {
        const std::vector<float> span(left.begin() + note.onFrame - kBlock, left.begin() + note.onFrame + kNoteFrames);
        const long onset = audiotest::onsetIndex(span, 1.0e-4f);
        return onset < 0 ? -1 : onset - kBlock;
    }

    // Checks that the note sounds with its preset from its onset to its note-off.
    static void expectWholeNote(const std::vector<float>& left, const SongNote& note, long onset)
    {
        const std::size_t start = (std::size_t)(note.onFrame + onset);
        const std::size_t end = (std::size_t)(note.onFrame + kNoteFrames);
        const std::vector<float> sounding(left.begin() + (long)start, left.begin() + (long)end);
        EXPECT_NEAR(audiotest::peakFrequency(sounding, kRate, 100.0, 1000.0), note.pitch, note.pitch * 0.01);
        const std::vector<float> last(left.begin() + (long)end - 441, left.begin() + (long)end);
        EXPECT_GT(audiotest::rms(last), 1.0e-3) << "the note was cut before its note-off";
    }

    ScratchFolders scratch;
};

// A host that renders faster than real time (an export), or does not say how it renders: every
// note sounds at its own offset with the preset the program change of its block selects, and
// two renders of the song are the same to the sample.
TEST_F(ProgramChangeRenderTest, OfflineRendersPlayEveryNoteAtItsOffsetWithTheNewPreset)
{
    for (int32_t level : {vst::kVstProcessLevelOffline, vst::kVstProcessLevelUnknown})
    {
        SCOPED_TRACE("process level " + std::to_string(level));
        const std::vector<float> first = render(level);
        const std::vector<float> second = render(level);
        EXPECT_TRUE(first == second) << "two renders of the song differ";
        for (const SongNote& note : kNotes)
        {
            SCOPED_TRACE("note at frame " + std::to_string(note.onFrame));
            const long onset = onsetDelay(first, note);
            ASSERT_GE(onset, 0) << "the note never sounded";
            EXPECT_LT(onset, kOnTime);
            expectWholeNote(first, note, onset);
        }
    }
}

// In real time the audio thread never waits for the load: the notes of the program change's
// block start at most one block late, with the new preset, and none is lost.
TEST_F(ProgramChangeRenderTest, RealTimeNotesStartAtMostOneBlockLateWithTheNewPreset)
{
    const std::vector<float> left = render(vst::kVstProcessLevelRealtime);
    for (const SongNote& note : kNotes)
    {
        SCOPED_TRACE("note at frame " + std::to_string(note.onFrame));
        const long onset = onsetDelay(left, note);
        ASSERT_GE(onset, 0) << "the note never sounded";
        EXPECT_LT(onset % kBlock, kOnTime);
        EXPECT_LE(onset / kBlock, 1);
        const std::vector<float> sounding(left.begin() + note.onFrame + onset,
                                          left.begin() + note.onFrame + onset + kNoteFrames - kBlock);
        EXPECT_NEAR(audiotest::peakFrequency(sounding, kRate, 100.0, 1000.0), note.pitch, note.pitch * 0.01);
    }
}

} // namespace
