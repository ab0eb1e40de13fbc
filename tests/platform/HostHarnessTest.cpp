/*
 * Runs the plug-in host against an instrument built into the test, so what passes between them can
 * be checked from both ends. The entry function goes to HostedPlugin::instantiate, makes an
 * instance and leaves its address in a global, through which a test reads what the instance was
 * given. Calls in the other direction are read from the host's request log. An instance is freed
 * only by the close opcode, and a shared count of live ones must be back at zero after each
 * fixture test. The last test checks library loading errors and needs no instance.
 */
#include "tools/host/HostedPlugin.h"
#include "tools/host/PluginLibrary.h"
#include "tools/host/Renderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

// A tiny instrument that records what the host gives it: the events of each block (placed at
// its own running frame count), the tempo it read, and output samples equal to the frame number
// on the left and its negative on the right.
struct FakePlugin
{
    // One event as render() took it, kept with the length of its block so that a test can check
    // that the offset lay inside it.
    struct ReceivedEvent
    {
        // Counted from the first block: an event at offset 35 of a block that starts at frame 65
        // gets 100.
        int64_t frame;
        int32_t deltaFrames;
        int blockFrames;
        uint8_t status;
        uint8_t data1;
        uint8_t data2;
    };

    // Lives inside the instance, so a pointer to it dies with the instance. Value-initialised:
    // what fakeEntry leaves unset stays zero or null.
    vst::AEffect effect {};
    vst::HostCallback host = nullptr;
    int64_t framesRendered = 0;
    // Copies of the events handed over by effProcessEvents, held until the next process call
    // places them.
    std::vector<vst::VstMidiEvent> pending;
    std::vector<ReceivedEvent> received;
    // Stays at -1 until the host has answered a time request.
    double lastTempo = -1.0;
    bool sawNoTimeInfo = false;

    static inline std::atomic<int> liveCount {0};

    static FakePlugin& of(vst::AEffect* e)
    {
        return *static_cast<FakePlugin*>(e->object);
    }

