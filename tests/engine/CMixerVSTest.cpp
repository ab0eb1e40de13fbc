/*
 * Feeds a CMixerVS four constant inputs and reads the position of its X/Y point both from the
 * mixed output and from the two position cells. Without the envelope the pad sets that position;
 * with it, the point travels between programmed corners under control of a gate port, loops or
 * holds, and releases towards the last point. Tests set the pad, points and modes first, then fill
 * the gate, and advance time only through renderBlock, 32 samples per call.
 */
#include "engine/CMixerVS.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace
{

// One vector mixer with four constant audio inputs (1, 2, 4, 8, so a sum tells the weights), the
// voice gate bound and its output held.
class MixerTest : public ::testing::Test
{
protected:
    // Rebuilds the pool, the mixer and the ports, since table rows call it again to start from a
    // fresh state. The mixer is given the addresses of the ports, which are members and so stay in
    // place while they are reassigned.
    void SetUp() override
    {
        setEngineRate(kDefaultSampleRate);
        pool = std::make_unique<SignalBufferPool>();
        mixer = std::make_unique<CMixerVS>();
        mixer->init(pool.get());
        mixer->acquireOutput();
        for (int i = 0; i < CMixerVS::kInputCount; ++i)
        {
            inputs[i] = OutputPort {};
            inputs[i].acquire(*pool);
            // 1 << i gives 1, 2, 4 and 8, so a swapped pair of weights changes the sum.
            inputs[i].fill(static_cast<float>(1 << i));
            mixer->connectInput(i, &inputs[i]);
        }
        gate = OutputPort {};
        gate.acquire(*pool);
        gate.rateKind = OutputPort::kControl;
        mixer->connectGate(&gate);
    }

    float renderBlock()
    {
        mixer->process();
        // Reads the last sample, so after block b the value belongs to 32 x b samples of elapsed
        // time.
        return mixer->output.valueAt(kBlockSize - 1);
    }

    // The default of 100 blocks is about 73 ms, more than 14 of the 5 ms smoothing time constants,
    // which leaves an error below 1e-6 of a pad step.
    float settle(int blocks = 100)
    {
        float out = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            out = renderBlock();
        }
        return out;
    }

    float cellX() const { return mixer->xCell->samples[0]; }
    float cellY() const { return mixer->yCell->samples[0]; }

    // Points A (0, 0), B (1, 0), C (1, 1), D (0, 1) and P4 (0.5, 0.5), 10 ms per segment.
    void programSquare()
    {
        // The corners differ in one coordinate from segment to segment, so the held X and Y tell
        // which point was reached. The fifth point is the release target.
        const float points[5][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { 0.5f, 0.5f } };
        for (int i = 0; i < 5; ++i)
        {
            mixer->setEnvelopePoint(i, points[i][0], points[i][1]);
            mixer->setEnvelopeTime(i, 10.0f);
        }
        mixer->setEnvelopeOn(1);
    }

    // The distinct (state, repeat counter) pairs the envelope goes through, in order.
    std::vector<std::pair<int, int>> course(int blocks)
    {
        std::vector<std::pair<int, int>> seen;
        for (int b = 0; b < blocks; ++b)
        {
            renderBlock();
            const std::pair<int, int> now { mixer->envelopeState, mixer->repeatCounter };
            // The counter is part of the pair because a mode can run the same segment twice in a
            // row, where the state alone would show no change. States are seen once per block; a
            // 10 ms segment spans about 14 blocks, so none is skipped.
            if (seen.empty() || seen.back() != now)
            {
                seen.push_back(now);
            }
        }
        return seen;
    }

    std::unique_ptr<SignalBufferPool> pool;
    std::unique_ptr<CMixerVS> mixer;
    OutputPort inputs[CMixerVS::kInputCount];
    OutputPort gate;
};

