#include "engine/CDelayLine.h"

#include "tests/support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace
{
constexpr int kLineBlock = 32;

size_t roundUpToBlock(size_t count)
{
    return (count + kLineBlock - 1) / kLineBlock * kLineBlock;
}

// Runs the line in place over the signal, block by block, as the engine does.
void runLineInPlace(CDelayLine& line, std::vector<float>& signal)
{
    for (size_t i = 0; i < signal.size(); i += kLineBlock)
    {
        line.process(&signal[i], &signal[i], kLineBlock);
    }
}

// Lets time, feedback and mix settle on silence (100 ms) so that later input meets a steady line.
void settle(CDelayLine& line, float sampleRate)
{
    std::vector<float> silence(roundUpToBlock(static_cast<size_t>(sampleRate * 0.1f)), 0.0f);
    runLineInPlace(line, silence);
}

std::vector<float> impulseResponse(CDelayLine& line, size_t length)
{
    std::vector<float> signal(roundUpToBlock(length), 0.0f);
    signal[0] = 1.0f;
    runLineInPlace(line, signal);
    return signal;
}

// Runs a 1 kHz sine through the line in place, block by block; before each block `atBlock` may
// change the line's settings as the router would.
std::vector<float> runTone(CDelayLine& line, float sampleRate, size_t count,
                           const std::function<void(size_t block)>& atBlock)
{
    std::vector<float> signal(roundUpToBlock(count));
    for (size_t i = 0; i < signal.size(); ++i)
    {
        signal[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * i / sampleRate));
    }
    for (size_t i = 0; i < signal.size(); i += kLineBlock)
    {
        atBlock(i / kLineBlock);
        line.process(&signal[i], &signal[i], kLineBlock);
    }
    return signal;
}

class DelayLineTest : public ::testing::Test
{
protected:
    void TearDown() override { line.free(); }

    CDelayLine line;
};

TEST_F(DelayLineTest, EchoesArriveOneSampleAfterTheDelayLengthAtEveryRate)
{
    struct Case
    {
        const char* name;
        float initRate;
        float runRate;
        bool sync;
        float value;
        double tempo;
        long expected; // onset of the first echo, in samples after the impulse
        long tolerance;
        bool resized = true; // the ring re-sized for the run rate
    };
    const Case cases[] = {
        {"250 ms at 44.1 kHz", 44100.0f, 44100.0f, false, 250.0f, 120.0, 11026, 0},
        {"250 ms, initialised at 48 kHz", 48000.0f, 48000.0f, false, 250.0f, 120.0, 12001, 0},
        {"250 ms after a change to 48 kHz", 44100.0f, 48000.0f, false, 250.0f, 120.0, 12001, 0},
        {"250 ms after a change to 88.2 kHz", 44100.0f, 88200.0f, false, 250.0f, 120.0, 22051, 0},
        {"250 ms after a change to 96 kHz", 44100.0f, 96000.0f, false, 250.0f, 120.0, 24001, 0},
        {"250 ms after a change to 192 kHz", 44100.0f, 192000.0f, false, 250.0f, 120.0, 48001, 0},
        {"3000 ms after a change to 96 kHz", 44100.0f, 96000.0f, false, 3000.0f, 120.0, 288001, 0},
        {"sync ratio 0.5 at 120 BPM is 250 ms", 44100.0f, 44100.0f, true, 0.5f, 120.0, 11026, 0},
        {"sync ratio -4 at 120 BPM is 125 ms", 44100.0f, 44100.0f, true, -4.0f, 120.0, 5513, 0},
        {"sync ratio -4 at 120 BPM at 96 kHz", 44100.0f, 96000.0f, true, -4.0f, 120.0, 12001, 0},
        // 9 beats at 10 BPM is far beyond the longest time: the full ring would read as a
        // 1-sample delay, so the longest delay stops one sample short of it.
        {"longest time at 44.1 kHz", 44100.0f, 44100.0f, true, 9.0f, 10.0, 262144, 0},
        // The longest time keeps its length in ms (262144 samples at 44.1 kHz).
        {"longest time at 192 kHz", 44100.0f, 192000.0f, true, 9.0f, 10.0, 1141309, 1},
        {"longest time after a change down from 96 kHz", 96000.0f, 44100.0f, true, 9.0f, 10.0, 262144, 0},
        // Until the ring is re-sized, a time it cannot hold is shortened to the ring.
        {"3000 ms at 96 kHz in the ring of 44.1 kHz", 44100.0f, 96000.0f, false, 3000.0f, 120.0, 262144,
         0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDelayLine delay;
        ASSERT_EQ(delay.init(c.initRate), 0);
        delay.setSampleRate(c.runRate);
        if (c.resized)
        {
            ASSERT_EQ(delay.resizeForRate(), 0);
        }
        delay.setFeedback(0.5f);
        delay.setTime(c.sync, c.value, c.tempo);
        settle(delay, c.runRate);

        const std::vector<float> out = impulseResponse(delay, 2 * c.expected + 2 * c.tolerance + 64);
        const long first = audiotest::onsetIndex(out, 1e-6f);
        EXPECT_NEAR(first, c.expected, c.tolerance);
        ASSERT_GT(first, 0);
        EXPECT_FLOAT_EQ(out[first], 1.0f);
        // The second echo is the first one fed back once.
        EXPECT_FLOAT_EQ(out[2 * first], 0.5f);
        EXPECT_EQ(audiotest::onsetIndex(std::vector<float>(out.begin() + first + 1,
                                                           out.begin() + 2 * first), 1e-6f),
                  -1);
        delay.free();
    }
}

TEST(DelayLineRing, HoldsTheLongestTimeAtTheRate)
{
    struct Case
    {
        float sampleRate;
        int length;
    };
    const Case cases[] = {
        {44100.0f, 262144}, {48000.0f, 285327}, {96000.0f, 570654}, {352800.0f, 2097152},
        // Beyond the highest rate a host uses the ring stops growing.
        {1.0e6f, CDelayLine::kMaxLength},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sampleRate);
        EXPECT_EQ(CDelayLine::ringLength(c.sampleRate), c.length);
    }
}

