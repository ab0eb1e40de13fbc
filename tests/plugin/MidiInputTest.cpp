#include "gui/editor/NoteStateMap.h"
#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

// The instance's editor, open with no window for the life of the object: the notes the instance
// plays light the keys of the process-wide note map, in which every key starts and ends released.
class OpenEditor
{
public:
    explicit OpenEditor(HostedInstance& instance) : instance(instance)
    {
        NoteStateMap::releaseRange(0, 127);
        instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr);
    }
    ~OpenEditor()
    {
        instance.host.dispatch(vst::effEditClose);
        NoteStateMap::releaseRange(0, 127);
    }

private:
    HostedInstance& instance;
};

bool isLit(int note)
{
    return NoteStateMap::getState(note) == 1;
}

struct ControllerCase
{
    const char* label;
    std::vector<std::array<uint8_t, 3>> messages;
    int parameter;
    std::vector<float> expected; // parameter value after each message
};

} // namespace

TEST(PluginMidi, ControllersPitchBendAndPressureSetTheirParameters)
{
    ScratchFolders folders;
    const ControllerCase cases[] = {
        {"foot switch 127/0/127", {{0xB0, 64, 127}, {0xB0, 64, 0}, {0xB0, 64, 127}}, 216, {1.0f, 0.0f, 1.0f}},
        // A first 0 is a host's pedal reset: the pedal is up, and 127 still means down.
        {"foot switch 0/127", {{0xB0, 64, 0}, {0xB0, 64, 127}}, 216, {0.0f, 1.0f}},
        {"foot switch 0/0/127/0", {{0xB0, 64, 0}, {0xB0, 64, 0}, {0xB0, 64, 127}, {0xB0, 64, 0}}, 216,
         {0.0f, 0.0f, 1.0f, 0.0f}},
        {"pitch bend centre", {{0xE0, 0x00, 0x40}}, 103, {0.5f}},
        {"modulation wheel", {{0xB0, 1, 64}}, 104, {64.0f / 127.0f}},
        {"channel pressure", {{0xD0, 127, 0}}, 105, {1.0f}},
        {"key pressure", {{0xA0, 60, 127}}, 105, {1.0f}},
    };
    for (const ControllerCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        HostedInstance instance;
        for (size_t i = 0; i < c.messages.size(); ++i)
        {
            instance.host.queueMidi(c.messages[i][0], c.messages[i][1], c.messages[i][2], 0);
            instance.host.processBlock(64);
            EXPECT_NEAR(instance.plugin().getParameter(c.parameter), c.expected[i], 1e-6f) << "message " << i;
        }
    }
}

TEST(PluginMidi, ChannelFilterPassesOnlyTheChosenChannel)
{
    ScratchFolders folders;
    HostedInstance instance;
    instance.plugin().setParameter(193, 3.0f);
    instance.host.queueMidi(0xE1, 0x00, 0x00, 0); // channel index 1: skipped
    instance.host.processBlock(64);
    EXPECT_FLOAT_EQ(instance.plugin().getParameter(103), 0.5f);
    instance.host.queueMidi(0xE2, 0x00, 0x00, 0); // channel index 2 is channel 3
    instance.host.processBlock(64);
    EXPECT_FLOAT_EQ(instance.plugin().getParameter(103), 0.0f);
}

TEST(PluginMidi, AtMost127NotesOfABlockArePlayed)
{
    ScratchFolders folders;
    HostedInstance instance;
    const OpenEditor editor(instance);
    // Events 128..130 all land in the last slot, which is never played.
    for (int i = 0; i < 130; ++i)
        instance.host.queueMidi(0x90, (uint8_t)(i % 128), 100, 0);
    instance.host.processBlock(64);
    int lit = 0;
    for (int note = 0; note < 128; ++note)
        lit += isLit(note) ? 1 : 0;
    EXPECT_EQ(lit, 127);
    EXPECT_TRUE(isLit(126));
    EXPECT_FALSE(isLit(127));
}

// Hosts allocate the event list with one pointer per event, past the two the record declares.
TEST(PluginMidi, EventListIsReadAsLongAsTheHostMadeIt)
{
    ScratchFolders folders;
    HostedInstance instance;
    const OpenEditor editor(instance);
    constexpr int kEvents = 5;
    std::vector<vst::VstMidiEvent> midi(kEvents);
    const size_t size = offsetof(vst::VstEvents, events) + kEvents * sizeof(vst::VstEvent*);
    std::unique_ptr<unsigned char[]> list(new unsigned char[size]);
    vst::VstEvents header {};
    header.numEvents = kEvents;
    std::memcpy(list.get(), &header, offsetof(vst::VstEvents, events));
    for (int i = 0; i < kEvents; ++i)
    {
        midi[(size_t)i].type = vst::kVstMidiType;
        midi[(size_t)i].byteSize = sizeof(vst::VstMidiEvent);
        midi[(size_t)i].midiData[0] = 0x90;
        midi[(size_t)i].midiData[1] = (uint8_t)(60 + i);
        midi[(size_t)i].midiData[2] = 100;
        vst::VstEvent* event = reinterpret_cast<vst::VstEvent*>(&midi[(size_t)i]);
        std::memcpy(list.get() + offsetof(vst::VstEvents, events) + (size_t)i * sizeof(event), &event, sizeof(event));
    }
    instance.host.dispatch(vst::effProcessEvents, 0, 0, list.get());
    instance.host.processBlock(64);
    for (int i = 0; i < kEvents; ++i)
        EXPECT_TRUE(isLit(60 + i)) << "event " << i;
}

