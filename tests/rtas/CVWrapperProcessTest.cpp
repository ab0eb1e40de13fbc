/*
 * Drives complete inserts the way a host would: controls, audio, MIDI, editor events, tempo,
 * callbacks and stored chunks. The fixture makes the type and an initialised insert, then empties
 * the journal, so that a test sees only the synthesizer calls it causes itself. Control numbers
 * and parameter numbers differ throughout: control 1 is the bypass and parameter p is control p +
 * 2, which makes parameter 5 control 7. The tests act on one side of that mapping and check the
 * other, in both directions.
 */
#include "platform/ptsdk/CPluginControl_OnOff.h"
#include "rtas/CPluginControl_LinearLevel.h"
#include "rtas/VSTHostCallback.h"
#include "tests/rtas/FakeSynthJournal.h"
#include "tests/rtas/WrapperTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using rtastest::fakeSynthFolder;
using rtastest::WrapperHost;

namespace
{

// Shorter than one slice of 1024 frames, so rendering a block of this length calls the
// synthesizer's processReplacing once.
constexpr int32_t kFrames = 512;
// Serves both as the synthesizer's unique ID and as the ID under which the insert stores the
// synthesizer's chunk.
constexpr ptsdk::OSType kFakeID = vst::fourCC('F', 'a', 'k', 'e');

// Audio buffers of exactly the given channel count, as a host hands them over.
struct Buffers
{
    // Within a buffer each sample has its own value, so a swapped channel or shifted frame shows
    // up. With base 0.1 and 512 frames, channel 1 starts at 0.1 + 0.512 = 0.612. Output buffers
    // start at 9.0 or above, out of reach of the expected results, so a sample that was not
    // written is noticed.
    Buffers(int32_t channels, int32_t frames, float base)
    {
        for (int32_t c = 0; c < channels; ++c)
        {
            data.emplace_back((size_t)frames);
            for (int32_t i = 0; i < frames; ++i)
                data.back()[(size_t)i] = base + 0.001f * (float)(c * frames + i);
        }
        // Done in a second pass, once data has stopped growing.
        for (auto& channel : data)
            pointers.push_back(channel.data());
    }

    // With no channels the result may be null and must not be dereferenced; the tests with 0
    // inputs rely on the insert keeping to that.
    float** get()
    {
        return pointers.data();
    }

    std::vector<std::vector<float>> data;
    // Points into data. A copy of the struct would still point at the samples of the original, so
    // pass it by reference.
    std::vector<float*> pointers;
};

// offset is the event's frame, counted from the start of the next block to be rendered.
ptsdk::MidiPacket packet(int32_t offset, uint8_t status, uint8_t data1, uint8_t data2)
{
    ptsdk::MidiPacket midi;
    midi.offset = offset;
    midi.bytes[0] = status;
    midi.bytes[1] = data1;
    midi.bytes[2] = data2;
    return midi;
}

// Filters by the synthesizer's index, not the control's. Highlights travel as setParameter calls
// too, at 100000 plus the parameter, so asking for 5 leaves them out and asking for 100005 finds
// them.
std::vector<FakeSynthCall> setParameterCalls(int32_t index)
{
    std::vector<FakeSynthCall> result;
    for (const FakeSynthCall& call : FakeSynthJournal::callsOfKind(FakeSynthCall::setParameter))
        if (call.index == index)
            result.push_back(call);
    return result;
}

// One initialised insert of the fake synthesizer; the journal starts empty.
class WrapperInsert : public ::testing::Test
{
protected:
    // The types have to exist before an insert can be made from one. Clearing comes last, so that
    // loading and initialising do not count in the tests. A fatal failure here keeps the test body
    // from running.
    void SetUp() override
    {
        ASSERT_EQ(host.createTypes(), ptsdk::kNoErr);
        insert = makeInsert(2, 2);
        ASSERT_NE(insert, nullptr);
        FakeSynthJournal::clear();
    }

    std::unique_ptr<CVWrapperProcess> makeInsert(int32_t inputs, int32_t outputs)
    {
        return host.newInsert(inputs, outputs);
    }

    void render(CVWrapperProcess& process, Buffers& in, Buffers& out, int32_t frames = kFrames)
    {
        process.render(in.get(), out.get(), frames);
    }

