#include "engine/CChorus.h"

#include "tests/support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace
{
constexpr int kBlock = 32;
constexpr float kCenterMs = 20.0f;
constexpr float kOffsetRate = 0.02f;
constexpr float kOffsetDepth = 0.2f;

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

Stereo silence(size_t count)
{
    count = (count + kBlock - 1) / kBlock * kBlock;
    return {std::vector<float>(count, 0.0f), std::vector<float>(count, 0.0f)};
}

// Runs the chorus in place, block by block, as the engine does.
void runInPlace(CChorus& chorus, Stereo& signal)
{
    for (size_t i = 0; i < signal.left.size(); i += kBlock)
    {
        chorus.process(&signal.left[i], &signal.right[i], &signal.left[i], &signal.right[i],
                       kBlock);
    }
}

// Centre of mass of a response and its total weight.
struct Moments
{
    double sum = 0.0;
    double centroid = 0.0;
};

Moments moments(const std::vector<float>& samples)
{
    Moments m;
    double weighted = 0.0;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        m.sum += samples[i];
        weighted += samples[i] * static_cast<double>(i);
    }
    m.centroid = weighted / m.sum;
    return m;
}

class ChorusTest : public ::testing::Test
{
protected:
    void TearDown() override { chorus.free(); }

    CChorus chorus;
};