    static intptr_t dispatcher(vst::AEffect* e, int32_t opcode, int32_t, intptr_t, void* ptr, float)
    {
        FakePlugin& self = of(e);
        if (opcode == vst::effClose)
        {
            // The effect is a member of the object deleted here, so neither e nor self may be used
            // afterwards; the counter is static and can still be lowered.
            delete &self;
            --liveCount;
            return 1;
        }
        if (opcode == vst::effProcessEvents)
        {
            auto* events = static_cast<vst::VstEvents*>(ptr);
            for (int i = 0; i < events->numEvents; ++i)
            {
                self.pending.push_back(*reinterpret_cast<vst::VstMidiEvent*>(vst::eventAt(*events, i)));
            }
            return 1;
        }
        if (opcode == vst::effEditOpen)
        {
            // The width travels in the index argument and the height in the value argument, which
            // is where the log test looks for 640 and 480.
            self.host(e, vst::audioMasterSizeWindow, 640, 480, nullptr, 0.0f);
            self.host(e, vst::audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
            return 1;
        }
        return 0;
    }

    // A gesture as an editor knob makes it: begin, value, end.
    static void setParameter(vst::AEffect* e, int32_t index, float value)
    {
        // The value goes only to the host and is not stored, so calls from several threads change
        // nothing in the instance.
        FakePlugin& self = of(e);
        self.host(e, vst::audioMasterBeginEdit, index, 0, nullptr, 0.0f);
        self.host(e, vst::audioMasterAutomate, index, 0, nullptr, value);
        self.host(e, vst::audioMasterEndEdit, index, 0, nullptr, 0.0f);
    }

    static float getParameter(vst::AEffect*, int32_t)
    {
        return 0.0f;
    }

    // The body behind both process calls. Events are placed before framesRendered moves on,
    // because their offsets count from the start of this block.
    void render(float** outputs, int32_t frames, bool accumulate)
    {
        // The host answers with a pointer carried in an integer; zero means that it has no time to
        // give.
        auto* time = reinterpret_cast<vst::VstTimeInfo*>(
            host(&effect, vst::audioMasterGetTime, 0, vst::kVstTempoValid, nullptr, 0.0f));
        if (time != nullptr)
        {
            lastTempo = time->tempo;
        }
        else
        {
            sawNoTimeInfo = true;
        }

        for (const auto& event : pending)
        {
            // With blocks of 7 and then 300 frames, an event for frame 100 comes at offset 93 of
            // the second block: 7 + 93 = 100.
            received.push_back({framesRendered + event.deltaFrames, event.deltaFrames, frames,
                                event.midiData[0], event.midiData[1], event.midiData[2]});
        }
        // Without this the same events would be recorded again in each later block.
        pending.clear();

        for (int32_t i = 0; i < frames; ++i)
        {
            // A float holds whole numbers exactly up to 2^24, so the tests can compare these
            // samples for equality.
            const float value = (float)(framesRendered + i);
            outputs[0][i] = accumulate ? outputs[0][i] + value : value;
            outputs[1][i] = accumulate ? outputs[1][i] - value : -value;
        }
        framesRendered += frames;
    }

    static void processReplacing(vst::AEffect* e, float**, float** outputs, int32_t frames)
    {
        of(e).render(outputs, frames, false);
    }

    static void process(vst::AEffect* e, float**, float** outputs, int32_t frames)
    {
        of(e).render(outputs, frames, true);
    }
};

// Set by fakeEntry and not cleared on close: good only while the host of the newest instance still
// holds it.
FakePlugin* lastCreated = nullptr;

vst::AEffect* fakeEntry(vst::HostCallback host)
{
    // Asked with a null effect because none exists yet. A refusal comes before the allocation, so
    // it leaves nothing to free and the live count unchanged.
    if (host(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
    {
        return nullptr;
    }
    auto* plugin = new FakePlugin();
    ++FakePlugin::liveCount;
    plugin->host = host;
    vst::AEffect& e = plugin->effect;
    e.magic = vst::kEffectMagic;
    e.dispatcher = &FakePlugin::dispatcher;
    e.process = &FakePlugin::process;
    e.setParameter = &FakePlugin::setParameter;
    e.getParameter = &FakePlugin::getParameter;
    e.processReplacing = &FakePlugin::processReplacing;
    e.numInputs = 2;
    e.numOutputs = 2;
    e.flags = vst::effFlagsCanReplacing | vst::effFlagsIsSynth;
    e.ioRatio = 1.0f;
    // The way back from the effect to the instance; of() relies on it in each callback.
    e.object = plugin;
    lastCreated = plugin;
    return &e;
}

class HostHarnessTest : public ::testing::Test
{
protected:
    // Runs after the test body has returned, when the hosts that were local to it have been
    // destroyed.
    void TearDown() override
    {
        EXPECT_EQ(FakePlugin::liveCount.load(), 0) << "an instance outlived its host";
    }
};

// Renders the same messages with four block patterns; where an event lands must not depend on
// where the blocks are cut.
TEST_F(HostHarnessTest, EventsArriveAtTheirFramesWhateverTheBlockSizes)
{
    struct Case
    {
        const char* name;
        std::vector<int> blockSizes;
    };
    const Case cases[] = {
        {"one large block", {512}},
        {"single frames", {1}},
        {"irregular pattern", {64, 1, 37, 128, 100}},
        {"odd then long", {7, 300}},
    };

    std::vector<vsthost::TimedMidiMessage> messages;
    // 63 and 64 lie on either side of a 64-frame block edge, 100 comes twice to test two events on
    // one frame, and 399 is the last frame rendered.
    for (int64_t frame : {0, 5, 63, 64, 100, 100, 255, 256, 299, 300, 399})
    {
        // The second byte helps to recognise the event: 300 gives 44. 0 and 256 both give 0 and
        // are told apart by their frame.
        messages.push_back({frame, {0x90, (uint8_t)(frame % 128), 100}});
    }
    messages.push_back({400, {0x80, 1, 0}}); // at the end of the render: never sent
    constexpr int64_t kTotalFrames = 400;

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        vsthost::HostedPlugin plugin;
        ASSERT_TRUE(plugin.instantiate(&fakeEntry));
        plugin.open();
        FakePlugin& fake = *lastCreated;

        vsthost::Renderer renderer(plugin, 48000.0, c.blockSizes);
        // Shuffled input: the renderer orders the messages by frame.
        std::vector<vsthost::TimedMidiMessage> shuffled(messages.rbegin(), messages.rend());
        const vsthost::StereoAudio audio = renderer.render(shuffled, kTotalFrames);

        // Twelve messages go in and eleven arrive, since the one at frame 400 lies past the end.
        ASSERT_EQ(fake.received.size(), messages.size() - 1);
        for (size_t i = 0; i < fake.received.size(); ++i)
        {
            const auto& got = fake.received[i];
            // The list is in ascending order, so arrival i must match message i. The two at frame
            // 100 are identical, so their mutual order does not matter.
            EXPECT_EQ(got.frame, messages[i].frame) << "event " << i;
            EXPECT_EQ(got.data1, messages[i].bytes[1]) << "event " << i;
            EXPECT_GE(got.deltaFrames, 0) << "event " << i;
            EXPECT_LT(got.deltaFrames, got.blockFrames) << "event " << i;
        }

        ASSERT_EQ(audio.left.size(), (size_t)kTotalFrames);
        for (int64_t i = 0; i < kTotalFrames; ++i)
        {
            // The ramp runs on across blocks, so a block that was skipped, repeated or copied to
            // the wrong place breaks the equality.
            ASSERT_EQ(audio.left[(size_t)i], (float)i) << "frame " << i;
            ASSERT_EQ(audio.right[(size_t)i], -(float)i) << "frame " << i;
        }
    }
}

TEST_F(HostHarnessTest, AccumulatingProcessStartsFromSilenceEveryBlock)
{
    vsthost::HostedPlugin plugin;
    ASSERT_TRUE(plugin.instantiate(&fakeEntry));
    plugin.setProcessCall(vsthost::HostedPlugin::ProcessCall::accumulating);
    plugin.setBlockSize(16);

    plugin.processBlock(16);
    plugin.processBlock(16);

    // The second block starts at frame 16, so sample 3 must be 19. Had the first block been left
    // in the buffer, it would be 16 + 3 + 3 = 22.
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(plugin.getOutput(0)[i], (float)(16 + i));
        EXPECT_EQ(plugin.getOutput(1)[i], -(float)(16 + i));
    }
}

TEST_F(HostHarnessTest, LogsWhatThePluginAsksOfTheHost)
{
    vsthost::HostedPlugin plugin;
    ASSERT_TRUE(plugin.instantiate(&fakeEntry));
    vst::AEffect* e = plugin.getEffect();

    e->setParameter(e, 7, 0.25f);
    plugin.dispatch(vst::effEditOpen);

    const auto requests = plugin.getRequestLog().getRequests();
    // Three from the parameter gesture and two from opening the editor. The version question asked
    // during instantiate is expected not to be among them.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].opcode, vst::audioMasterBeginEdit);
    EXPECT_EQ(requests[0].index, 7);
    EXPECT_EQ(requests[1].opcode, vst::audioMasterAutomate);
    EXPECT_EQ(requests[1].index, 7);
    EXPECT_EQ(requests[1].opt, 0.25f);
    EXPECT_EQ(requests[2].opcode, vst::audioMasterEndEdit);
    EXPECT_EQ(requests[2].index, 7);
    EXPECT_EQ(requests[3].opcode, vst::audioMasterSizeWindow);
    EXPECT_EQ(requests[3].index, 640);
    EXPECT_EQ(requests[3].value, 480);
    EXPECT_EQ(requests[4].opcode, vst::audioMasterUpdateDisplay);
}

TEST_F(HostHarnessTest, AutomationFromSeveralThreadsIsAllLogged)
{
    vsthost::HostedPlugin plugin;
    ASSERT_TRUE(plugin.instantiate(&fakeEntry));
    vst::AEffect* e = plugin.getEffect();
    constexpr int kPerThread = 2000;

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([e, t] {
            for (int i = 0; i < kPerThread; ++i)
            {
                e->setParameter(e, t, (float)i);
            }
        });
    }
    for (auto& thread : threads)
    {
        // The log is read, and the host destroyed, only after the threads have ended.
        thread.join();
    }