    WrapperHost host {fakeSynthFolder("recording")};
    // Declared after host and so destroyed before it: the insert has to go while the fake platform
    // it runs on still exists.
    std::unique_ptr<CVWrapperProcess> insert;
};

} // namespace

TEST_F(WrapperInsert, ControlsAreTheBypassAndTheAutomatableParameters)
{
    // The bypass plus 108 parameters, so the valid control numbers run from 1 to 109.
    ASSERT_EQ(insert->getNumControls(), 1 + 108);
    EXPECT_EQ(insert->getMasterBypassControl(), 1);
    EXPECT_EQ(insert->getControlID(1), vst::fourCC('b', 'y', 'p', 'a'));
    char names[256];
    insert->getControlNames(1, names, sizeof names);
    // The names are separated by line breaks and run from the longest to the shortest.
    EXPECT_STREQ(names, "Master Bypass\nMstr Byp\nMBYP\nByp");
    EXPECT_NE(dynamic_cast<CPluginControl_OnOff*>(insert->GetControl(1)), nullptr);
    EXPECT_EQ(insert->GetControl(1)->GetDefaultValue(), 0.0);

    // The first, a middle and the last parameter, which are controls 2, 7 and 109.
    for (int32_t parameter : {0, 5, 107})
    {
        SCOPED_TRACE(parameter);
        const int32_t index = parameter + 2;
        // A parameter's control carries the bare parameter number as its ID, without the offset of
        // 2.
        EXPECT_EQ(insert->getControlID(index), parameter);
        insert->getControlNames(index, names, sizeof names);
        EXPECT_EQ(std::string(names), "Param " + std::to_string(parameter));
        auto* control = dynamic_cast<CPluginControl_LinearLevel*>(insert->GetControl(index));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetMinimum(), 0.0);
        EXPECT_EQ(control->GetMaximum(), 1.0);
        EXPECT_EQ(control->GetStep(), 0.0001);
        EXPECT_EQ(control->GetDisplay(), CPluginControl_Level::kStandardDisplay);
        // The default is taken from the value the synthesizer starts with, parameter / 1000, so
        // parameter 107 gives 0.107. It went through a float, hence the comparison as floats.
        EXPECT_FLOAT_EQ((float)control->GetDefaultValue(), (float)parameter / 1000.0f);
        EXPECT_TRUE(control->IsAutomatable());
    }
    // A parameter that says it is a switch becomes an on/off control, on when its value is.
    auto* switchControl = dynamic_cast<CPluginControl_OnOff*>(insert->GetControl(fakesynth::kSwitchParameter + 2));
    ASSERT_NE(switchControl, nullptr);
    EXPECT_EQ(switchControl->GetDiscrete(), 1);

    EXPECT_TRUE(CEffectProcess::IsProcessWideSwitchOn());
    insert->getChunkName(kFakeID, names, sizeof names);
    // The synthesizer's name and the fixed ending are joined without a space.
    EXPECT_STREQ(names, "Fake SynthControls Data");
}

