#include "rtas/VSTHostCallback.h"
#include "tests/rtas/FakeSynthJournal.h"
#include "tests/rtas/WrapperTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using rtastest::WrapperHost;

namespace
{

constexpr int32_t kStressFrames = 256;

// Renders blocks with a note in each until told to stop; answers the number of blocks. Between
// blocks the synthesizer asks the host for the time a few more times, as it may at any moment.
int renderUntil(CVWrapperProcess& insert, const std::atomic<bool>& stop)
{
    constexpr int kTimeRequestsPerBlock = 8;
    vst::AEffect* effect = insert.getLinker().getEffect();
    std::vector<float> silence(kStressFrames, 0.0f);
    std::vector<float> left(kStressFrames);
    std::vector<float> right(kStressFrames);
    float* inputs[] = {silence.data(), silence.data()};
    float* outputs[] = {left.data(), right.data()};
    int blocks = 0;
    while (!stop.load() || blocks == 0)
    {
        insert.postMidi({blocks % kStressFrames, {0x90, 60, 100}});
        insert.render(inputs, outputs, kStressFrames);
        for (int i = 0; i < kTimeRequestsPerBlock; ++i)
            VSTHostCallback(effect, vst::audioMasterGetTime, 0, 0, nullptr, 0.0f);
        ++blocks;
    }
    return blocks;
}

} // namespace

// The synthesizer asks for the time on every block, so the audio thread walks the linker list
// while inserts are made and deleted on another thread.
TEST(WrapperStress, InsertsComeAndGoWhileAnotherRenders)
{
    WrapperHost host(rtastest::fakeSynthFolder("recording"));
    ASSERT_EQ(host.createTypes(), ptsdk::kNoErr);
    FakeSynthJournal::setKeepingAudioCalls(false);
    auto rendered = host.newInsert();
    ASSERT_NE(rendered, nullptr);

    std::atomic<bool> stop {false};
    int blocks = 0;
    std::thread audio([&] { blocks = renderUntil(*rendered, stop); });
    for (int round = 0; round < 200; ++round)
    {
        std::vector<std::unique_ptr<CVWrapperProcess>> inserts;
        for (int i = 0; i < 3; ++i)
            inserts.push_back(host.newInsert());
        for (auto& insert : inserts)
            insert->setControlValue(7, 0.5);
    }
    stop = true;
    audio.join();
    EXPECT_GT(blocks, 0);
}

// The group loads the real synthesizer and closes it (its last instance shuts its JUCE layer
// down); then inserts load it again, one after another, in the same process.
TEST(RealSynthStress, LoadsClosesAndLoadsAgainInOneProcess)
{
    rtastest::ScratchUserData scratch;
    WrapperHost host(rtastest::installedSynthFolder());
    ASSERT_EQ(host.createTypes(), ptsdk::kNoErr);
    for (int round = 0; round < 2; ++round)
    {
        auto insert = host.newInsert();
        ASSERT_NE(insert, nullptr);
        std::atomic<bool> stop {true};
        EXPECT_EQ(renderUntil(*insert, stop), 1);
    }
    WrapperHost again(rtastest::installedSynthFolder());
    EXPECT_EQ(again.createTypes(), ptsdk::kNoErr);
}
