/*
 * Runs one CLoopEnvelope against a hand-written gate signal and checks its samples, states and
 * loop counts. A test sets levels, times and modes, fills the gate port and calls render, which
 * processes whole blocks and joins them, so sample indices count from the start of that call.
 * While the gate is open the envelope climbs, then loops or holds; when the gate closes it
 * releases, unless keyboard hold defers that.
 */
#include "engine/CLoopEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "tests/support/AudioAnalysis.h"

namespace
{

// One loop envelope with its output held and the voice gate bound, as the voice wires it.
class LoopEnvelopeTest : public ::testing::Test
{
protected:
    // Also called between table rows, so whatever the envelope or the gate could carry over is
    // replaced. init comes before acquireOutput, which takes no pool of its own.
    void SetUp() override
    {
        setEngineRate(kDefaultSampleRate);
        pool = std::make_unique<SignalBufferPool>();
        envelope = CLoopEnvelope {};
        gate = OutputPort {};
        envelope.init(pool.get());
        envelope.acquireOutput();
        gate.acquire(*pool);
        gate.rateKind = OutputPort::kControl;
        envelope.setGateInput(&gate);
    }

    std::vector<float> render(int blocks)
    {
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            envelope.process();
            const float* s = envelope.output.samples();
            out.insert(out.end(), s, s + kBlockSize);
        }
        return out;
    }

    // Levels 0, 0.25, 0.5, 1 and 0 and 1 ms segments: each segment takes 46 samples.
    void useDistinctLevels()
    {
        const float levels[] = { 0.0f, 0.25f, 0.5f, 1.0f, 0.0f };
        for (int i = 0; i < 5; ++i)
        {
            envelope.setLevel(i, levels[i]);
        }
        // Time 1 belongs to the first segment, 10 ms by default; the other two are 1 ms already.
        // At 44.1 kHz that is 44 whole samples plus two.
        envelope.setTime(1, 1.0f);
    }

    std::unique_ptr<SignalBufferPool> pool;
    CLoopEnvelope envelope;
    OutputPort gate;
};

// How often the output climbs to the top level.
int arrivalsAtTop(const std::vector<float>& out)
{
    int arrivals = 0;
    bool above = false;
    for (float v : out)
    {
        // Only the step from below to above counts, so a long hold at the top is one arrival. The
        // threshold of 0.99 is clear of the lower levels 0.25 and 0.5.
        if (!above && v > 0.99f)
        {
            ++arrivals;
        }
        above = v > 0.99f;
    }
    return arrivals;
}

TEST_F(LoopEnvelopeTest, SegmentsSpanTheirLengthPlusTwoSamplesAndEndOnTheirLevels)
{
    // Default times (10, 1, 1 ms): 443, 46 and 46 samples. L2 and L3 are moved off 1 so every
    // segment shows.
    envelope.setLevel(2, 0.5f);
    envelope.setLevel(3, 0.25f);
    gate.fill(1.0f);
    const std::vector<float> out = render(20);

    // Slopes divide by the unrounded length of 44.1 samples although the segment lasts 44 + 2. The
    // last sample of a segment must be the level itself, so indices 442, 488 and 534 are compared
    // exactly.
    const float s1 = 1.0f / 441.0f;
    const float s2 = (0.5f - 1.0f) / 44.1f;
    const float s3 = (0.25f - 0.5f) / 44.1f;
    EXPECT_NEAR(out[1], 2 * s1, 1e-6);
    EXPECT_NEAR(out[219], 220 * s1, 1e-5);
    EXPECT_EQ(out[442], 1.0f);
    EXPECT_NEAR(out[443], 1.0f + s2, 1e-5);
    EXPECT_EQ(out[442 + 46], 0.5f);
    EXPECT_NEAR(out[443 + 46], 0.5f + s3, 1e-5);
    EXPECT_EQ(out[442 + 92], 0.25f);
    // The three segments fill 443 + 46 + 46 = 535 samples, which leaves 105 of the 640 rendered
    // ones for the hold.
    for (size_t n = 443 + 92; n < out.size(); ++n)
    {
        ASSERT_EQ(out[n], 0.25f) << "sample " << n;
    }
    EXPECT_EQ(envelope.state, CLoopEnvelope::kHoldTop);

    // The release falls by 6.464 (1 - e^(-1/441)) of the distance per sample and ends below 0.001.
    gate.fill(0.0f);
    const std::vector<float> release = render(1);
    // k is about 0.0146, so from 0.25 the output needs roughly 375 samples to fall below 0.001.
    // That is under 12 blocks, and the 20 blocks of the tail are enough to finish.
    const double k = 6.464 * (1.0 - std::exp(-1.0 / 441.0));
    EXPECT_NEAR(release[0], 0.25 * (1.0 - k), 1e-6);
    EXPECT_NEAR(release[31], 0.25 * std::pow(1.0 - k, 32), 1e-5);
    EXPECT_EQ(envelope.state, CLoopEnvelope::kRelease);
    const std::vector<float> tail = render(20);
    EXPECT_EQ(envelope.state, CLoopEnvelope::kFinished);
    EXPECT_EQ(tail.back(), 0.0f);
    EXPECT_TRUE(audiotest::scanSamples(tail).clean());
}

