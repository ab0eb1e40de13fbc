/*
 * Drives one CLfo block by block and compares its frequency, range, direction and amount handling
 * with figures worked out by hand. The table-driven tests call SetUp again for each row, then
 * start, then set rates and inputs, and judge the block values that run returns. The engine sample
 * rate is a global that start sets and that blocksFor and cycleFrequency read back, so start has
 * to come before either of them.
 */
#include "engine/CLfo.h"

#include "tests/engine/ModuleTestPool.h"
#include "tests/support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// The waveform switches of the two VS LFO shapes and the Van5 LFO, as setWaveforms takes them.
struct Waveforms
{
    int ramp;
    int inverted;
    int square;
    int triangle;
    int sampleAndHold;
};
constexpr Waveforms kTriangle {0, 0, 0, 1, 0};
constexpr Waveforms kSquare {0, 0, 1, 0, 0};
constexpr Waveforms kFallingRamp {1, 0, 0, 0, 0};
// The ramp falls unless inverted is set as well; the shape test checks both directions.
constexpr Waveforms kRisingRamp {1, 1, 0, 0, 0};
constexpr Waveforms kSampleAndHold {0, 0, 0, 0, 1};
constexpr Waveforms kNothing {0, 0, 0, 0, 0};

class LfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lfo = std::make_unique<CLfo>();
        lfo->init(&pool.get());
    }

    // Sets the global rate first, because updateSampleRate takes no argument and can only pick up
    // the rate already in force. SetUp leaves the rate alone, so it is this call that keeps a 96
    // kHz case from leaking into the next test.
    void start(const Waveforms& w, float sampleRate = kDefaultSampleRate)
    {
        setEngineRate(sampleRate);
        lfo->updateSampleRate();
        lfo->setWaveforms(w.ramp, w.inverted, w.square, w.triangle, w.sampleAndHold);
        lfo->acquireOutput();
    }

    // One output value per block, all 32 samples of each block checked to be equal.
    std::vector<float> run(int blocks, int voice = 0)
    {
        std::vector<float> values;
        values.reserve(blocks);
        for (int b = 0; b < blocks; ++b)
        {
            lfo->processBlock(voice);
            const float* s = lfo->output.samples();
            // Compared exactly: even a slight slope inside a block would mean that s[0] no longer
            // describes it.
            EXPECT_TRUE(std::all_of(s, s + kBlockSize, [&](float x) { return x == s[0]; }));
            values.push_back(s[0]);
        }
        return values;
    }

    // Whole blocks in the given time, rounded down: 2 s at 44.1 kHz is 2756.25, so 2756 blocks.
    static int blocksFor(double seconds) { return static_cast<int>(seconds * gSampleRate / kBlockSize); }

    // Declared before lfo, which is initialised with its address, so the pool is destroyed last.
    ModuleTestPool pool;
    std::unique_ptr<CLfo> lfo;
};

// Cycles per second, from the first and last upward zero crossings of the block values.
double cycleFrequency(const std::vector<float>& values)
{
    std::vector<size_t> crossings;
    for (size_t i = 1; i < values.size(); ++i)
    {
        // Both ramps cross upward once per cycle; the falling one does it in its jump from -A to
        // +A. A unipolar shape does not go below 0 and would give no crossing.
        if (values[i - 1] < 0.0f && values[i] >= 0.0f)
        {
            crossings.push_back(i);
        }
    }
    // The 0.0 returned here lies outside the tolerance of each expected rate, so a stalled LFO
    // fails the test.
    if (crossings.size() < 3)
    {
        return 0.0;
    }
    const double blockSeconds = kBlockSize / static_cast<double>(gSampleRate);
    const double seconds = (crossings.back() - crossings.front()) * blockSeconds;
    // n crossings enclose n - 1 cycles: crossings at blocks 100, 789 and 1478 are two cycles in
    // 1378 blocks, or 1.0 s at 44.1 kHz, giving 2 Hz.
    return (crossings.size() - 1) / seconds;
}