TEST_F(WrapperInsert, InitialisationOpensAndResumesTheSynthesizerAndMakesTheMidiInput)
{
    struct Case
    {
        int32_t inputs;
        int16_t setting;
    };
    // Two inputs give setting 2, while one input and none both give 128.
    for (const Case& c : {Case {2, 2}, Case {1, 128}, Case {0, 128}})
    {
        SCOPED_TRACE(c.inputs);
        FakeSynthJournal::clear();
        auto process = makeInsert(c.inputs, 2);
        ASSERT_NE(process, nullptr);
        EXPECT_EQ(process->GetInsertSetting(), c.setting);
        const std::vector<std::string> timeline = FakeSynthJournal::timeline();
        const auto open = std::find(timeline.begin(), timeline.end(), "dispatch 0");
        ASSERT_NE(open, timeline.end());
        // The resume has to be the very next call after the open, with nothing sent to the
        // synthesizer in between.
        EXPECT_EQ(*(open + 1), "dispatch 12");
        EXPECT_EQ(FakeSynthJournal::dispatcherCalls(vst::effMainsChanged).at(0).value, 1);
        ASSERT_NE(process->GetMidiInputNode(), nullptr);
        EXPECT_EQ(process->GetMidiInputNode()->GetName(), "Vanthor-V2");
    }

    // Before initialisation an insert plays nothing and leaves the synthesizer alone.
    ptsdk::IEffectProcessHost* made = nullptr;
    // createInsert alone does not initialise the insert, unlike the fixture's makeInsert, so this
    // one shows the state in between.
    ASSERT_EQ(host.type()->createInsert(2, 2, &made), ptsdk::kNoErr);
    // createInsert hands out a raw pointer that the caller owns, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<CVWrapperProcess> failing(dynamic_cast<CVWrapperProcess*>(made));
    Buffers in(2, kFrames, 0.1f);
    Buffers out(2, kFrames, 9.0f);
    // Making the insert already called the synthesizer; only what render does should count.
    FakeSynthJournal::clear();
    failing->render(in.get(), out.get(), kFrames);
    EXPECT_EQ(out.data, (std::vector<std::vector<float>>(2, std::vector<float>(kFrames, 0.0f))));
    EXPECT_TRUE(FakeSynthJournal::calls().empty());

    // The library's own initialisation failing is the answer, and no MIDI input is made.
    failing->SetLibraryInitResult(-9);
    // The code is arbitrary; it has to come back unchanged.
    EXPECT_EQ(failing->initialize(), -9);
    EXPECT_EQ(failing->GetMidiInputNode(), nullptr);
}

TEST_F(WrapperInsert, ControlChangesReachTheSynthesizerAndUnknownControlsAreIgnored)
{
    ASSERT_EQ(insert->setControlValue(7, 0.25), ptsdk::kNoErr);
    ASSERT_EQ(setParameterCalls(5).size(), 1u);
    EXPECT_EQ(setParameterCalls(5)[0].opt, 0.25f);
    // A value above the range is limited to 1.0 and still sent, not dropped.
    insert->setControlValue(7, 1.5);
    EXPECT_EQ(setParameterCalls(5).back().opt, 1.0f);

    // Both sides of the valid range 1 to 109; 110 is the first number past the last parameter.
    for (int32_t index : {0, -3, 110, 500})
    {
        SCOPED_TRACE(index);
        // A marker: the calls answer 0 for an unknown control and yet leave the caller's variable
        // alone, so 0 does not mean that a value was delivered.
        double value = 42.0;
        EXPECT_EQ(insert->getControlValue(index, &value), 0);
        EXPECT_EQ(insert->getControlDefaultValue(index, &value), 0);
        EXPECT_EQ(value, 42.0);
        EXPECT_EQ(insert->setControlValue(index, 1.0), 0);
        EXPECT_EQ(insert->touchControl(index), 0);
        EXPECT_EQ(insert->releaseControl(index), 0);
    }
    EXPECT_FALSE(insert->isBypassed());
    // Both calls stem from the two settings of control 7 above; the unknown controls added none.
    EXPECT_EQ(FakeSynthJournal::callsOfKind(FakeSynthCall::setParameter).size(), 2u);
}

TEST_F(WrapperInsert, BypassSilencesTheSynthesizerAndPassesTheInputThrough)
{
    insert->setControlValue(1, 1.0);
    ASSERT_TRUE(insert->isBypassed());
    EXPECT_EQ(FakeSynthJournal::dispatcherCalls(vst::effSetBypass).back().value, 1);

    Buffers in(2, kFrames, 0.1f);
    Buffers out(2, kFrames, 9.0f);
    // Comes after the switch to bypass, so that the events counted below belong to the three
    // blocks alone.
    FakeSynthJournal::clear();
    for (int block = 0; block < 3; ++block)
        render(*insert, in, out);
    const auto events = FakeSynthJournal::dispatcherCalls(vst::effProcessEvents);
    ASSERT_EQ(events.size(), 3u);
    for (const FakeSynthCall& call : events)
    {
        EXPECT_EQ(call.numEvents, 1);
        EXPECT_EQ(call.firstDelta, 0);
        // A MIDI control change 123 with value 0 on the first channel, which is All Notes Off. It
        // is sent at frame 0 of each bypassed block, not just once when the bypass goes on.
        EXPECT_EQ(std::vector<uint8_t>(call.firstBytes, call.firstBytes + 3), (std::vector<uint8_t> {0xB0, 0x7B, 0x00}));
    }
    EXPECT_TRUE(FakeSynthJournal::callsOfKind(FakeSynthCall::processReplacing).empty());
    EXPECT_EQ(out.data, in.data);

    insert->setControlValue(1, 0.0);
    EXPECT_EQ(FakeSynthJournal::dispatcherCalls(vst::effSetBypass).back().value, 0);
    render(*insert, in, out);
    EXPECT_EQ(FakeSynthJournal::callsOfKind(FakeSynthCall::processReplacing).size(), 1u);
    // The input's first sample is 0.1, so 0.5 can only have come from the synthesizer.
    EXPECT_EQ(out.data[0][0], 0.5f);
}