    const auto automation = plugin.getRequestLog().getRequests(vst::audioMasterAutomate);
    ASSERT_EQ(automation.size(), 4u * kPerThread);
    // Starts below the first value sent, which is 0, so the strict comparison holds for it too.
    std::vector<float> lastValue(4, -1.0f);
    // Threads may interleave freely; the parameter index tells which thread a request came from,
    // so order is checked for each one separately.
    for (const auto& request : automation)
    {
        // Each thread's values arrive in the order it sent them.
        EXPECT_GT(request.opt, lastValue[(size_t)request.index]);
        lastValue[(size_t)request.index] = request.opt;
    }
}

TEST_F(HostHarnessTest, TimeInfoIsAnsweredOnlyWhenSet)
{
    vsthost::HostedPlugin plugin;
    ASSERT_TRUE(plugin.instantiate(&fakeEntry));
    FakePlugin& fake = *lastCreated;

    plugin.processBlock(32);
    EXPECT_TRUE(fake.sawNoTimeInfo);

    vst::VstTimeInfo info {};
    info.tempo = 137.5;
    info.flags = vst::kVstTempoValid | vst::kVstTransportPlaying;
    plugin.setTimeInfo(info);
    plugin.processBlock(32);
    EXPECT_EQ(fake.lastTempo, 137.5);
    // One question for each of the two blocks: the one that got no answer is logged as well.
    EXPECT_EQ(plugin.getRequestLog().getRequests(vst::audioMasterGetTime).size(), 2u);
}

