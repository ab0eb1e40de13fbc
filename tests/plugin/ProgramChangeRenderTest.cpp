#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/support/AudioAnalysis.h"

#include "platform/os/CriticalSection.h"
#include "presets/PresetDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

constexpr double kRenderRate = 44100.0;
constexpr int kRenderBlock = 512;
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
    {2 + (200 + kNoteFrames) / kRenderBlock, (200 + kNoteFrames) % kRenderBlock, 0x80, 60, 0},
    {40, 40, 0x90, 60, 100},
    {40, 300, 0xC0, kLow, 0},
    {40 + (40 + kNoteFrames) / kRenderBlock, (40 + kNoteFrames) % kRenderBlock, 0x80, 60, 0},
    {80, 0, 0xB0, 32, 1},
    {80, 0, 0xC0, kMiddle, 0},
    {80, 100, 0x90, 60, 100},
    {80 + (100 + kNoteFrames) / kRenderBlock, (100 + kNoteFrames) % kRenderBlock, 0x80, 60, 0},
};
const SongNote kNotes[] = {
    {2 * kRenderBlock + 200, kHighPitch}, {40 * kRenderBlock + 40, kLowPitch}, {80 * kRenderBlock + 100, kMiddlePitch}};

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

// A thread that holds the library's lock until it is let go, as another instance does while it
// writes the library; the instance's loader thread then waits for the lock. With `change`, the
// holder first changes the library (the tree is rebuilt), so the instance's snapshot is stale until
// the loader can read the library again.
class LibraryHolder
{
public:
    explicit LibraryHolder(bool change)
    {
        std::promise<void> held;
        std::future<void> isHeld = held.get_future();
        thread = std::thread([this, change, &held] {
            const os::ScopedLock lock(PresetDatabase::getLock());
            if (change)
                VanthorV::getPresetDatabase()->rebuildAllBank();
            held.set_value();
            letGo.get_future().wait();
        });
        isHeld.wait();
    }
    ~LibraryHolder() { release(); }

    void release()
    {
        if (!thread.joinable())
            return;
        letGo.set_value();
        thread.join();
    }

private:
    std::promise<void> letGo;
    std::thread thread;
};

class ProgramChangeRenderTest : public ::testing::Test
{
protected:
    ProgramChangeRenderTest()
    {
        PresetLibraryFiles files(scratch.getUserData());
        files.writeBank(0, "Fix");
        files.writeSubBank(0, 0, "S");
        files.writePreset(0, 0, kLow, "Low", presetText(0.0f));
        files.writePreset(0, 0, kHigh, "Top", presetText(1.0f));
        files.writeSubBank(0, 1, "T");
        files.writePreset(0, 1, kLow, "Low", presetText(0.0f));
        files.writePreset(0, 1, kMiddle, "Middle", presetText(0.5f));
    }

    // The song through a new instance whose host answers the process level. With `heldLibrary`,
    // another thread holds the library's lock while the song plays. Each block must come back
    // from the instance at once: a block that does not within seconds fails the test.
    static std::vector<float> render(int32_t processLevel, bool heldLibrary)
    {
        HostedInstance instance;
        instance.host.setProcessLevel(processLevel);
        instance.plugin().selectPresetAt(0, 0, kLow, true);
        std::optional<LibraryHolder> holder;
        if (heldLibrary)
            holder.emplace(false);
        std::vector<float> left;
        for (int block = 0; block < kSongBlocks; ++block)
        {
            for (const SongEvent& event : kSong)
                if (event.block == block)
                    instance.host.queueMidi(event.status, event.data1, event.data2, event.offset);
            if (!renderedInTime(instance, kRenderBlock, holder ? &*holder : nullptr))
            {
                ADD_FAILURE() << "block " << block << " waited for the library";
                return {};
            }
            left.insert(left.end(), instance.host.getOutput(0), instance.host.getOutput(0) + kRenderBlock);
        }
        return left;
    }

    // Renders one block on another thread; false when it has not come back within seconds (the
    // holder then lets the library go, so that the block can finish).
    static bool renderedInTime(HostedInstance& instance, int frames, LibraryHolder* holder)
    {
        std::future<void> rendered = std::async(std::launch::async, [&] { instance.host.processBlock(frames); });
        if (rendered.wait_for(std::chrono::seconds(5)) == std::future_status::ready)
            return true;
        if (holder != nullptr)
            holder->release();
        return false;
    }

    // Where the note starts sounding, as a delay after the frame it was sent for; -1 when it
    // never sounds before its note-off. Before it, the render is silent.
    static long onsetDelay(const std::vector<float>& left, const SongNote& note)
    {
        const std::vector<float> span(left.begin() + note.onFrame - kRenderBlock, left.begin() + note.onFrame + kNoteFrames);
        const long onset = audiotest::onsetIndex(span, 1.0e-4f);
        return onset < 0 ? -1 : onset - kRenderBlock;
    }

    // Checks that the note sounds with its preset from its onset to its note-off.
    static void expectWholeNote(const std::vector<float>& left, const SongNote& note, long onset)
    {
        const std::size_t start = (std::size_t)(note.onFrame + onset);
        const std::size_t end = (std::size_t)(note.onFrame + kNoteFrames);
        const std::vector<float> sounding(left.begin() + (long)start, left.begin() + (long)end);
        EXPECT_NEAR(audiotest::peakFrequency(sounding, kRenderRate, 100.0, 1000.0), note.pitch, note.pitch * 0.01);
        const std::vector<float> last(left.begin() + (long)end - 441, left.begin() + (long)end);
        EXPECT_GT(audiotest::rms(last), 1.0e-3) << "the note was cut before its note-off";
    }

