/*
 * Plays notes on one envelope through a gate port and checks the state returned for each block,
 * the samples written and the length of each stage. The fixture supplies the buffer pool, the gate
 * port and a freshly set envelope; a test writes the gate, then renders blocks, and the gate keeps
 * its value until it is written again. Expected lengths come from the exponential approach to a
 * target: time constant in samples times the logarithm of start distance over end distance.
 */
#include "engine/CEnvelope.h"

#include "engine/EngineGlobals.h"
#include "tests/support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double kSamplesPerMs = 44.1;

// One envelope driven as a voice drives it: a gate port that the test writes as the control hub
// would, and an output holder.
class EnvelopeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rate is set before the envelope is initialised, because the expected lengths below
        // are counted at 44.1 samples per ms.
        setEngineRate(kDefaultSampleRate);
        gatePort.rateKind = OutputPort::kControl;
        gatePort.acquire(*pool);
        freshEnvelope();
    }

    // A newly initialised envelope in mode 4: attack 10 ms, decay 100 ms, sustain 0.5,
    // release 100 ms.
    void freshEnvelope()
    {
        // A test may call this repeatedly, so earlier holds are dropped first. The single
        // acquireOutput below then leaves exactly one holder, and one releaseOutput is enough to
        // free the output.
        while (envelope.output.holders > 0)
        {
            envelope.releaseOutput();
        }
        lastState = CEnvelope::kIdle;
        gate(0.0f);
        envelope.init(pool.get());
        envelope.setGateInput(&gatePort);
        envelope.acquireOutput();
        envelope.setMode(4);
        envelope.setAttack(10.0f);
        envelope.setDecay(100.0f);
        envelope.setSustain(0.5f);
        envelope.setRelease(100.0f);
    }

    void gate(float value) { gatePort.fill(value); }

    // Renders blocks; returns the output and leaves the last returned state in lastState.
    std::vector<float> run(int blocks)
    {
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            // When process writes nothing, the copy below picks up what the buffer already held.
            // Tests use this by filling the output with a marker value first.
            lastState = envelope.process();
            const float* samples = envelope.output.samples();
            out.insert(out.end(), samples, samples + kBlockSize);
        }
        return out;
    }

    // A note from silence: the pending rise, the zero block, then blocks until the state is
    // reached (at most limit blocks).
    std::vector<float> playUntil(int state, int limit = 2000)
    {
        gate(1.0f);
        std::vector<float> out;
        // Two blocks are rendered whatever lastState says, since it may still hold the wanted
        // state from an earlier note. Reaching the limit is not reported here, so callers check
        // lastState themselves.
        for (int b = 0; b < limit && (b < 2 || lastState != state); ++b)
        {
            const std::vector<float> block = run(1);
            out.insert(out.end(), block.begin(), block.end());
        }
        return out;
    }

    // Compares exactly, which works only for levels the envelope is set to, such as 1.0, the
    // sustain level and 0.0. The index counts from the start of v even when the search begins
    // later; -1 means not found.
    static long firstIndex(const std::vector<float>& v, float x, size_t from = 0)
    {
        const auto it = std::find(v.begin() + static_cast<long>(from), v.end(), x);
        return it == v.end() ? -1 : static_cast<long>(it - v.begin());
    }

    // Declared before the port and the envelope, so it is destroyed after both of them.
    std::unique_ptr<SignalBufferPool> pool = std::make_unique<SignalBufferPool>();
    OutputPort gatePort;
    CEnvelope envelope;
    int lastState = CEnvelope::kIdle;
};