TEST_F(WrapperInsert, MidiOfTheBlockIsPassedOnAtItsFramesUpToTheEventLimit)
{
    Buffers in(2, 3000, 0.0f);
    Buffers out(2, 3000, 0.0f);

    // 600 buffered events: the first 512 are passed on.
    for (int32_t i = 0; i < 600; ++i)
        ASSERT_TRUE(insert->postMidi(packet(i % kFrames, 0x90, 60, 100)));
    render(*insert, in, out);
    ASSERT_EQ(FakeSynthJournal::dispatcherCalls(vst::effProcessEvents).size(), 1u);
    EXPECT_EQ(FakeSynthJournal::dispatcherCalls(vst::effProcessEvents)[0].numEvents, 512);

    // A long block is rendered in slices; an event goes with its slice at its frame inside it.
    FakeSynthJournal::clear();
    // Slices hold 1024 frames, so frame 2500 lies in the third one, at 2500 - 2048 = 452.
    insert->postMidi(packet(2500, 0x90, 64, 90));
    render(*insert, in, out, 3000);
    const auto events = FakeSynthJournal::dispatcherCalls(vst::effProcessEvents);
    // One call for three slices: a slice without events sends none. It also shows that the 88
    // events over the limit were dropped and not kept for this block.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].firstDelta, 2500 - 2 * CVWrapperProcess::kSliceFrames);
    EXPECT_EQ(events[0].firstBytes[1], 64);
    std::vector<intptr_t> slices;
    // The journal keeps the frame count of each processReplacing call in value; 3000 splits into
    // 1024 + 1024 + 952.
    for (const FakeSynthCall& call : FakeSynthJournal::callsOfKind(FakeSynthCall::processReplacing))
        slices.push_back(call.value);
    EXPECT_EQ(slices, (std::vector<intptr_t> {1024, 1024, 952}));

    // Events buffered while bypassed belong to their block and never reach a later one.
    insert->setControlValue(1, 1.0);
    insert->postMidi(packet(100, 0x90, 67, 80));
    render(*insert, in, out);
    insert->setControlValue(1, 0.0);
    // Removes the note-off event that the bypassed block itself sent, which would otherwise be
    // counted below.
    FakeSynthJournal::clear();
    render(*insert, in, out);
    EXPECT_TRUE(FakeSynthJournal::dispatcherCalls(vst::effProcessEvents).empty());
}

// Whatever channels the insert has, the synthesizer gets its two inputs and two outputs and
// nothing is read or written past the host's buffers (which hold exactly the insert's channels).
TEST_F(WrapperInsert, ChannelCountsOfTheInsertAndTheSynthesizerNeedNotMatch)
{
    struct Case
    {
        int32_t inputs;
        int32_t outputs;
    };
    // Covers fewer channels than the synthesizer's two on either side, no input at all, and one
    // output more than it has.
    for (const Case& c : {Case {1, 1}, Case {0, 2}, Case {2, 1}, Case {1, 2}, Case {0, 3}})
    {
        SCOPED_TRACE(std::to_string(c.inputs) + " in, " + std::to_string(c.outputs) + " out");
        auto process = makeInsert(c.inputs, c.outputs);
        ASSERT_NE(process, nullptr);
        Buffers in(c.inputs, kFrames, 0.1f);
        Buffers out(c.outputs, kFrames, 9.0f);

        render(*process, in, out);
        // The synthesizer writes 0.5 to its first output and -0.5 to its second; a third channel
        // has no source and must be silent. Checking the last frame shows that the block was
        // filled to its end.
        for (int32_t ch = 0; ch < c.outputs; ++ch)
            EXPECT_EQ(out.data[(size_t)ch][kFrames - 1], ch == 0 ? 0.5f : ch == 1 ? -0.5f : 0.0f) << "channel " << ch;

        process->setControlValue(1, 1.0);
        // With the bypass on, an output copies the input of the same number, and one without such
        // an input is cleared: with 1 in and 2 out, channel 0 is copied and channel 1 is silent.
        render(*process, in, out);
        for (int32_t ch = 0; ch < c.outputs; ++ch)
            EXPECT_EQ(out.data[(size_t)ch], ch < c.inputs ? in.data[(size_t)ch] : std::vector<float>(kFrames, 0.0f))
                << "channel " << ch;
    }
}