TEST_F(LoopEnvelopeTest, LoopModesAndRepeatsShapeTheCourse)
{
    struct Case
    {
        int mode;
        int repeats;
        int arrivals;
        int finalState;
        float finalValue;
    };
    // In modes 1 to 6 a setting of n gives n + 1 arrivals, the first climb and n repeats. Mode 0
    // ignores the setting, so 3 still gives one arrival. Modes 4, 5 and 6 come to rest on levels
    // 0, 1 and 2 instead of the top.
    const Case cases[] = {
        { 0, 3, 1, CLoopEnvelope::kHoldTop, 1.0f },     { 1, 2, 3, CLoopEnvelope::kHoldTop, 1.0f },
        { 2, 1, 2, CLoopEnvelope::kHoldTop, 1.0f },     { 3, 3, 4, CLoopEnvelope::kHoldTop, 1.0f },
        { 4, 1, 2, CLoopEnvelope::kHoldLevel0, 0.0f },  { 5, 2, 3, CLoopEnvelope::kHoldLevel1, 0.25f },
        { 6, 1, 2, CLoopEnvelope::kHoldLevel2, 0.5f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        SetUp();
        useDistinctLevels();
        envelope.setLoopMode(static_cast<float>(c.mode));
        envelope.setRepeats(static_cast<float>(c.repeats));
        gate.fill(1.0f);
        const std::vector<float> out = render(200);
        EXPECT_EQ(arrivalsAtTop(out), c.arrivals);
        EXPECT_EQ(envelope.state, c.finalState);
        EXPECT_EQ(out.back(), c.finalValue);
    }

    // Repeat setting 0 loops until the gate falls.
    for (int mode = 1; mode <= 6; ++mode)
    {
        SCOPED_TRACE(mode);
        SetUp();
        useDistinctLevels();
        envelope.setLoopMode(static_cast<float>(mode));
        gate.fill(1.0f);
        // Climbing and descending through all three segments takes 6 x 46 = 276 samples, and 200
        // blocks hold 23 such trips, so 15 leaves a margin.
        EXPECT_GT(arrivalsAtTop(render(200)), 15);
    }
}

TEST_F(LoopEnvelopeTest, OutOfRangeLoopModesAndRepeatsAreClamped)
{
    struct Case
    {
        float value;
        int mode;
        int repeats;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Fractions are cut off, 5.9 to 5, and NaN becomes 0. The limits differ: 7 is a valid repeat
    // setting but one above the last mode, so 7.0 gives mode 6 and repeats 7.
    const Case cases[] = {
        { -3.0f, 0, 0 }, { 5.9f, 5, 5 }, { 7.0f, 6, 7 }, { 8.0f, 6, 7 }, { 1e9f, 6, 7 }, { nan, 0, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        envelope.setLoopMode(c.value);
        envelope.setRepeats(c.value);
        EXPECT_EQ(envelope.loopMode, c.mode);
        EXPECT_EQ(envelope.repeats, c.repeats);
    }

    // Mode 9 with setting 12 runs as mode 6 with setting 7: eight trips to the top, then L2.
    useDistinctLevels();
    envelope.setLoopMode(9.0f);
    envelope.setRepeats(12.0f);
    gate.fill(1.0f);
    const std::vector<float> out = render(400);
    EXPECT_EQ(arrivalsAtTop(out), 8);
    EXPECT_EQ(envelope.state, CLoopEnvelope::kHoldLevel2);
}

TEST_F(LoopEnvelopeTest, KeyboardHoldDefersTheReleaseAndGateKeepsItsHysteresis)
{
    useDistinctLevels();
    envelope.setKeyboardHold(1);
    gate.fill(1.0f);
    // 320 samples, well past the 138 that the three segments take.
    render(10);
    ASSERT_EQ(envelope.state, CLoopEnvelope::kHoldTop);

    gate.fill(0.0f);
    render(2);
    EXPECT_EQ(envelope.state, CLoopEnvelope::kHoldTop);
    EXPECT_EQ(envelope.releasePending, 1);

    // Switching hold off starts the pending release inside the setter: the state is checked before
    // another block is processed.
    envelope.setKeyboardHold(0);
    EXPECT_EQ(envelope.state, CLoopEnvelope::kRelease);
    EXPECT_EQ(envelope.releasePending, 0);
    const std::vector<float> release = render(1);
    EXPECT_LT(release[31], release[0]);

    // Samples between the thresholds leave the gate closed, then open keeps it open.
    gate.fill(0.3f);
    render(30);
    EXPECT_EQ(envelope.state, CLoopEnvelope::kFinished);
    gate.fill(1.0f);
    render(1);
    gate.fill(0.3f);
    render(1);
    // 64 samples after opening, the envelope is in its second 46-sample segment. The comparison
    // relies on the climbing states being numbered below kHoldTop.
    EXPECT_LT(envelope.state, CLoopEnvelope::kHoldTop);
}

TEST_F(LoopEnvelopeTest, LevelFactorAndFinalLevel)
{
    // A unipolar source adds (x - low) (high - low) 3.5 g to the level; others multiply by g x.
    OutputPort velocity;
    velocity.acquire(*pool);
    velocity.rateKind = OutputPort::kBlockValue;
    velocity.offsetFlag = 1;
    velocity.fill(0.5f);
    OutputPort lfo;
    lfo.acquire(*pool);
    lfo.fill(0.8f);
    envelope.connectInput(&velocity, 104);
    envelope.setInputAmount(104, 0.2f);
    envelope.connectInput(&lfo, 95);
    envelope.setInputAmount(95, 0.5f);
    envelope.setOutputLevel(0.6f);

    // Finished, the envelope writes F x L4 once when L4 is set.
    envelope.setLevel(4, 0.5f);
    // The velocity raises the level from 0.6 to 0.6 + 0.35 = 0.95 and the LFO multiplies it by
    // 0.4, so the factor is 0.38 and the finished output 0.19.
    const float factor = 0.5f * 0.8f * (0.6f + 0.5f * 3.5f * 0.2f);
    const std::vector<float> out = render(1);
    for (float v : out)
    {
        ASSERT_NEAR(v, factor * 0.5f, 1e-6);
    }

    gate.fill(1.0f);
    // 960 samples outlast the default climb of 535, so the last one is the held top level times
    // the factor.
    const std::vector<float> held = render(30);
    EXPECT_NEAR(held.back(), factor * 1.0f, 1e-6);
}

TEST_F(LoopEnvelopeTest, RatesFollowTheRateUpdate)
{
    setEngineRate(48000.0f);
    envelope.setSampleRate();
    EXPECT_EQ(envelope.segmentLengths[0], 480);
    // Coefficient per block for a 10 ms time constant: 32 of 480 samples, about 0.0645.
    EXPECT_FLOAT_EQ(envelope.smoothingCoef, static_cast<float>(1.0 - std::exp(-32.0 / 480.0)));
    // The rate is global; going back also shows that the lengths are derived anew on each update.
    setEngineRate(kDefaultSampleRate);
    envelope.setSampleRate();
    EXPECT_EQ(envelope.segmentLengths[0], 441);
}

} // namespace