TEST_F(MixerTest, PadPositionWeighsTheFourInputs)
{
    struct Case
    {
        float x;
        float y;
        float expected;
    };
    // The weights are bilinear. At (0.25, 0) they are 0.75 for A and 0.25 for B, giving 0.75 x 1 +
    // 0.25 x 2 = 1.25; in the centre each is a quarter, giving 15 / 4 = 3.75.
    const Case cases[] = {
        { 0.0f, 0.0f, 1.0f }, { 1.0f, 0.0f, 2.0f },  { 1.0f, 1.0f, 4.0f },
        { 0.0f, 1.0f, 8.0f }, { 0.5f, 0.5f, 3.75f }, { 0.25f, 0.0f, 1.25f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        mixer->setPad(c.x, c.y);
        EXPECT_NEAR(settle(), c.expected, 1e-5);
    }

    // Input levels, the overall level and absent inputs.
    mixer->setPad(0.5f, 0.5f);
    mixer->setInputLevel(0, 0.5f);
    // A missing input adds nothing, and the other weights stay at a quarter instead of being
    // scaled up: 0.25 x 6.5 = 1.625.
    mixer->disconnectInput(3);
    EXPECT_NEAR(settle(), 0.25f * (0.5f + 2.0f + 4.0f), 1e-5);
}

TEST_F(MixerTest, PadStepReaches63PercentAfterFiveMilliseconds)
{
    mixer->setPad(0.0f, 0.0f);
    // Lets the pad come to rest at A, so that the next step starts from x = 0.
    settle();
    mixer->setPad(1.0f, 0.0f);
    // The curve is checked block by block: x is about 0.135 after the first block and 0.638 after
    // the seventh.
    for (int b = 1; b <= 10; ++b)
    {
        SCOPED_TRACE(b);
        // Inputs A = 1 and B = 2: the output is 1 + x.
        const double expected = 1.0 - std::exp(-32.0 * b / (5.0 * 44.1));
        EXPECT_NEAR(renderBlock() - 1.0f, expected, 1e-5);
    }
    // 5 ms = 6.9 blocks.
    EXPECT_NEAR(1.0 - std::exp(-32.0 * 6.890625 / (5.0 * 44.1)), 0.632, 0.001);
}

TEST_F(MixerTest, EnvelopeCoursesFollowLoopModeAndRepeats)
{
    using C = CMixerVS;
    struct Case
    {
        int mode;
        int repeats;
        std::vector<std::pair<int, int>> course;
        float heldX;
        float heldY;
    };
    // A setting of n adds n passes to the first one, and mode 0 stops after a single pass whatever
    // the setting. Mode 3 repeats only the last segment, so just the counter separates its two
    // passes. In mode 4 the counter rises on reaching point 3; once it is 2, above the setting of
    // 1, the point still travels all the way back before it holds at point 0.
    const Case cases[] = {
        { 0, 2, { { C::kToPoint1, 0 }, { C::kToPoint2, 0 }, { C::kToPoint3, 0 }, { C::kHoldPoint3, 1 } }, 0, 1 },
        { 1,
          2,
          { { C::kToPoint1, 0 },
            { C::kToPoint2, 0 },
            { C::kToPoint3, 0 },
            { C::kToPoint1, 1 },
            { C::kToPoint2, 1 },
            { C::kToPoint3, 1 },
            { C::kToPoint1, 2 },
            { C::kToPoint2, 2 },
            { C::kToPoint3, 2 },
            { C::kHoldPoint3, 2 } },
          0,
          1 },
        { 3,
          1,
          { { C::kToPoint1, 0 }, { C::kToPoint2, 0 }, { C::kToPoint3, 0 }, { C::kToPoint3, 1 }, { C::kHoldPoint3, 1 } },
          0,
          1 },
        { 6,
          1,
          { { C::kToPoint1, 0 },
            { C::kToPoint2, 0 },
            { C::kToPoint3, 0 },
            { C::kBackToPoint2, 1 },
            { C::kToPoint3, 1 },
            { C::kBackToPoint2, 2 },
            { C::kHoldPoint2, 2 } },
          1,
          1 },
        { 4,
          1,
          { { C::kToPoint1, 0 },
            { C::kToPoint2, 0 },
            { C::kToPoint3, 0 },
            { C::kBackToPoint2, 1 },
            { C::kBackToPoint1, 1 },
            { C::kBackToPoint0, 1 },
            { C::kToPoint1, 1 },
            { C::kToPoint2, 1 },
            { C::kToPoint3, 1 },
            { C::kBackToPoint2, 2 },
            { C::kBackToPoint1, 2 },
            { C::kBackToPoint0, 2 },
            { C::kHoldPoint0, 2 } },
          0,
          0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        SetUp();
        programSquare();
        mixer->setLoopMode(static_cast<float>(c.mode));
        mixer->setRepeats(static_cast<float>(c.repeats));
        gate.fill(1.0f);
        // The longest course, mode 4, has twelve segments of 441 samples, about 166 blocks, so 300
        // blocks also cover the final hold.
        EXPECT_EQ(course(300), c.course);
        EXPECT_EQ(cellX(), c.heldX);
        EXPECT_EQ(cellY(), c.heldY);
    }

    // Repeat setting 0 never stops while the gate is open.
    for (int mode = 1; mode <= 6; ++mode)
    {
        SCOPED_TRACE(mode);
        SetUp();
        programSquare();
        mixer->setLoopMode(static_cast<float>(mode));
        gate.fill(1.0f);
        // A round trip of six segments takes 2646 samples, and 1000 blocks hold about 12 of them,
        // enough for the counter to pass 10.
        course(1000);
        // Relies on the travelling states being numbered below kHoldPoint0, the first of the hold
        // states compared here.
        EXPECT_LT(mixer->envelopeState, CMixerVS::kHoldPoint0);
        EXPECT_GT(mixer->repeatCounter, 10);
    }
}

TEST_F(MixerTest, OutOfRangeLoopModesAndRepeatsAreClamped)
{
    struct Case
    {
        float value;
        int mode;
        int repeats;
    };
    // Values are cut to whole numbers, 6.9 to 6, before the limits of 6 for the mode and 7 for the
    // repeats show; NaN becomes 0.
    const Case cases[] = {
        { -1.0f, 0, 0 }, { 6.9f, 6, 6 }, { 7.5f, 6, 7 }, { 8.0f, 6, 7 },
        { 1e9f, 6, 7 },  { std::numeric_limits<float>::quiet_NaN(), 0, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        mixer->setLoopMode(c.value);
        mixer->setRepeats(c.value);
        EXPECT_EQ(mixer->loopMode, c.mode);
        EXPECT_EQ(mixer->repeats, c.repeats);
    }
}

TEST_F(MixerTest, GateDipRestartsAndHysteresisHolds)
{
    programSquare();
    mixer->setLoopMode(1.0f);
    gate.fill(1.0f);
    // 640 samples: the first segment ends after about 441, so the point is on its way from B to C.
    settle(20);
    ASSERT_EQ(mixer->envelopeState, CMixerVS::kToPoint2);

    // 0.3 lies between the two gate thresholds and must not close an open gate.
    gate.fill(0.3f);
    settle(1);
    EXPECT_EQ(mixer->envelopeState, CMixerVS::kToPoint2);

    // The voice's retrigger dip: closed, then open again within the scanned samples.
    gate.fill(0.9f);
    gate.write(0, 0.05f);
    gate.write(1, 0.05f);
    settle(1);
    EXPECT_EQ(mixer->envelopeState, CMixerVS::kToPoint1);
    // X was 1 on the way from B to C, so exact zeros prove a jump to point 0. The restarting block
    // shows that point itself, before any travel.
    EXPECT_EQ(cellX(), 0.0f);
    EXPECT_EQ(cellY(), 0.0f);
}

TEST_F(MixerTest, ReleaseTimingHoldAndFootSwitch)
{
    struct Case
    {
        int footSwitch;
        int state;
        bool atEnd;
    };
    // Release time 10 ms, with the foot switch down 100 ms.
    const Case cases[] = { { 0, CMixerVS::kRelease, true }, { 1, CMixerVS::kAlternateRelease, false } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.footSwitch);
        SetUp();
        programSquare();
        // Time 4 counts only for the release with the foot switch down; the plain release keeps
        // its 10 ms.
        mixer->setEnvelopeTime(4, 100.0f);
        mixer->setSustain(c.footSwitch);
        gate.fill(1.0f);
        settle(60);
        ASSERT_EQ(mixer->envelopeState, CMixerVS::kHoldPoint3);
        gate.fill(0.0f);
        // 20 blocks are 14.5 ms, past the end of the 10 ms release but far short of 100 ms.
        settle(20);
        EXPECT_EQ(mixer->envelopeState, c.state);
        EXPECT_EQ(cellX() == 0.5f && cellY() == 0.5f, c.atEnd);
    }

    // Keyboard hold keeps the position until it is switched off.
    SetUp();
    programSquare();
    mixer->setKeyboardHold(1);
    gate.fill(1.0f);
    settle(60);
    gate.fill(0.0f);
    settle(20);
    EXPECT_EQ(mixer->envelopeState, CMixerVS::kHoldPoint3);
    // The release begins inside the setter and takes the current position, point 3 at (0, 1), as
    // its start.
    mixer->setKeyboardHold(0);
    EXPECT_EQ(mixer->envelopeState, CMixerVS::kRelease);
    EXPECT_EQ(mixer->releaseStartX, 0.0f);
    EXPECT_EQ(mixer->releaseStartY, 1.0f);
    settle(20);
    EXPECT_EQ(cellX(), 0.5f);
    EXPECT_EQ(cellY(), 0.5f);
}

TEST_F(MixerTest, PadMovementAndModulationShiftThePosition)
{
    // Moving the pad by +0.2 in X during a note moves every point, clamped to the square.
    programSquare();
    // Set before the gate opens, this is the reference: only movement after the note starts shifts
    // the points. The held X is therefore 0 + 0.2, not 0.5.
    mixer->setPad(0.3f, 0.0f);
    gate.fill(1.0f);
    settle(60);
    mixer->setPad(0.5f, 0.0f);
    settle(1);
    // Point 1 would land at 1.2 and stops at the edge; point 3 has room for the full shift.
    EXPECT_FLOAT_EQ(mixer->workX[1], 1.0f);
    EXPECT_FLOAT_EQ(mixer->workX[3], 0.2f);
    EXPECT_FLOAT_EQ(cellX(), 0.2f);

    // An X modulation sum of 0.25 moves X and Y both by about 0.25.
    SetUp();
    OutputPort lfo;
    lfo.acquire(*pool);
    lfo.fill(1.0f);
    mixer->connectXInput(&lfo, 95);
    mixer->setXInputAmount(95, 0.25f);
    mixer->setPad(0.25f, 0.25f);
    // One block is enough: on a fresh mixer both the pad and the modulation must show in full
    // without the 5 ms glide.
    settle(1);
    EXPECT_NEAR(cellX(), 0.5f, 1e-4);
    EXPECT_NEAR(cellY(), 0.5f, 1e-4);

    // The position is clamped to the square.
    mixer->setXInputAmount(95, 5.0f);
    settle(1);
    EXPECT_EQ(cellX(), 1.0f);
    EXPECT_EQ(cellY(), 1.0f);
}

TEST_F(MixerTest, SegmentClockDoesNotOverflowDuringAnEndlessHold)
{
    programSquare();
    gate.fill(1.0f);
    settle(60);
    ASSERT_EQ(mixer->envelopeState, CMixerVS::kHoldPoint3);
    // One more block of 32 samples still fits below INT_MAX, a second would not. A clock that kept
    // counting would overflow within the four blocks below, which is undefined for a signed int
    // and typically turns negative.
    mixer->segmentSamples = INT_MAX - 40;
    settle(4);
    EXPECT_GE(mixer->segmentSamples, INT_MAX - 40);
    EXPECT_EQ(cellX(), 0.0f);
    EXPECT_EQ(cellY(), 1.0f);
}

TEST_F(MixerTest, SmoothingFollowsTheRateUpdate)
{
    setEngineRate(96000.0f);
    mixer->setSampleRate();
    // The time constant stays 5 ms, so the coefficient per block depends on the rate: about 0.0645
    // at 96 kHz and 0.135 at 44.1 kHz.
    EXPECT_FLOAT_EQ(mixer->smoothingCoef, static_cast<float>(1.0 - std::exp(-32.0 / (5.0 * 96.0))));
    setEngineRate(kDefaultSampleRate);
    mixer->setSampleRate();
    EXPECT_FLOAT_EQ(mixer->smoothingCoef, static_cast<float>(1.0 - std::exp(-32.0 / (5.0 * 44.1))));
}

} // namespace