TEST_F(EnvelopeTest, NoteFromSilenceRunsPendingBlockZeroBlockAttackDecayAndRelease)
{
    envelope.output.fill(0.25f);
    gate(1.0f);
    EXPECT_EQ(envelope.process(), CEnvelope::kIdle) << "the first rise waits one block";
    EXPECT_EQ(std::vector<float>(envelope.output.samples(), envelope.output.samples() + kBlockSize),
              std::vector<float>(kBlockSize, 0.25f))
        << "the pending block writes nothing";

    const std::vector<float> zeroBlock = run(1);
    EXPECT_EQ(lastState, CEnvelope::kAttack);
    EXPECT_EQ(audiotest::peakAbs(zeroBlock), 0.0);

    const std::vector<float> note = run(500);
    ASSERT_TRUE(audiotest::scanSamples(note).clean());
    EXPECT_EQ(lastState, CEnvelope::kSustain);
    // The attack aims at 1.5 with a 10 ms time constant and is set to 1.0 past 0.999.
    const long peakIndex = firstIndex(note, 1.0f);
    // From 0 toward 1.5 the remaining distance shrinks from 1.5 to 0.501, which takes 441 *
    // ln(2.994), about 484 samples. The index is zero-based, hence the + 1.
    EXPECT_NEAR(static_cast<double>(peakIndex + 1), 441.0 * std::log(1.5 / 0.501), 1.0);
    EXPECT_GT(note[0], 0.0f);
    EXPECT_TRUE(std::is_sorted(note.begin(), note.begin() + peakIndex));
    // The decay aims 0.02 below the sustain level and is set to it within 0.001 above.
    const long sustainIndex = firstIndex(note, 0.5f, static_cast<size_t>(peakIndex));
    ASSERT_GT(sustainIndex, 0);
    // From 1.0 toward 0.48 the distance shrinks from 0.52 to 0.021: 4410 * ln(24.76), about 14153
    // samples.
    EXPECT_NEAR(static_cast<double>(sustainIndex - peakIndex), 4410.0 * std::log(0.52 / 0.021), 2.0);
    EXPECT_GT(*std::min_element(note.begin() + peakIndex, note.begin() + sustainIndex), 0.5f);
    EXPECT_EQ(note.back(), 0.5f);

    gate(0.0f);
    const std::vector<float> release = run(700);
    EXPECT_EQ(lastState, CEnvelope::kIdle);
    // The release falls from 0.5 toward -0.02, so its distances are again 0.52 and 0.021 and it
    // lasts as long as the decay.
    EXPECT_NEAR(static_cast<double>(firstIndex(release, 0.0f) + 1), 100.0 * kSamplesPerMs * std::log(0.52 / 0.021),
                2.0);
}