    static void expectEveryNoteOnTime(const std::vector<float>& left)
    {
        ASSERT_EQ(left.size(), (std::size_t)(kSongBlocks * kRenderBlock));
        for (const SongNote& note : kNotes)
        {
            SCOPED_TRACE("note at frame " + std::to_string(note.onFrame));
            const long onset = onsetDelay(left, note);
            ASSERT_GE(onset, 0) << "the note never sounded";
            EXPECT_LT(onset, kOnTime);
            expectWholeNote(left, note, onset);
        }
    }

    ScratchFolders scratch;
};

// Whatever the host answers for its process level (it does not say, it renders in real time, it
// exports), every note sounds at its own offset with the preset the program change of its block
// selects, and renders of the song are the same to the sample.
TEST_F(ProgramChangeRenderTest, EveryNoteSoundsAtItsOffsetWithTheNewPresetAtEveryProcessLevel)
{
    const std::vector<float> reference = render(vst::kVstProcessLevelUnknown, false);
    expectEveryNoteOnTime(reference);
    for (int32_t level : {vst::kVstProcessLevelUnknown, vst::kVstProcessLevelRealtime, vst::kVstProcessLevelOffline})
    {
        SCOPED_TRACE("process level " + std::to_string(level));
        EXPECT_TRUE(render(level, false) == reference) << "the render differs";
    }
}

// The blocks never wait for the library: while another thread holds its lock (and with it the
// instance's loader thread, which waits for the lock to tell the host of each new preset), every
// block comes back at once and the song renders as it does with the library free.
TEST_F(ProgramChangeRenderTest, ABlockWithAProgramChangeNeverWaitsForTheLibrary)
{
    const std::vector<float> reference = render(vst::kVstProcessLevelUnknown, false);
    for (int32_t level : {vst::kVstProcessLevelUnknown, vst::kVstProcessLevelRealtime, vst::kVstProcessLevelOffline})
    {
        SCOPED_TRACE("process level " + std::to_string(level));
        EXPECT_TRUE(render(level, true) == reference) << "the render differs";
    }
}

// While another instance writes the library, the preset a program change selects cannot be had
// at once: the notes after it sound at most one block late, and none is lost. When the library
// comes free within a block they start one block late with the new preset; when it stays busy
// they start with the preset that played, which changes to the new one, without cutting them,
// once the library has been read again.
TEST_F(ProgramChangeRenderTest, WhileTheLibraryIsWrittenNotesSoundAtMostOneBlockLateAndNoneIsLost)
{
    for (const bool freedWithinABlock : {true, false})
    {
        SCOPED_TRACE(freedWithinABlock ? "library free again within a block" : "library busy for long");
        HostedInstance instance;
        instance.host.setProcessLevel(vst::kVstProcessLevelUnknown);
        instance.plugin().selectPresetAt(0, 0, kLow, true);
        for (int block = 0; block < 4; ++block)
            instance.host.processBlock(kRenderBlock);

        LibraryHolder holder(true);
        instance.host.queueMidi(0xC0, kHigh, 0, 0);
        instance.host.queueMidi(0x90, 60, 100, 40);
        ASSERT_TRUE(renderedInTime(instance, kRenderBlock, &holder));
        std::vector<float> left(instance.host.getOutput(0), instance.host.getOutput(0) + kRenderBlock);
        EXPECT_LT(audiotest::rms(left), 1.0e-6) << "the block with the program change held its notes back";

        if (freedWithinABlock)
        {
            holder.release();
            while (instance.plugin().isPresetLoadPending())
                std::this_thread::yield();
        }
        for (int block = 1; block * kRenderBlock < kNoteFrames; ++block)
        {
            ASSERT_TRUE(renderedInTime(instance, kRenderBlock, &holder));
            left.insert(left.end(), instance.host.getOutput(0), instance.host.getOutput(0) + kRenderBlock);
        }
        const long onset = audiotest::onsetIndex(left, 1.0e-4f);
        ASSERT_GE(onset, 0) << "the note was lost";
        EXPECT_LT(onset, kRenderBlock + 40 + kOnTime) << "the note sounded more than one block late";

        holder.release();
        while (instance.plugin().isPresetLoadPending())
            std::this_thread::yield();
        for (int block = 0; block < 20; ++block)
        {
            instance.host.processBlock(kRenderBlock);
            left.insert(left.end(), instance.host.getOutput(0), instance.host.getOutput(0) + kRenderBlock);
        }
        const std::vector<float> last(left.end() - 4096, left.end());
        EXPECT_GT(audiotest::rms(last), 1.0e-3) << "the note was cut";
        EXPECT_NEAR(audiotest::peakFrequency(last, kRenderRate, 100.0, 1000.0), kHighPitch, kHighPitch * 0.01)
            << "the note does not play the new preset";
        EXPECT_EQ(kHigh, instance.plugin().getCurrentPresetIndex());
    }
}

} // namespace