TEST_F(WrapperInsert, HighlightsReachTheSynthesizerAndEveryReopenedEditor)
{
    // Control 7 is parameter 5, sent at index 100000 + 5 with the colour as its value. Switching
    // the highlight off sends -1, whatever colour is given.
    insert->setControlHighlight(7, true, 3);
    ASSERT_EQ(setParameterCalls(100005).size(), 1u);
    EXPECT_EQ(setParameterCalls(100005)[0].opt, 3.0f);
    EXPECT_EQ(insert->GetControl(7)->GetHighlightColour(), 3);
    insert->setControlHighlight(7, false, 3);
    EXPECT_EQ(setParameterCalls(100005).back().opt, -1.0f);
    // Control 9 is parameter 7, the only highlight still on when the editor opens below.
    insert->setControlHighlight(9, true, 1);
    // The bypass and controls past the 108 parameters only reach the library.
    insert->setControlHighlight(1, true, 2);
    insert->setControlHighlight(200, true, 2);
    // Two calls for control 7 and one for control 9.
    EXPECT_EQ(FakeSynthJournal::callsOfKind(FakeSynthCall::setParameter).size(), 3u);

    host.platform.windows.setClientSize(0x10, 400, 300);
    ptsdk::ViewPort port {0x10};
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        FakeSynthJournal::clear();
        // Opening the editor sends the state of all 108 parameters, those without a highlight too.
        // The second round shows that the insert keeps the state itself and sends it again for
        // each new editor.
        ASSERT_EQ(insert->setViewPort(&port), ptsdk::kNoErr);
        const auto sent = FakeSynthJournal::callsOfKind(FakeSynthCall::setParameter);
        ASSERT_EQ(sent.size(), 108u);
        for (int32_t i = 0; i < 108; ++i)
        {
            EXPECT_EQ(sent[(size_t)i].index, 100000 + i);
            EXPECT_EQ(sent[(size_t)i].opt, i == 7 ? 1.0f : -1.0f);
        }
        // A null port closes the editor, which the next round needs before it can open one anew.
        ASSERT_EQ(insert->setViewPort(nullptr), ptsdk::kNoErr);
        EXPECT_EQ(FakeSynthJournal::dispatcherCalls(vst::effEditClose).size(), 1u);
    }
}