TEST_F(EnvelopeTest, ReleaseTimeFollowsSwitchPedalAndMode)
{
    struct Case
    {
        const char* name;
        int mode;
        int releaseSwitch;
        int pedal;
        bool rateUpdate;
        float decayMs;
        // This is the time constant, not the audible length: 100 ms from 1.0 in mode 4 takes 100 *
        // ln(1.02 / 0.021), about 388 ms, to reach zero.
        double expectedMs;
    };
    // In mode 0 a tenth of the decay is kept between 3.5 and 50 ms: 100 ms gives 10, 5 ms gives
    // 0.5 raised to 3.5, and 2000 ms gives 200 cut to 50. The last row has the pedal down, yet
    // does not get the set release of 100 ms.
    const Case cases[] = {
        { "switch on: the set release", 4, 1, 0, false, 100.0f, 100.0 },
        { "switch off, pedal up: fixed 20 ms before any rate update", 4, 0, 0, false, 100.0f, 20.0 },
        { "switch off, pedal up: fixed 10 ms after a rate update", 4, 0, 0, true, 100.0f, 10.0 },
        { "switch off, pedal down: the set release", 4, 0, 1, false, 100.0f, 100.0 },
        { "mode 0, switch off: a tenth of the decay", 0, 0, 0, false, 100.0f, 10.0 },
        { "mode 0, short decay: at least 3.5 ms", 0, 0, 0, true, 5.0f, 3.5 },
        { "mode 0, long decay: at most 50 ms", 0, 0, 1, false, 2000.0f, 50.0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        freshEnvelope();
        envelope.setMode(c.mode);
        envelope.setAttack(1.0f);
        envelope.setDecay(c.decayMs);
        // Full sustain makes the release start at 1.0 whatever the decay time, which the formula
        // below relies on.
        envelope.setSustain(1.0f);
        envelope.setReleaseSwitch(c.releaseSwitch);
        envelope.setSustainPedal(c.pedal);
        if (c.rateUpdate)
        {
            envelope.setSampleRate();
        }
        playUntil(CEnvelope::kSustain);
        run(20);
        ASSERT_EQ(lastState, CEnvelope::kSustain);
        gate(0.0f);
        const std::vector<float> release = run(1000);
        EXPECT_EQ(lastState, CEnvelope::kIdle);
        // From 1.0 toward minus the undershoot, ending within 0.001 of zero.
        const double undershoot = c.mode == 4 ? 0.02 : 0.2;
        // Mode 0 with 3.5 ms, for example: 154.35 * ln(1.2 / 0.201), about 276 samples.
        const double expected = c.expectedMs * kSamplesPerMs * std::log((1.0 + undershoot) / (0.001 + undershoot));
        EXPECT_NEAR(static_cast<double>(firstIndex(release, 0.0f) + 1), expected, 2.0);
    }
}

TEST_F(EnvelopeTest, FullSustainSettlesBackToOne)
{
    envelope.setSustain(1.0f);
    const std::vector<float> note = playUntil(CEnvelope::kSustain);
    const std::vector<float> held = run(20);
    EXPECT_EQ(lastState, CEnvelope::kSustain);
    EXPECT_LE(audiotest::peakAbs(note), 1.0);
    EXPECT_NEAR(held.back(), 1.0f, 1e-6);
    EXPECT_GT(*std::min_element(held.begin(), held.end()), 0.999f);
}

TEST_F(EnvelopeTest, GateDipRetriggersFromTheCurrentValue)
{
    playUntil(CEnvelope::kSustain);
    run(10);
    // The marker replaces only the buffer. The next attack must still start above 0.5, so the
    // envelope continues from its own value and not from the output.
    envelope.output.fill(0.75f);
    // The control hub's retrigger: on, one sample off, on again.
    gate(1.0f);
    gatePort.write(1, 0.0f);
    EXPECT_EQ(envelope.process(), CEnvelope::kRelease);
    EXPECT_EQ(envelope.output.valueAt(31), 0.75f) << "the dip's block is skipped";

    // Refilling the port also removes the low sample at index 1; left there, it would show the
    // envelope another dip.
    gate(1.0f);
    const std::vector<float> attack = run(1);
    EXPECT_EQ(lastState, CEnvelope::kAttack);
    EXPECT_GT(attack[0], 0.5f) << "the attack starts from the sustain level, with no zero block";
    EXPECT_TRUE(std::is_sorted(attack.begin(), attack.end()));
}

TEST_F(EnvelopeTest, GateBetweenThresholdsKeepsItsState)
{
    // The gate opens and closes at different levels. 0.3 lies between them, so its effect depends
    // on whether the gate was open before.
    gate(0.3f);
    run(4);
    EXPECT_EQ(lastState, CEnvelope::kIdle) << "0.3 does not open a closed gate";

    playUntil(CEnvelope::kSustain);
    gate(0.3f);
    run(4);
    EXPECT_EQ(lastState, CEnvelope::kSustain) << "0.3 does not close an open gate";
    gate(0.05f);
    run(1);
    EXPECT_EQ(lastState, CEnvelope::kRelease);
}

TEST_F(EnvelopeTest, KeyboardHoldKeepsReleasedNotesAtSustain)
{
    envelope.setKeyboardHold(1);
    // With hold on, the envelope reports kRelease while the gate is still high, so the note is
    // already in that state when the gate falls.
    playUntil(CEnvelope::kRelease);
    gate(0.0f);
    const std::vector<float> held = run(100);
    EXPECT_EQ(lastState, CEnvelope::kRelease);
    EXPECT_NEAR(held.back(), 0.5f, 1e-6) << "held at the sustain level after the gate fell";

    envelope.setKeyboardHold(0);
    run(700);
    EXPECT_EQ(lastState, CEnvelope::kIdle) << "switching hold off releases the note";

    // All notes off with hold on: idle at once, one block of zeros, then nothing written.
    envelope.setKeyboardHold(1);
    playUntil(CEnvelope::kRelease);
    gate(0.0f);
    run(2);
    envelope.cutIfHeld();
    EXPECT_EQ(audiotest::peakAbs(run(1)), 0.0);
    EXPECT_EQ(lastState, CEnvelope::kIdle);
    envelope.output.fill(0.125f);
    run(1);
    EXPECT_EQ(envelope.output.valueAt(0), 0.125f);
}

TEST_F(EnvelopeTest, StopRequestSilencesOneBlockAndKeepsTheState)
{
    playUntil(CEnvelope::kSustain);
    envelope.requestStop();
    EXPECT_EQ(audiotest::peakAbs(run(1)), 0.0);
    EXPECT_EQ(lastState, CEnvelope::kSustain);
    EXPECT_EQ(envelope.value, 0.0);

    envelope.releaseOutput();
    EXPECT_EQ(envelope.state, CEnvelope::kOutputReleased);
    envelope.requestStop();
    EXPECT_EQ(envelope.stopRequest, 0) << "an envelope nobody holds takes no stop request";
}

TEST_F(EnvelopeTest, TimesAreRaisedToTheirMinimums)
{
    envelope.setAttack(0.01f);
    envelope.setDecay(0.0f);
    envelope.setRelease(0.3f);
    EXPECT_FLOAT_EQ(envelope.attackTime, 0.1f);
    EXPECT_FLOAT_EQ(envelope.decayTime, 0.1f);
    EXPECT_FLOAT_EQ(envelope.releaseTime, 0.45f);
    // The coefficient must be built from the raised time: 0.45 ms gives about 0.0491, while the
    // requested 0.3 ms would give about 0.0728.
    EXPECT_FLOAT_EQ(envelope.cR, static_cast<float>(1.0 - std::exp(-1.0 / (0.45 * kSamplesPerMs))));
}

} // namespace
