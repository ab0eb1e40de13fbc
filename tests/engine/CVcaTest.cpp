/*
 * Runs a single amplifier block by block and checks the gain it forms from its sources, how fast
 * that gain settles, how its DC blocker decays and when it falls silent. The fixture writes a
 * signal to the input port, calls process and collects both the output and the gain left in the
 * scratch area. Some tests call SetUp again for each case, which relies on init to drop the
 * earlier connections. SetUp does not empty the gain history, so those tests clear it themselves
 * where they index or reuse it.
 */
#include "engine/CVca.h"

#include "tests/engine/ModuleTestPool.h"
#include "tests/support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace
{
// Must be at least kBlockSize, since render copies that many gain values out of the scratch area.
constexpr int kScratchSize = 256;

class VcaTest : public ::testing::Test
{
protected:
    // An amplifier as the voice wires it: audio input, output held, submode 4, running.
    void SetUp() override
    {
        amplifier.init(&pool.get());
        amplifier.setSubmode(4);
        input = &pool.source(0.0f, OutputPort::kAudio);
        amplifier.connectInput(input);
        amplifier.acquireOutput();
        amplifier.handleEvent(CVca::kRunning);
    }

    // Renders blocks of the input function; the scratch area starts each block with garbage, as
    // the voice's shared scratch may hold anything.
    template <typename Signal>
    std::vector<float> render(int blocks, Signal signal)
    {
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            for (int n = 0; n < kBlockSize; ++n)
            {
                // The sample index runs on across the blocks of one call, so a sine has no phase
                // jump between them. Each new call starts again at 0.
                input->write(n, signal(b * kBlockSize + n));
            }
            // A NaN read before it is overwritten would spread through the products and fail the
            // comparisons.
            std::fill(std::begin(scratch), std::end(scratch), std::numeric_limits<float>::quiet_NaN());
            amplifier.process(scratch);
            const float* s = amplifier.output.samples();
            out.insert(out.end(), s, s + kBlockSize);
            // Appends across calls, so gain.back() is the gain of the last sample rendered.
            gain.insert(gain.end(), scratch, scratch + kBlockSize);
        }
        return out;
    }

    std::vector<float> outputBlock() const
    {
        return std::vector<float>(amplifier.output.samples(), amplifier.output.samples() + kBlockSize);
    }

    static auto sine(double hz)
    {
        // The frequency is captured by value, but the sample rate is read at each call and so
        // follows setEngineRate.
        return [hz](int n)
        { return static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * n / gSampleRate)); };
    }

    ModuleTestPool pool;
    CVca amplifier;
    OutputPort* input = nullptr;
    float scratch[kScratchSize] {};
    std::vector<float> gain; // the gain the amplifier wrote into the scratch area, per sample
};

