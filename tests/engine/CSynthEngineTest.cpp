/*
 * Checks how the engine turns fixed blocks of 32 samples into replies to requests of any size. A
 * call renders a block when the FIFO is empty, serves what it can, writes the served number back
 * into count and sets more while samples are waiting. Callers therefore repeat the call until they
 * have enough. The other tests cover the reference tone, volume smoothing, reset and an engine
 * without init. Every engine that was initialised must be given freeBuffers at the end.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CSynthEngine.h"
#include "tests/support/AudioAnalysis.h"

namespace
{
class SynthEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<CSynthEngine>();
        ASSERT_EQ(engine->init(), 0);
    }

    void TearDown() override
    {
        engine->freeBuffers();
    }

    // Pulls count samples the way the plug-in does: call again with the rest until done.
    void pull(std::vector<float>& left, std::vector<float>& right, int count)
    {
        // Appends to what is there, so calls in a row give one continuous signal. Clearing the
        // vectors in between discards the part rendered so far.
        const size_t start = left.size();
        left.resize(start + static_cast<size_t>(count));
        right.resize(start + static_cast<size_t>(count));
        int done = 0;
        while (done < count)
        {
            int served = count - done;
            int more = 0;
            engine->processReplacing(left.data() + start + done, right.data() + start + done, served, more);
            // A call that served nothing would keep this loop running for ever.
            ASSERT_GT(served, 0);
            done += served;
        }
    }

    std::unique_ptr<CSynthEngine> engine;
};

TEST_F(SynthEngineTest, ReferenceToneIsA440SineAtQuarterLevel)
{
    engine->setA440(1);
    engine->setVolume(1.0f);
    std::vector<float> left;
    std::vector<float> right;
    pull(left, right, 22050);
    left.clear();
    right.clear();
    // The 22050 samples dropped before this are 12.5 time constants of the volume smoothing (1764
    // samples each). The gain is then within about 4e-6 of its target, far inside the tolerances
    // below.
    pull(left, right, 32768);

    EXPECT_NEAR(audiotest::peakFrequency(left, 44100.0), 440.0, 0.5);
    EXPECT_NEAR(audiotest::peakAbs(left), 0.25, 1e-3);
    // The RMS of a sine is its peak divided by the square root of 2, here 0.177. A distorted tone
    // with the right peak would miss it.
    EXPECT_NEAR(audiotest::rms(left), 0.25 / std::sqrt(2.0), 1e-3);
    EXPECT_EQ(left, right);
    EXPECT_TRUE(audiotest::scanSamples(left).clean());
}

TEST_F(SynthEngineTest, GainReachesTwoThirdsOfAStepAfterFortyMilliseconds)
{
    engine->setVolume(1.0f);
    // 55 blocks are 1760 samples, just under 40 ms at 44.1 kHz.
    for (int i = 0; i < 55; ++i)
    {
        engine->renderBlock();
    }
    // The gain approaches its target exponentially with a time constant of 40 ms, or 1764 samples:
    // 1 - exp(-1760/1764) = 0.631.
    EXPECT_NEAR(engine->gainCurrent, 1.0 - std::exp(-1760.0 / 1764.0), 1e-3);
    EXPECT_NEAR(engine->gainCurrent, 0.63, 0.01);
}

TEST_F(SynthEngineTest, SingleSampleRequestsRenderOneBlockPer32Calls)
{
    float left = 0.0f;
    float right = 0.0f;
    for (int call = 0; call < 65; ++call)
    {
        SCOPED_TRACE(call);
        int count = 1;
        int more = 0;
        engine->processReplacing(&left, &right, count, more);
        EXPECT_EQ(count, 1);
        // Call 0 renders 32 samples and takes one, leaving 31. Call 31 empties the FIFO, and call
        // 32 renders again. 65 calls reach the start of the third block.
        EXPECT_EQ(engine->fifoFill, 31 - call % 32) << "a block is rendered only when the FIFO is empty";
        EXPECT_EQ(more, engine->fifoFill > 0 ? 1 : 0);
    }
}

TEST_F(SynthEngineTest, LargeRequestIsServed32AtATime)
{
    std::vector<float> left(1000, 9.0f);
    std::vector<float> right(1000, 9.0f);
    int done = 0;
    int calls = 0;
    int last = 0;
    int more = 0;
    while (done < 1000)
    {
        int count = 1000 - done;
        engine->processReplacing(left.data() + done, right.data() + done, count, more);
        ASSERT_GT(count, 0);
        last = count;
        done += count;
        ++calls;
    }
    // 1000 is 31 * 32 + 8, so the 32nd call takes 8 samples from a fresh block and leaves 24.
    EXPECT_EQ(calls, 32);
    EXPECT_EQ(last, 8);
    EXPECT_EQ(engine->fifoFill, 24);
    EXPECT_EQ(more, 1);
    EXPECT_EQ(audiotest::peakAbs(left), 0.0) << "silence overwrites the host buffer";
}

TEST_F(SynthEngineTest, AccumulatingAddsWhatReplacingWrites)
{
    // A second engine is needed because serving a block uses it up. With the same settings and the
    // same number of blocks, both engines hold the same next 32 samples.
    auto twin = std::make_unique<CSynthEngine>();
    ASSERT_EQ(twin->init(), 0);
    for (CSynthEngine* e : { engine.get(), twin.get() })
    {
        e->setA440(1);
        e->setVolume(1.0f);
        // After 3200 samples the gain is about 0.84, so the tone is loud enough for the check
        // against 0.1.
        for (int i = 0; i < 100; ++i)
        {
            e->renderBlock();
        }
    }

    std::vector<float> replaced(32);
    std::vector<float> replacedRight(32);
    std::vector<float> added(32, 1.0f);
    std::vector<float> addedRight(32, 1.0f);
    int count = 32;
    int more = 0;
    engine->processReplacing(replaced.data(), replacedRight.data(), count, more);
    ASSERT_EQ(count, 32);
    twin->processAccumulating(added.data(), addedRight.data(), count, more);
    ASSERT_EQ(count, 32);
    EXPECT_GT(audiotest::peakAbs(replaced), 0.1);
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_FLOAT_EQ(added[i], 1.0f + replaced[i]) << i;
        EXPECT_FLOAT_EQ(addedRight[i], 1.0f + replacedRight[i]) << i;
    }
    twin->freeBuffers();
}

TEST_F(SynthEngineTest, ResetTurnsWaitingSamplesIntoSilence)
{
    engine->setA440(1);
    engine->setVolume(1.0f);
    std::vector<float> left;
    std::vector<float> right;
    // A whole number of blocks leaves the FIFO empty, so taking 12 samples next leaves exactly 20
    // waiting.
    pull(left, right, 32 * 138);
    ASSERT_EQ(engine->fifoFill, 0);

    std::vector<float> waiting(32);
    std::vector<float> waitingRight(32);
    int count = 12;
    int more = 0;
    engine->processReplacing(waiting.data(), waitingRight.data(), count, more);
    ASSERT_EQ(engine->fifoFill, 20);

    engine->reset();
    // Asks for exactly the samples that were waiting. They are still served after the reset, but
    // as zeros.
    count = 20;
    engine->processReplacing(waiting.data(), waitingRight.data(), count, more);
    ASSERT_EQ(count, 20);
    EXPECT_EQ(audiotest::peakAbs(std::vector<float>(waiting.begin(), waiting.begin() + 20)), 0.0);
    EXPECT_EQ(audiotest::peakAbs(std::vector<float>(waitingRight.begin(), waitingRight.begin() + 20)), 0.0);

    count = 32;
    engine->processReplacing(waiting.data(), waitingRight.data(), count, more);
    EXPECT_GT(audiotest::peakAbs(waiting), 0.1) << "new blocks sound again";
}

TEST_F(SynthEngineTest, AnEngineThatWasNotInitialisedServesSilence)
{
    auto idle = std::make_unique<CSynthEngine>();
    std::vector<float> left(100, 5.0f);
    std::vector<float> right(100, 5.0f);
    int count = 100;
    // Starts at 1 so that the test can see it being cleared. The whole request of 100 is filled in
    // one call, without the 32-sample limit.
    int more = 1;
    idle->processReplacing(left.data(), right.data(), count, more);
    EXPECT_EQ(count, 100);
    EXPECT_EQ(more, 0);
    EXPECT_EQ(audiotest::peakAbs(left), 0.0);
    EXPECT_EQ(audiotest::peakAbs(right), 0.0);
}
}