TEST_F(WrapperInsert, EditorEventsGoToTheSynthesizer)
{
    struct KeyCase
    {
        int16_t what;
        char character;
        int32_t opcode; // 0: not passed on
        intptr_t virtualKey;
    };
    // A character without a virtual key, such as 'a', is still passed on, with 0 as its key. For
    // the two digits the key is 24 plus the digit. A mouse event is refused even though its
    // message holds a character that would have a key.
    const KeyCase keys[] = {
        {ptsdk::EditorEvent::kKeyDown, '+', vst::effEditKeyDown, 35},
        {ptsdk::EditorEvent::kKeyUp, '-', vst::effEditKeyUp, 37},
        {ptsdk::EditorEvent::kKeyDown, '1', vst::effEditKeyDown, 25},
        {ptsdk::EditorEvent::kKeyDown, '3', vst::effEditKeyDown, 27},
        {ptsdk::EditorEvent::kKeyDown, 'a', vst::effEditKeyDown, 0},
        {ptsdk::EditorEvent::kMouseDown, '1', 0, 0},
    };
    for (const KeyCase& c : keys)
    {
        SCOPED_TRACE(std::string(1, c.character) + " kind " + std::to_string(c.what));
        FakeSynthJournal::clear();
        ptsdk::EditorEvent event;
        event.what = c.what;
        // The character sits in the low byte. The bits above it are set on purpose, since they
        // must not find their way into the index sent on.
        event.message = 0x1200u | (uint8_t)c.character;
        event.modifiers = 0x0800;
        EXPECT_EQ(insert->key(event), c.opcode != 0);
        if (c.opcode == 0)
        {
            EXPECT_TRUE(FakeSynthJournal::calls().empty());
            continue;
        }
        const auto sent = FakeSynthJournal::dispatcherCalls(c.opcode);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].index, c.character);
        EXPECT_EQ(sent[0].value, c.virtualKey);
        // The modifiers travel as a float: 0x0800 is 2048.
        EXPECT_EQ(sent[0].opt, 2048.0f);
    }

    // The editor idles at most once per tick of the host, also when a draw asks for it.
    FakeSynthJournal::clear();
    // Sets the fake clock by hand. Both idle calls fall in tick 500, so the second sends nothing;
    // the draw in tick 501 may idle again, which makes two in all.
    rtastest::FakeTicks::now = 500;
    insert->idle();
    insert->idle();
    EXPECT_EQ(FakeSynthJournal::dispatcherCalls(vst::effEditIdle).size(), 1u);
    rtastest::FakeTicks::now = 501;
    insert->draw(ptsdk::PlugInRect {1, 2, 3, 4});
    EXPECT_EQ(FakeSynthJournal::dispatcherCalls(vst::effEditDraw).size(), 1u);
    EXPECT_EQ(FakeSynthJournal::dispatcherCalls(vst::effEditIdle).size(), 2u);
    // The library counts every call, the two above and the one made by draw; only the
    // synthesizer's idling is held to one per tick.
    EXPECT_EQ(insert->GetIdleCount(), 3);
    EXPECT_EQ(insert->GetDrawCount(), 1);

    ptsdk::EditorEvent click;
    click.what = ptsdk::EditorEvent::kMouseDown;
    click.h = 120;
    click.v = 45;
    insert->mouseDown(click);
    const auto mouse = FakeSynthJournal::dispatcherCalls(vst::effEditMouse);
    ASSERT_EQ(mouse.size(), 1u);
    // The horizontal position goes into the index and the vertical one into the value.
    EXPECT_EQ(mouse[0].index, 120);
    EXPECT_EQ(mouse[0].value, 45);

    ptsdk::PlugInRect rect;
    insert->getViewRect(&rect);
    // The rectangle is passed on with its own offset, not moved to 0, 0.
    EXPECT_EQ(rect.top, 5);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom, 305);
    EXPECT_EQ(rect.right, 410);
}

TEST_F(WrapperInsert, HostTempoComesFromTheHostsTempoMeterAndCounts)
{
    struct Case
    {
        const char* label;
        ptsdk::HostInfo info;
        int32_t expected; // 0: no tempo
    };
    // The tempo is cut to a whole number, then scaled by the first count over the second and by 4
    // over the denominator: 100 * 3 / 2 * 4 / 4 = 150, and in 6/8 120 * 4 / 8 = 60. An old host's
    // tempo is only cut, so its zero counts and denominator do no harm. A result too large for 32
    // bits stops at 2147483647.
    const Case cases[] = {
        {"4/4", {8, 120.0, 1, 1, 4, 4}, 120},
        {"6/8", {8, 120.0, 1, 1, 6, 8}, 60},
        {"fraction cut before scaling", {8, 120.9, 1, 1, 4, 4}, 120},
        {"counts scale", {8, 100.0, 3, 2, 4, 4}, 150},
        {"denominator 0", {8, 120.0, 1, 1, 4, 0}, 0},
        {"count b 0", {8, 120.0, 1, 0, 4, 4}, 0},
        {"old host: the tempo as it is", {5, 99.7, 0, 0, 4, 0}, 99},
        {"negative", {8, -120.0, 1, 1, 4, 4}, 0},
        {"huge", {8, 1.0e30, 1, 1, 4, 4}, 2147483647},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        insert->setHostInfo(c.info);
        int32_t tempo = 0;
        EXPECT_EQ(insert->getHostTempo(&tempo), c.expected != 0);
        // Without a tempo only the answer counts; what the variable then holds is left open.
        if (c.expected != 0)
        {
            EXPECT_EQ(tempo, c.expected);
        }

        auto* time = reinterpret_cast<vst::VstTimeInfo*>(
            VSTHostCallback(insert->getLinker().getEffect(), vst::audioMasterGetTime, 0, 0, nullptr, 0.0f));
        // The structure is returned even when there is no tempo. The missing flag and a tempo of 0
        // tell the synthesizer so, while the sample rate is filled in either way.
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->flags, c.expected != 0 ? vst::kVstTempoValid : 0);
        EXPECT_EQ(time->tempo, (double)c.expected);
        EXPECT_EQ(time->sampleRate, insert->GetSampleRate());
    }
}