TEST(PluginMidi, HostTempoIsKeptWithinRange)
{
    ScratchFolders folders;
    struct Case
    {
        double hostTempo;
        double kept;
    };
    const Case cases[] = {{500.0, 350.0}, {std::numeric_limits<double>::quiet_NaN(), 1.0}, {0.5, 1.0}, {98.0, 98.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hostTempo);
        HostedInstance instance;
        vst::VstTimeInfo info {};
        info.tempo = c.hostTempo;
        info.sampleRate = 44100.0;
        info.flags = vst::kVstTempoValid;
        instance.host.setTimeInfo(info);
        instance.host.processBlock(64);
        EXPECT_EQ(instance.plugin().getTempo(), c.kept);
    }
}

TEST(PluginMidi, ProcessLockSilencesAndQueuedNotesWait)
{
    ScratchFolders folders;
    HostedInstance instance;
    const OpenEditor editor(instance);
    instance.plugin().setParameter(106, 1.0f);
    instance.plugin().setParameter(142, 1.0f);
    instance.host.processBlock(4096);

    instance.plugin().raiseProcessLock();
    instance.host.queueMidi(0x90, 64, 100, 10);
    instance.host.processBlock(512);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(instance.host.getOutput(channel)[i], 0.0f);
    EXPECT_FALSE(isLit(64));

    instance.plugin().lowerProcessLock();
    instance.host.processBlock(512);
    EXPECT_TRUE(isLit(64));
    EXPECT_GT(std::fabs(instance.host.getOutput(0)[300]), 0.0f);
}

TEST(PluginMidi, NotesEnterTheEngineAtTheFirstPassThatReachesThem)
{
    ScratchFolders folders;
    // The walk passes start at 0, 32, 64, ...: a note at frame 97..128 goes to the engine just
    // before the pass at 128, one at 65..96 before the pass at 96.
    auto onsetFor = [](int deltaFrames) {
        HostedInstance instance;
        instance.host.processBlock(512);
        instance.host.queueMidi(0x90, 60, 127, deltaFrames);
        instance.host.processBlock(512);
        const float* left = instance.host.getOutput(0);
        for (int i = 0; i < 512; ++i)
            if (left[i] != 0.0f)
                return i;
        return -1;
    };
    const int onset100 = onsetFor(100);
    ASSERT_GE(onset100, 128);
    EXPECT_EQ(onsetFor(97), onset100);
    EXPECT_EQ(onsetFor(128), onset100);
    EXPECT_EQ(onsetFor(96), onset100 - 32);
}

// Hosts reset the pedal with controller 64 = 0 when the transport starts or stops. After such a
// reset every note ends at its note-off, in every mode, and in the Van5 mode, where the pedal
// holds notes, it still holds them when pressed.
TEST(PluginMidi, PedalResetFirstLeavesEveryNoteReleasedAtItsNoteOff)
{
    ScratchFolders folders;
    constexpr int kBlock = 512;
    constexpr int kHeldBlocks = 26;    // 0.3 s
    constexpr int kReleaseBlocks = 130; // 1.5 s
    const auto renderLevel = [](HostedInstance& instance, int blocks) {
        std::vector<float> left;
        for (int block = 0; block < blocks; ++block)
        {
            instance.host.processBlock(kBlock);
            left.insert(left.end(), instance.host.getOutput(0), instance.host.getOutput(0) + kBlock);
        }
        // The level of the last quarter of the stretch.
        return audiotest::rms(std::vector<float>(left.end() - (long)left.size() / 4, left.end()));
    };
    for (int mode : {0, 1, 2})
    {
        SCOPED_TRACE("synth mode " + std::to_string(mode));
        HostedInstance instance;
        instance.plugin().setParameter(156, (float)mode);
        instance.host.dispatch(vst::effSetProgram, 0, 0);
        instance.host.queueMidi(0xB0, 64, 0, 0);
        instance.host.processBlock(kBlock);

        instance.host.queueMidi(0x90, 60, 100, 0);
        ASSERT_GT(renderLevel(instance, kHeldBlocks), 1.0e-3) << "the note never sounded";
        instance.host.queueMidi(0x80, 60, 0, 0);
        EXPECT_LT(renderLevel(instance, kReleaseBlocks), 1.0e-5) << "the note hangs after its note-off";
        if (mode != 0)
            continue;

        instance.host.queueMidi(0xB0, 64, 127, 0);
        instance.host.queueMidi(0x90, 60, 100, 0);
        renderLevel(instance, kHeldBlocks);
        instance.host.queueMidi(0x80, 60, 0, 0);
        EXPECT_GT(renderLevel(instance, kReleaseBlocks), 1.0e-3) << "the pressed pedal did not hold the note";
        instance.host.queueMidi(0xB0, 64, 0, 0);
        EXPECT_LT(renderLevel(instance, kReleaseBlocks), 1.0e-5) << "the note hangs after the pedal came up";
    }
}