TEST_F(DelayLineTest, FeedbackIsHeldAt099AndTheMixKeepsTheDryPart)
{
    ASSERT_EQ(line.init(44100.0f), 0);
    line.setTime(false, 10.0f, 120.0);
    line.setFeedback(1.0f);
    line.setMix(0.5f);
    settle(line, 44100.0f);

    const std::vector<float> out = impulseResponse(line, 2000);
    const long period = 442; // 10 ms = 441 samples, read one sample later
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[period], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * period], 0.5f * 0.99f);
    EXPECT_FLOAT_EQ(out[4 * period], 0.5f * 0.99f * 0.99f * 0.99f);
}

TEST_F(DelayLineTest, TempoZeroKeepsTheTimeAndClearSilencesTheEchoes)
{
    ASSERT_EQ(line.init(44100.0f), 0);
    line.setTime(false, 250.0f, 120.0);
    line.setTime(true, 2.0f, 0.0);
    line.setFeedback(0.9f);
    settle(line, 44100.0f);

    std::vector<float> out = impulseResponse(line, 12000);
    EXPECT_EQ(audiotest::onsetIndex(out, 1e-6f), 11026);

    line.clear();
    out.assign(30016, 0.0f);
    runLineInPlace(line, out);
    EXPECT_EQ(audiotest::onsetIndex(out, 1e-6f), -1);
}

TEST_F(DelayLineTest, TimeChangeCrossfadesWithoutAJumpAndThenHoldsTheNewTime)
{
    ASSERT_EQ(line.init(44100.0f), 0);
    line.setTime(false, 100.0f, 120.0);
    settle(line, 44100.0f);

    // A 440 Hz sine moves by at most 0.063 per sample; a jump between read positions would not.
    std::vector<float> tone(44100 / kLineBlock * kLineBlock);
    for (size_t i = 0; i < tone.size(); ++i)
    {
        tone[i] = static_cast<float>(std::sin(2.0 * 3.141592653589793 * 440.0 * i / 44100.0));
    }
    runLineInPlace(line, tone);
    line.setTime(false, 137.0f, 120.0);
    std::vector<float> more(tone.size());
    for (size_t i = 0; i < more.size(); ++i)
    {
        more[i] = static_cast<float>(
            std::sin(2.0 * 3.141592653589793 * 440.0 * (i + tone.size()) / 44100.0));
    }
    const float lastBefore = tone.back();
    runLineInPlace(line, more);
    float largestStep = std::fabs(more[0] - lastBefore);
    for (size_t i = 1; i < more.size(); ++i)
    {
        largestStep = std::max(largestStep, std::fabs(more[i] - more[i - 1]));
    }
    EXPECT_LT(largestStep, 0.07f);

    std::vector<float> silence(8832, 0.0f);
    runLineInPlace(line, silence);
    const std::vector<float> out = impulseResponse(line, 8000);
    EXPECT_EQ(audiotest::onsetIndex(out, 1e-6f), 6042); // 137 ms = 6041 samples
}