TEST_F(WrapperInsert, TheHostCallbackServesTheInsert)
{
    vst::AEffect* effect = insert->getLinker().getEffect();
    auto call = [effect](int32_t opcode, int32_t index = 0, float opt = 0.0f) {
        return VSTHostCallback(effect, opcode, index, 0, nullptr, opt);
    };

    insert->setSampleRate(48000.0);
    EXPECT_EQ(FakeSynthJournal::dispatcherCalls(vst::effSetSampleRate).back().opt, 48000.0f);
    EXPECT_EQ(call(vst::audioMasterGetSampleRate), 48000);
    const auto announced = FakeSynthJournal::dispatcherCalls(vst::effSetBlockSizeAndSampleRate);
    // One change of the sample rate reaches the synthesizer through two opcodes, each carrying the
    // new rate.
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].value, 44);
    EXPECT_EQ(announced[0].opt, 48000.0f);

    // Automation sets the parameter's control, which sets the parameter; a negative index never
    // reaches the bypass.
    EXPECT_EQ(call(vst::audioMasterAutomate, 5, 0.75f), 0);
    // Parameter 5 is control 7. The value 0.75 is exact as a float, so it can be compared for
    // equality after the conversion.
    double value = 0.0;
    insert->getControlValue(7, &value);
    EXPECT_EQ(value, 0.75);
    EXPECT_EQ(setParameterCalls(5).back().opt, 0.75f);
    // With the offset of 2, index -1 would land on the bypass, -2 on control 0 and 108 past the
    // last control, while 2147483647 + 2 would overflow 32 bits. The index therefore has to be
    // checked before the addition.
    for (int32_t index : {-1, -2, 108, 2147483647})
        call(vst::audioMasterAutomate, index, 1.0f);
    EXPECT_FALSE(insert->isBypassed());

    call(vst::audioMasterBeginEdit, 5);
    EXPECT_TRUE(insert->GetControl(7)->IsTouched());
    call(vst::audioMasterEndEdit, 5);
    EXPECT_FALSE(insert->GetControl(7)->IsTouched());
    // The same trap as above: -1 must not touch control 1.
    call(vst::audioMasterBeginEdit, -1);
    EXPECT_FALSE(insert->GetControl(1)->IsTouched());

    // Changes the parameter behind the insert's back. The display update then has to bring control
    // 11 into line with parameter 9.
    effect->setParameter(effect, 9, 0.375f);
    call(vst::audioMasterUpdateDisplay);
    insert->getControlValue(11, &value);
    EXPECT_EQ(value, 0.375);

    const int32_t idles = insert->GetIdleCount();
    // An idle request from the synthesizer runs the insert's own idling once.
    call(vst::audioMasterIdle);
    EXPECT_EQ(insert->GetIdleCount(), idles + 1);
}

