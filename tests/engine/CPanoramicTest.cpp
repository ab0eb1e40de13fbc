#include "engine/CPanoramic.h"

#include "tests/engine/ModuleTestPool.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class PanoramicTest : public ::testing::Test
{
protected:
    // The pan as the voice wires it: the VS amplifier at its input, both outputs held.
    void SetUp() override
    {
        pan.init(&pool.get());
        input = &pool.source(0.0f, OutputPort::kAudio);
        for (int n = 0; n < kBlockSize; ++n)
        {
            input->write(n, std::sin(0.3f * n));
        }
        pan.connectInput(input);
        pan.acquireOutput(1);
        pan.acquireOutput(2);
    }

    void run(int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            pan.process();
        }
    }

    ModuleTestPool pool;
    CPanoramic pan;
    OutputPort* input = nullptr;
};

TEST_F(PanoramicTest, PositionSplitsTheInputLinearly)
{
    // The engine adds output 2 to the left channel and output 1 to the right.
    struct Case
    {
        const char* name;
        float base;
        float modulation; // summed into the position through one position input
        float right;      // output 1 gain
        float left;       // output 2 gain
    };
    const Case cases[] = {
        {"left", 0.0f, 0.0f, 0.0f, 1.0f},
        {"centre", 0.5f, 0.0f, 0.5f, 0.5f},
        {"right", 1.0f, 0.0f, 1.0f, 0.0f},
        {"modulated right of right amplifies and inverts", 1.0f, 0.5f, 1.5f, -0.5f},
        {"modulated back to centre", 0.25f, 0.25f, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        pan.setPosition(c.base);
        pan.connectPositionInput(&pool.source(1.0f), 300);
        pan.setPositionInputAmount(300, c.modulation);
        run(200);
        for (int n = 0; n < kBlockSize; ++n)
        {
            const float x = input->valueAt(n);
            EXPECT_NEAR(pan.output1.valueAt(n), x * c.right, 1e-6f) << n;
            EXPECT_NEAR(pan.output2.valueAt(n), x * c.left, 1e-6f) << n;
        }
    }
}

TEST_F(PanoramicTest, PositionGlidesWithAFiveMillisecondTimeConstantAtEveryRate)
{
    for (float rate : {44100.0f, 96000.0f})
    {
        SCOPED_TRACE(rate);
        setEngineRate(kDefaultSampleRate);
        SetUp();
        setEngineRate(rate);
        pan.setSampleRate();
        pan.setPosition(1.0f);
        // Per-block smoothing: after 5 ms worth of blocks, 1 - 1/e of the step from 0.5 to 1.
        const int blocks = static_cast<int>(std::lround(0.005 * rate / kBlockSize));
        run(blocks);
        const double expected = 1.0 - 0.5 * std::exp(-blocks * kBlockSize / (0.005 * rate));
        EXPECT_NEAR(pan.smoothedPosition, expected, 1e-4);
    }
}

TEST_F(PanoramicTest, WithoutInputBothOutputsAreSilent)
{
    run(10);
    pan.disconnectInput();
    pan.process();
    for (int n = 0; n < kBlockSize; ++n)
    {
        EXPECT_EQ(pan.output1.valueAt(n), 0.0f);
        EXPECT_EQ(pan.output2.valueAt(n), 0.0f);
    }
}

} // namespace