TEST_F(VcaTest, GainInputsCombineIntoTheSettledGain)
{
    struct Source
    {
        float value;
        int rateKind;
        int offsetFlag;
        float amount;
    };
    struct Case
    {
        const char* name;
        std::vector<Source> sources;
        float expectedGain;
    };
    const Source envelopeHalf {0.5f, OutputPort::kControl, 0, 1.0f};
    const Source blockHalf {0.5f, OutputPort::kBlockValue, 0, 1.0f};
    const Source velocityHalf {0.5f, OutputPort::kBlockValue, 1, 1.0f};
    // Plain sources multiply, while an offset source adds to a bias that starts at 1. A block
    // value of 0.5 with a velocity of 0.5 gives 0.5 * (1 + 0.5) = 0.75.
    const Case cases[] = {
        {"no gain source passes at unity", {}, 1.0f},
        {"one sample-rate source times its amount", {{0.3f, OutputPort::kControl, 0, 2.0f}}, 0.6f},
        {"two sample-rate sources multiply", {envelopeHalf, envelopeHalf}, 0.25f},
        {"two block values multiply", {blockHalf, blockHalf}, 0.25f},
        {"an offset source adds a bias to unity", {velocityHalf}, 1.5f},
        {"block value times one plus bias", {blockHalf, velocityHalf}, 0.75f},
        {"sample-rate source times the block gain", {envelopeHalf, blockHalf}, 0.25f},
        {"a zero amount closes the amplifier", {{0.8f, OutputPort::kControl, 0, 0.0f}}, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        gain.clear();
        for (size_t i = 0; i < c.sources.size(); ++i)
        {
            const Source& s = c.sources[i];
            // Each source needs its own key, because the amount is set by looking up that key.
            const int key = 62 + static_cast<int>(i);
            amplifier.connectGainInput(&pool.source(s.value, s.rateKind, s.offsetFlag), key);
            amplifier.setGainInputAmount(key, s.amount);
        }
        // 1 kHz lies far above the DC blocker's corner, so the gain shows in the level.
        const std::vector<float> out = render(200, sine(1000.0));
        EXPECT_NEAR(gain.back(), c.expectedGain, 1e-4f);
        // Leaves out the start, where the gain is still settling. At 44.1 kHz 4410 samples are 100
        // whole periods of the sine, so the RMS is not skewed by a cut period.
        const std::vector<float> tail(out.end() - 4410, out.end());
        EXPECT_NEAR(audiotest::rms(tail), c.expectedGain / std::numbers::sqrt2, 0.005);
        EXPECT_TRUE(audiotest::scanSamples(out).clean());
    }
}

TEST_F(VcaTest, BlockGainSettlesWithAFiveMillisecondTimeConstant)
{
    for (float rate : {44100.0f, 96000.0f})
    {
        SCOPED_TRACE(rate);
        // The amplifier is set up at the default rate and moved to the new one afterwards, so the
        // test covers the update in setSampleRate and not just init.
        setEngineRate(kDefaultSampleRate);
        SetUp();
        setEngineRate(rate);
        amplifier.setSampleRate();
        gain.clear();
        amplifier.connectGainInput(&pool.source(0.5f, OutputPort::kBlockValue), 62);
        amplifier.connectGainInput(&pool.source(0.5f, OutputPort::kBlockValue), 63);
        amplifier.setGainInputAmount(62, 1.0f);
        amplifier.setGainInputAmount(63, 1.0f);
        // 20 ms is four time constants, which leaves e^-4 or about 1.8 percent of the way to go.
        // The 2 percent tolerance below allows for little more.
        render(static_cast<int>(0.02 * rate / kBlockSize), [](int) { return 0.0f; });
        // After 5 ms the gain has covered 1 - 1/e of the way from 0 to 0.25.
        const size_t at = static_cast<size_t>(0.005 * rate) - 1;
        // The expected value is 0.25 * 0.632, about 0.158.
        EXPECT_NEAR(gain[at], 0.25f * (1.0f - std::exp(-1.0f)), 0.002f);
        EXPECT_NEAR(gain.back(), 0.25f, 0.25f * 0.02f);
    }
}

TEST_F(VcaTest, DcBlockerCornerKeepsItsFrequencyAtEveryRate)
{
    // A DC step through the high-pass decays as p^n, p = 10^(-61.2 / rate): to 1/e after
    // rate / (61.2 ln 10) samples, about 7.1 ms whatever the rate.
    const double timeConstant = 1.0 / (61.2 * std::numbers::ln10);
    for (float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        SCOPED_TRACE(rate);
        setEngineRate(kDefaultSampleRate);
        SetUp();
        setEngineRate(rate);
        amplifier.setSampleRate();
        const int blocks = static_cast<int>(0.1 * rate / kBlockSize);
        // With no gain source the amplifier passes at unity, so the output is the decay of the DC
        // blocker alone.
        const std::vector<float> out = render(blocks, [](int) { return 1.0f; });
        // At 44.1 kHz the time constant is 312.9 samples, so index 311 is read.
        EXPECT_NEAR(out[static_cast<size_t>(timeConstant * rate) - 1], std::exp(-1.0f), 0.002f);
        // 0.1 s is about 14 time constants, far more than this limit needs.
        EXPECT_LT(std::fabs(out.back()), 1e-4f);
    }
}

TEST_F(VcaTest, LosingItsInputOrFirstGainSilencesTheAmplifier)
{
    amplifier.connectGainInput(&pool.source(1.0f, OutputPort::kBlockValue), 62);
    amplifier.setGainInputAmount(62, 1.0f);
    render(20, sine(1000.0));
    // The amplifier must be heard first, or the silence checked below would prove nothing.
    ASSERT_GT(audiotest::peakAbs(outputBlock()), 0.5);

    amplifier.setFirstGain(0.0f);
    // The very next block has to be exactly zero, with no fade.
    EXPECT_EQ(audiotest::peakAbs(render(1, sine(1000.0))), 0.0);
    amplifier.setFirstGain(1.0f);

    // A stopped amplifier writes nothing: the last block stays.
    amplifier.handleEvent(CVca::kStopped);
    // A level unlike the sine, so that a block written while stopped would differ from the kept
    // one.
    input->fill(0.25f);
    const std::vector<float> before = outputBlock();
    amplifier.process(scratch);
    EXPECT_EQ(outputBlock(), before);
    amplifier.handleEvent(CVca::kRunning);

    render(20, sine(1000.0));
    // The amplifier stays active for one more block, in which it writes silence and clears its
    // gain and filter state. Skipping that block would leave the old output in the buffer.
    amplifier.disconnectInput();
    EXPECT_EQ(amplifier.isActive(), 1) << "a reset is pending";
    EXPECT_EQ(audiotest::peakAbs(render(1, sine(1000.0))), 0.0);
    EXPECT_EQ(amplifier.smoothedGain, 0.0f);
    EXPECT_EQ(amplifier.dcState, 0.0f);
    EXPECT_EQ(amplifier.isActive(), 0);
}

TEST_F(VcaTest, TinyResultsAreFlushedToZero)
{
    amplifier.connectGainInput(&pool.source(1e-20f, OutputPort::kControl), 62);
    amplifier.setGainInputAmount(62, 1.0f);
    // The product is about 1e-40, below the smallest normal float of about 1.2e-38. Alternating
    // signs keep the signal free of DC, so the blocker is not what removes it.
    const std::vector<float> out = render(20, [](int n) { return n % 2 == 0 ? 1e-20f : -1e-20f; });
    EXPECT_TRUE(audiotest::scanSamples(out).clean());
    EXPECT_EQ(audiotest::peakAbs(out), 0.0);
}

} // namespace