TEST_F(WrapperInsert, TheSynthesizerChunkIsStoredBehindTheHeader)
{
    int32_t size = 0;
    ASSERT_EQ(insert->getChunkSize(kFakeID, &size), ptsdk::kNoErr);
    // The size covers the header of 56 bytes and the synthesizer's data behind it.
    EXPECT_EQ(size, 56 + fakesynth::kDefaultChunkSize);

    // The copy stays within the size the host asked for, even when the synthesizer's grew since.
    std::vector<uint8_t> chunk((size_t)size + 64, 0xEE);
    // The caller states the size of its buffer in the header before getChunk, which takes it as
    // the limit.
    reinterpret_cast<ptsdk::PlugInChunkHeader*>(chunk.data())->size = size;
    // Enlarges the synthesizer's chunk between the size query and the copy.
    insert->getLinker().dispatch(vst::effVendorSpecific, fakesynth::kSetChunkSize, 300);
    ASSERT_EQ(insert->getChunk(kFakeID, chunk.data()), ptsdk::kNoErr);
    EXPECT_EQ(reinterpret_cast<ptsdk::PlugInChunkHeader*>(chunk.data())->size, size);
    EXPECT_EQ(chunk[(size_t)size], 0xEE);

    FakeSynthJournal::clear();
    ASSERT_EQ(insert->setChunk(kFakeID, chunk.data()), ptsdk::kNoErr);
    const auto set = FakeSynthJournal::dispatcherCalls(vst::effSetChunk);
    ASSERT_EQ(set.size(), 1u);
    // The synthesizer is told the length without the header, size - 56, and gets a pointer into
    // the caller's buffer, just behind the header.
    EXPECT_EQ(set[0].value, fakesynth::kDefaultChunkSize);
    EXPECT_EQ(set[0].pointer, reinterpret_cast<intptr_t>(chunk.data() + 56));

    // A chunk shorter than its header is refused before it reaches the synthesizer.
    std::vector<uint8_t> shortChunk(56, 0);
    // Less than the header's 56 bytes: 40 - 56 would give a negative length of -16.
    reinterpret_cast<ptsdk::PlugInChunkHeader*>(shortChunk.data())->size = 40;
    EXPECT_NE(insert->setChunk(kFakeID, shortChunk.data()), ptsdk::kNoErr);
    // Still the one call from the valid chunk above.
    EXPECT_EQ(FakeSynthJournal::dispatcherCalls(vst::effSetChunk).size(), 1u);
}

// The MIDI connection chunk names the insert's input under "Node ID" and restores from it; one
// without any connection entry is the library's -7082.
TEST_F(WrapperInsert, TheMidiConnectionChunkNamesTheInsertsInput)
{
    const ptsdk::OSType midi = CEffectProcessMIDI::kMidiChunkID;
    int32_t size = 0;
    ASSERT_EQ(insert->getChunkSize(midi, &size), ptsdk::kNoErr);
    std::vector<uint8_t> chunk((size_t)size);
    // The header's size is filled in first, as for the synthesizer's chunk.
    reinterpret_cast<ptsdk::PlugInChunkHeader*>(chunk.data())->size = size;
    ASSERT_EQ(insert->getChunk(midi, chunk.data()), ptsdk::kNoErr);
    ChunkDataParser parser;
    // The parser takes only the entries, so the header of 56 bytes is skipped.
    ASSERT_TRUE(parser.Parse(chunk.data() + 56, chunk.size() - 56));
    int32_t connection = 0;
    ASSERT_TRUE(parser.FindLong("Node ID", &connection));
    EXPECT_EQ(connection, insert->GetMidiInputNode()->GetConnectionID());
    EXPECT_FALSE(parser.FindLong("Instance ID", &connection));

    auto other = makeInsert(2, 2);
    ASSERT_EQ(other->setChunk(midi, chunk.data()), ptsdk::kNoErr);
    // A second insert ends up on the first one's connection, so the ID came from the chunk and not
    // from the insert itself.
    EXPECT_EQ(other->GetMidiInputNode()->GetConnectionID(), insert->GetMidiInputNode()->GetConnectionID());

    ChunkDataParser withoutConnection;
    // A well-formed entry that names no connection, so that the refusal is due to the missing
    // entry and not to unreadable data.
    withoutConnection.AddLong("Port", 3);
    const std::vector<uint8_t> entries = withoutConnection.Serialize();
    std::vector<uint8_t> bad(56 + entries.size());
    // The size is that of the whole chunk, so the length in the header cannot be the reason for
    // the refusal.
    reinterpret_cast<ptsdk::PlugInChunkHeader*>(bad.data())->size = (int32_t)bad.size();
    std::memcpy(bad.data() + 56, entries.data(), entries.size());
    EXPECT_EQ(other->setChunk(midi, bad.data()), ptsdk::kErrNoMidiConnection);
}