// With depth 0 every tap sits at the centre delay plus the stereo offset, which swings between
// 0 and 5 ms at 0.02 Hz in opposite directions on the two sides. A quarter period (12.5 s) after
// the start the offset is 5 ms on the left and 0 on the right.
TEST_F(ChorusTest, DepthZeroPutsEveryInvertedTapAtTheCenterPlusTheOffset)
{
    struct Case
    {
        const char* name;
        float initRate;
        float runRate;
        int type;
    };
    const Case cases[] = {
        {"one tap at 44.1 kHz", 44100.0f, 44100.0f, 0},
        {"two taps at 44.1 kHz", 44100.0f, 44100.0f, 1},
        {"three taps at 44.1 kHz", 44100.0f, 44100.0f, 2},
        {"three taps after a change to 48 kHz", 44100.0f, 48000.0f, 2},
        {"three taps after a change to 96 kHz", 44100.0f, 96000.0f, 2},
        {"one tap after a change to 192 kHz", 44100.0f, 192000.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CChorus effect;
        ASSERT_EQ(effect.init(c.initRate), 0);
        effect.setSampleRate(c.runRate);
        ASSERT_EQ(effect.resizeForRate(), 0);
        effect.setParams(1.0f, c.type, kCenterMs, 0.0f, 0.5f, kOffsetRate, kOffsetDepth);

        const size_t start = static_cast<size_t>(12.5 * c.runRate) / kBlock * kBlock;
        Stereo lead = silence(start);
        runInPlace(effect, lead);

        Stereo signal = silence(static_cast<size_t>(0.04 * c.runRate));
        signal.left[0] = 1.0f;
        signal.right[0] = 1.0f;
        runInPlace(effect, signal);

        // The swing value in force when the impulse is read back (about 20 ms later).
        const double swing = std::sin(2.0 * std::numbers::pi * kOffsetRate * start / c.runRate);
        const double k = kOffsetDepth * 0.25 * 50.0;
        const double samplesPerMs = c.runRate * 0.001;
        // A tap d samples long centres the impulse d + 0.5 samples after it.
        const double expectedLeft = (kCenterMs + (1.0 + swing) * k) * samplesPerMs + 0.5;
        const double expectedRight = (kCenterMs + (1.0 - swing) * k) * samplesPerMs + 0.5;

        const Moments left = moments(signal.left);
        const Moments right = moments(signal.right);
        EXPECT_NEAR(left.sum, -(c.type + 1), 1e-4);
        EXPECT_NEAR(right.sum, -(c.type + 1), 1e-4);
        EXPECT_NEAR(left.centroid, expectedLeft, 0.05);
        EXPECT_NEAR(right.centroid, expectedRight, 0.05);
        EXPECT_TRUE(audiotest::scanSamples(signal.left).clean());
        effect.free();
    }
}

TEST_F(ChorusTest, DryWetZeroGivesTheInputBackOnceSettled)
{
    ASSERT_EQ(chorus.init(44100.0f), 0);
    chorus.setParams(0.0f, 2, kCenterMs, 0.5f, 0.8f, kOffsetRate, kOffsetDepth);
    Stereo lead = silence(22050);
    runInPlace(chorus, lead);

    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    Stereo input = silence(4096);
    for (size_t i = 0; i < input.left.size(); ++i)
    {
        input.left[i] = noise(random);
        input.right[i] = noise(random);
    }
    Stereo output = input;
    runInPlace(chorus, output);
    EXPECT_EQ(output.left, input.left);
    EXPECT_EQ(output.right, input.right);
}

TEST_F(ChorusTest, SmoothingSettlesExactlyOnItsTargetsAtEveryRate)
{
    // A constant through three fully modulated taps: once the ring holds only the constant every
    // tap returns its inverse exactly, so any wet level left short of its target shows. The taps
    // (85 ms at most) stay inside the ring re-sized for each rate.
    for (float sampleRate : {44100.0f, 96000.0f, 192000.0f})
    {
        SCOPED_TRACE(sampleRate);
        CChorus effect;
        ASSERT_EQ(effect.init(44100.0f), 0);
        effect.setSampleRate(sampleRate);
        ASSERT_EQ(effect.resizeForRate(), 0);
        effect.setParams(1.0f, 2, kCenterMs, 1.0f, 1.0f, kOffsetRate, kOffsetDepth);
        const size_t second = static_cast<size_t>(sampleRate);
        Stereo signal = silence(3 * second);
        std::fill(signal.left.begin(), signal.left.end(), 0.5f);
        std::fill(signal.right.begin(), signal.right.end(), 0.5f);
        runInPlace(effect, signal);
        for (size_t i = second; i < signal.left.size(); i += 997)
        {
            ASSERT_FLOAT_EQ(signal.left[i], -1.5f) << "sample " << i;
            ASSERT_FLOAT_EQ(signal.right[i], -1.5f) << "sample " << i;
        }
        effect.free();
    }
}

// A tap that comes or goes with a type change fades, so the change never clicks: the sharpest
// corner around the change stays at the tone's own steady level with either type.
TEST_F(ChorusTest, TypeChangesNeverClick)
{
    constexpr float kRate = 44100.0f;
    struct Case
    {
        const char* name;
        int from;
        int to;
    };
    const Case cases[] = {
        {"one tap to three", 0, 2},
        {"three taps to one", 2, 0},
        {"two taps to three", 1, 2},
        {"three taps to two", 2, 1},
    };
    const auto at = [](double seconds) { return static_cast<size_t>(seconds * kRate) / kBlock * kBlock; };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CChorus effect;
        ASSERT_EQ(effect.init(kRate), 0);
        // The other types first, so that the returning taps' modulators are stale.
        effect.setParams(0.5f, 2 - c.from, kCenterMs, 0.4f, 0.7f, kOffsetRate, kOffsetDepth);
        Stereo lead = silence(at(1.0));
        runInPlace(effect, lead);
        effect.setParams(0.5f, c.from, kCenterMs, 0.4f, 0.7f, kOffsetRate, kOffsetDepth);

        Stereo tone = silence(at(6.0));
        for (size_t i = 0; i < tone.left.size(); ++i)
        {
            tone.left[i] = tone.right[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 300.0 * i / kRate));
        }
        Stereo before {std::vector<float>(tone.left.begin(), tone.left.begin() + at(3.0)),
                       std::vector<float>(tone.right.begin(), tone.right.begin() + at(3.0))};
        runInPlace(effect, before);
        effect.setParams(0.5f, c.to, kCenterMs, 0.4f, 0.7f, kOffsetRate, kOffsetDepth);
        Stereo after {std::vector<float>(tone.left.begin() + at(3.0), tone.left.end()),
                      std::vector<float>(tone.right.begin() + at(3.0), tone.right.end())};
        runInPlace(effect, after);

        for (auto side : {&Stereo::left, &Stereo::right})
        {
            std::vector<float> out = before.*side;
            out.insert(out.end(), (after.*side).begin(), (after.*side).end());
            EXPECT_LT(audiotest::clickRatio(out, {at(2.99), at(3.05)}, {{at(0.5), at(2.99)}, {at(3.05), at(6.0)}}), 1.1);
        }
        effect.free();
    }
}

TEST_F(ChorusTest, TinyInputNeverYieldsSubnormalSamples)
{
    ASSERT_EQ(chorus.init(44100.0f), 0);
    chorus.setParams(0.02f, 2, kCenterMs, 0.3f, 0.4f, kOffsetRate, kOffsetDepth);
    Stereo signal = silence(44100);
    for (size_t i = 0; i < signal.left.size(); ++i)
    {
        signal.left[i] = (i % 3 == 0) ? 2e-37f : -1.5e-36f;
        signal.right[i] = 1e-36f;
    }
    runInPlace(chorus, signal);
    EXPECT_TRUE(audiotest::scanSamples(signal.left).clean());
    EXPECT_TRUE(audiotest::scanSamples(signal.right).clean());
}

} // namespace