TEST_F(HostHarnessTest, HostTextsFitTheirBuffers)
{
    vsthost::HostedPlugin plugin;
    plugin.setVendorString(std::string(100, 'v'));
    plugin.setProductString("Render host");
    ASSERT_TRUE(plugin.instantiate(&fakeEntry));
    FakePlugin& fake = *lastCreated;

    // Eight bytes more than the limit, filled with a marker, show whether the host writes past it.
    char vendor[vst::kMaxVendorStrLen + 8];
    std::fill(std::begin(vendor), std::end(vendor), '#');
    EXPECT_EQ(fake.host(&fake.effect, vst::audioMasterGetVendorString, 0, 0, vendor, 0.0f), 1);
    // One place of the limit goes to the terminating zero, so the 100 letters are cut to one less
    // than the limit.
    EXPECT_EQ(std::string(vendor), std::string(vst::kMaxVendorStrLen - 1, 'v'));
    EXPECT_EQ(vendor[vst::kMaxVendorStrLen], '#');

    char product[vst::kMaxProductStrLen];
    fake.host(&fake.effect, vst::audioMasterGetProductString, 0, 0, product, 0.0f);
    EXPECT_STREQ(product, "Render host");
}

// Relies on fakeEntry giving up when the version is 0; the host must then hold no effect.
TEST_F(HostHarnessTest, VersionZeroMakesTheEntryRefuse)
{
    vsthost::HostedPlugin plugin;
    plugin.setHostVersion(0);
    EXPECT_FALSE(plugin.instantiate(&fakeEntry));
    EXPECT_EQ(plugin.getEffect(), nullptr);
}

TEST_F(HostHarnessTest, DestructorClosesAnInstanceStillOpen)
{
    {
        vsthost::HostedPlugin plugin;
        ASSERT_TRUE(plugin.instantiate(&fakeEntry));
        plugin.open();
        // The instance is left open and resumed on purpose, so the destructor has to do the
        // closing by itself.
        plugin.resume();
        EXPECT_EQ(FakePlugin::liveCount.load(), 1);
    }
    EXPECT_EQ(FakePlugin::liveCount.load(), 0);
}

TEST(PluginLibraryTest, ReportsWhyALibraryCannotBeUsed)
{
    struct Case
    {
        const char* name;
        const char* path;
        const char* expected;
    };
    // The first path does not exist. The second is a bare name that the dynamic loader finds on
    // its search path, a real library without a plug-in entry.
    const Case cases[] = {
        {"missing file", "/nonexistent/folder/plugin.so", "cannot open"},
        {"library without an entry", "libm.so.6", "exports neither"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        vsthost::PluginLibrary library;
        EXPECT_FALSE(library.load(c.path));
        EXPECT_EQ(library.getEntry(), nullptr);
        // Only a part of the message is compared; the full text is printed on failure.
        EXPECT_NE(library.getError().find(c.expected), std::string::npos) << library.getError();
    }
}

} // namespace