TEST_F(LfoTest, RunsAtItsFreeOrTempoSyncedRate)
{
    struct Case
    {
        const char* name;
        Waveforms shape;
        float rate;
        float ratio;
        int sync;
        float rateInput; // sum of the rate inputs of the processed voice; 0 = none connected
        float sampleRate;
        double expectedHz;
    };
    // Negative ratios divide: -4 at 120 BPM gives 120 / 4 / 60 = 0.5, doubled to 1 Hz. The synced
    // rows also carry a free rate of 2 Hz, which must have no effect.
    const Case cases[] = {
        {"free 2 Hz falling ramp", kFallingRamp, 2.0f, 1.0f, 0, 0.0f, 44100.0f, 2.0},
        {"free 5 Hz square", kSquare, 5.0f, 1.0f, 0, 0.0f, 44100.0f, 5.0},
        {"free 0.5 Hz triangle", kTriangle, 0.5f, 1.0f, 0, 0.0f, 44100.0f, 0.5},
        {"free 20 Hz rising ramp", kRisingRamp, 20.0f, 1.0f, 0, 0.0f, 44100.0f, 20.0},
        {"free 5 Hz square at 96 kHz", kSquare, 5.0f, 1.0f, 0, 0.0f, 96000.0f, 5.0},
        {"free 3 Hz triangle at 48 kHz", kTriangle, 3.0f, 1.0f, 0, 0.0f, 48000.0f, 3.0},
        // Synced, the rate is tempo x ratio / 60 and the ramp runs at twice that.
        {"sync ratio 1 at 120 BPM", kFallingRamp, 2.0f, 1.0f, 1, 0.0f, 44100.0f, 4.0},
        {"sync ratio 2 at 120 BPM", kSquare, 2.0f, 2.0f, 1, 0.0f, 44100.0f, 8.0},
        {"sync ratio -4 at 120 BPM", kTriangle, 2.0f, -4.0f, 1, 0.0f, 44100.0f, 1.0},
        {"sync ratio -4 at 120 BPM at 96 kHz", kSquare, 2.0f, -4.0f, 1, 0.0f, 96000.0f, 1.0},
        // 256^1 on a rate of 0.5 is 128, held at the cap of 50 (a 100 Hz ramp).
        {"rate input capped", kFallingRamp, 1.0f, 1.0f, 0, 1.0f, 44100.0f, 100.0},
        // 256^-0.125 halves the rate.
        {"rate input halves", kSquare, 8.0f, 1.0f, 0, -0.125f, 44100.0f, 4.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The test framework has already called SetUp once; calling it again gives each row a new
        // LFO without the phase, amount or inputs of the row before.
        SetUp();
        start(c.shape, c.sampleRate);
        lfo->setRate(c.rate, c.ratio);
        lfo->setTempoSync(c.sync, 120.0f);
        if (c.rateInput != 0.0f)
        {
            // The source is a constant 1, so the amount alone is the input sum. Voice 4 is also
            // the voice processed below.
            lfo->addInput(CLfo::kRateInput, &pool.source(1.0f), 200, 4);
            lfo->setInputAmount(200, c.rateInput, CLfo::kRateInput, 4);
        }
        // Twelve seconds hold about six cycles of the slowest case, 0.5 Hz, and average out the
        // one-block error in locating a crossing.
        const std::vector<float> values = run(blocksFor(12.0), 4);
        EXPECT_NEAR(cycleFrequency(values), c.expectedHz, c.expectedHz * 0.005);
        EXPECT_TRUE(audiotest::scanSamples(values).clean());
    }
}

TEST_F(LfoTest, ShapesCoverTheirRangeAndDirection)
{
    struct Case
    {
        const char* name;
        Waveforms shape;
        int rampUnipolar;
        int squareUnipolar;
        float low;
        float high;
        int direction; // sign of most block-to-block steps; 0 = not checked
    };
    const Case cases[] = {
        {"shape 2 falls from +A to -A", kFallingRamp, 0, 0, -1.0f, 1.0f, -1},
        {"shape 3 rises from -A to +A", kRisingRamp, 0, 0, -1.0f, 1.0f, 1},
        {"unipolar inverted ramp rises from 0 to A", kRisingRamp, 1, 1, 0.0f, 1.0f, 1},
        {"bipolar square", kSquare, 0, 0, -1.0f, 1.0f, 0},
        {"unipolar square", kSquare, 1, 1, 0.0f, 1.0f, 0},
        {"triangle peaks at 0.4 A", kTriangle, 0, 0, -0.4f, 0.4f, 0},
        {"unipolar ramp and square add", {1, 1, 1, 0, 0}, 1, 1, 0.0f, 2.0f, 0},
        {"no shape is silent", kNothing, 0, 0, 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        lfo->setUnipolar(c.rampUnipolar, c.squareUnipolar);
        start(c.shape);
        lfo->setRate(2.0f, 1.0f);
        run(blocksFor(0.2)); // the amount settles from 0 (8 ms time constant)
        const std::vector<float> values = run(blocksFor(2.0));
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        // An extreme can be missed by one block step: a 2 Hz ramp takes 689 blocks for its range
        // of 2, about 0.003 per block, well inside the tolerance.
        EXPECT_NEAR(*low, c.low, 0.01f);
        EXPECT_NEAR(*high, c.high, 0.01f);
        if (c.direction != 0)
        {
            size_t along = 0;
            for (size_t i = 1; i < values.size(); ++i)
            {
                along += (values[i] - values[i - 1]) * c.direction > 0.0f ? 1 : 0;
            }
            // Not every step can agree, since the ramp jumps back once per cycle, about four times
            // in these 2756 blocks.
            EXPECT_GT(along, values.size() * 95 / 100);
        }
    }
}

TEST_F(LfoTest, SampleAndHoldStepsOncePerPeriod)
{
    struct Case
    {
        const char* name;
        float sampleRate;
        size_t blocksPerStep; // the counter must reach the first integer not below rate / 64
    };
    // At 2 Hz the counter has to reach 690 (44100 / 64 = 689.06) or 1500 (96000 / 64). A step
    // takes one block more than that, hence 691 and 1501.
    const Case cases[] = {
        {"44.1 kHz", 44100.0f, 691},
        {"96 kHz", 96000.0f, 1501},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        start(kSampleAndHold, c.sampleRate);
        lfo->setRate(2.0f, 1.0f);
        // Eight periods and ten spare blocks; the ninth step is still most of a period away.
        const std::vector<float> values = run(static_cast<int>(c.blocksPerStep * 8 + 10));

        std::vector<size_t> steps;
        for (size_t i = 1; i < values.size(); ++i)
        {
            if (values[i] != values[i - 1])
            {
                steps.push_back(i);
            }
            EXPECT_GE(values[i], -1.0f);
            EXPECT_LT(values[i], 1.0f);
        }
        ASSERT_EQ(steps.size(), 8u);
        // Index 0 is the first processed block, so a first period of 691 blocks ends at index 690.
        EXPECT_EQ(steps.front(), c.blocksPerStep - 1);
        for (size_t i = 1; i < steps.size(); ++i)
        {
            EXPECT_EQ(steps[i] - steps[i - 1], c.blocksPerStep) << i;
        }
    }
}

TEST_F(LfoTest, AmountInputsOfTheProcessedVoiceAddToTheAmount)
{
    struct Case
    {
        const char* name;
        int inputVoice; // -1: the global list
        int processedVoice;
        float inputAmount;
        float expectedPeak;
    };
    // The base amount is 0.5. With -0.7 the sum is -0.2 and must be held at 0; an inverted square
    // would still show a peak of 0.2.
    const Case cases[] = {
        {"a negative sum silences rather than inverts", 2, 2, -0.7f, 0.0f},
        {"the input of another voice is not read", 3, 2, -0.7f, 0.5f},
        {"a positive input raises the amount", 2, 2, 0.25f, 0.75f},
        {"the global list reaches every voice", -1, 9, 0.25f, 0.75f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        start(kSquare);
        lfo->setRate(5.0f, 1.0f);
        lfo->setAmount(0.5f);
        lfo->addInput(CLfo::kAmountInput, &pool.source(1.0f), 300, c.inputVoice);
        lfo->setInputAmount(300, c.inputAmount, CLfo::kAmountInput, c.inputVoice);
        run(blocksFor(0.2), c.processedVoice);
        const std::vector<float> values = run(blocksFor(1.0), c.processedVoice);
        // A square sits at plus or minus the amount, so its peak reads the amount directly.
        EXPECT_NEAR(audiotest::peakAbs(values), c.expectedPeak, 1e-4);
    }
}

TEST_F(LfoTest, InactiveLfoKeepsItsPhase)
{
    start(kFallingRamp);
    lfo->setRate(2.0f, 1.0f);
    run(100);
    const double phase = lfo->phase;
    lfo->releaseOutput();
    EXPECT_EQ(lfo->isActive(), 0);
    EXPECT_EQ(lfo->output.buffer, nullptr);
    // Before the release 100 blocks moved the phase by about 0.15 of a cycle; now they must leave
    // it exactly as it was.
    run(100);
    EXPECT_EQ(lfo->phase, phase);
}

} // namespace