// Whatever changed before, and however often the time moves, the echo path never jumps: the
// sharpest corner while the time changes stays at the tone's own steady level.
TEST_F(DelayLineTest, TimeChangesNeverClick)
{
    constexpr float kRate = 44100.0f;
    const auto blockAt = [](double seconds) { return static_cast<size_t>(seconds * kRate / kLineBlock); };
    struct Case
    {
        const char* name;
        std::function<void(CDelayLine&, size_t)> automation;
    };
    const Case cases[] = {
        // A small change settles before the old crossfade was done with it.
        {"time step after a small mix change",
         [&](CDelayLine& l, size_t b)
         {
             if (b == blockAt(0.6))
                 l.setMix(0.6995f);
             if (b == blockAt(0.7))
                 l.setTime(false, 337.2f, 120.0);
         }},
        {"time step after a feedback change",
         [&](CDelayLine& l, size_t b)
         {
             if (b == blockAt(0.5))
                 l.setFeedback(0.3f);
             if (b == blockAt(0.6))
                 l.setFeedback(0.3005f);
             if (b == blockAt(0.7))
                 l.setTime(false, 337.2f, 120.0);
         }},
        {"synced time steps at each tempo change",
         [&](CDelayLine& l, size_t b)
         {
             for (double tempo : {150.0, 170.0, 171.0})
                 if (b == blockAt(0.6 + (tempo - 150.0) * 0.001))
                     l.setTime(true, 0.75f, tempo);
         }},
        {"time swept by automation",
         [&](CDelayLine& l, size_t b)
         {
             if (b >= blockAt(0.6) && b < blockAt(1.6))
                 l.setTime(false, 300.0f + 0.05f * static_cast<float>(b - blockAt(0.6)), 120.0);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDelayLine delay;
        ASSERT_EQ(delay.init(kRate), 0);
        delay.setTime(false, 300.0f, 120.0);
        delay.setMix(0.7f);
        const std::vector<float> out =
            runTone(delay, kRate, static_cast<size_t>(2.6 * kRate), [&](size_t b) { c.automation(delay, b); });
        const auto at = [](double seconds) { return static_cast<size_t>(seconds * kRate); };
        const double ratio =
            audiotest::clickRatio(out, {at(0.55), at(2.2)}, {{at(0.4), at(0.55)}, {at(2.2), at(2.6)}});
        EXPECT_LT(ratio, 1.1);
        delay.free();
    }
}

TEST_F(DelayLineTest, SameRateAgainKeepsTheEchoInFlight)
{
    ASSERT_EQ(line.init(44100.0f), 0);
    line.setTime(false, 250.0f, 120.0);
    settle(line, 44100.0f);

    std::vector<float> first(5024, 0.0f);
    first[0] = 1.0f;
    runLineInPlace(line, first);
    line.setSampleRate(44100.0f);
    ASSERT_EQ(line.resizeForRate(), 0);
    std::vector<float> rest(8000, 0.0f);
    runLineInPlace(line, rest);
    EXPECT_EQ(audiotest::onsetIndex(rest, 1e-6f), 11026 - 5024);
}

TEST_F(DelayLineTest, DecayingFeedbackNeverYieldsSubnormalSamples)
{
    struct Case
    {
        const char* name;
        float timeMs;
        float impulse;
    };
    const Case cases[] = {
        {"1-sample loop, full-scale impulse", 0.0f, 1.0f},
        {"5-sample loop, tiny impulse", 0.1f, 1e-30f},
        {"20 ms loop", 20.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDelayLine delay;
        ASSERT_EQ(delay.init(44100.0f), 0);
        delay.setTime(false, c.timeMs, 120.0);
        delay.setFeedback(0.99f);
        delay.setMix(0.05f);
        settle(delay, 44100.0f);

        // 0.99^n falls below 1e-37 after about 8500 round trips.
        std::vector<float> out(roundUpToBlock(static_cast<size_t>(9000 * (c.timeMs * 44.1f + 1))),
                               0.0f);
        out[0] = c.impulse;
        runLineInPlace(delay, out);
        EXPECT_TRUE(audiotest::scanSamples(out).clean());
        EXPECT_EQ(out.back(), 0.0f);
        delay.free();
    }
}

} // namespace
