/*
 * Runs the engine block by block and checks what the control hub's ports carry: the smoothed bend,
 * and the key pitch and velocity of each voice. Targets and notes are set first and read from the
 * ports after the next block.
 */
#include <cmath>

#include "tests/engine/EngineTestRig.h"

namespace
{
using ControlHubTest = EngineTestRig;

TEST_F(ControlHubTest, BendMovesFastWhenFarThenSlowThenSettles)
{
    OutputPort* bend = voiceEngine().voices[0].acquireSource(107);
    ASSERT_NE(bend->buffer, nullptr);
    hub().setBendTarget(1.0f);

    block();
    // After n samples exp(-n / tau) of the distance is left, and 1 ms is 44.1 samples, so 32
    // samples reach about 0.516. The remaining 0.484 is under 0.5, which makes the next block slow
    // and takes it to about 0.550.
    const double fast = 1.0 - std::exp(-32.0 / 44.1);
    EXPECT_NEAR(bend->samples()[31], fast, 1e-4) << "1 ms smoothing while more than 0.5 away";
    EXPECT_LT(bend->samples()[0], bend->samples()[31]);

    block();
    const double slow = 1.0 - (1.0 - fast) * std::exp(-32.0 / 441.0);
    EXPECT_NEAR(bend->samples()[31], slow, 1e-4) << "10 ms smoothing once within 0.5";

    for (int i = 0; i < 400; ++i)
    {
        block();
    }
    // An exponential approach only nears its target, so exact equality shows that the smoothing
    // lands on it.
    for (int i = 0; i < kBlockSize; ++i)
    {
        EXPECT_EQ(bend->samples()[i], 1.0f);
    }

    // The last holder gives the buffer back; the port then reads silence. The voice's own patch
    // holds the bend too, so every holder lets go.
    while (bend->holders > 0)
        voiceEngine().voices[0].releaseSource(107);
    block();
    EXPECT_EQ(bend->buffer, nullptr);
    EXPECT_EQ(bend->samples()[0], 0.0f);
}

TEST_F(ControlHubTest, KeyPitchAndVelocityAreBlockValues)
{
    configure(CVoiceAllocator::kReset, 4);
    noteOn(72, 127);
    block();
    EXPECT_FLOAT_EQ(hub().keyPitchPorts[0].valueAt(0), 0.25f) << "one octave above middle C";
    EXPECT_FLOAT_EQ(hub().velocityPorts[0].valueAt(0), 1.0f);
    EXPECT_EQ(hub().keyPitchPorts[0].rateKind, OutputPort::kBlockValue);
    EXPECT_EQ(hub().keyPitchPorts[0].offsetFlag, 2);
    EXPECT_EQ(hub().velocityPorts[0].offsetFlag, 1);
    EXPECT_EQ(hub().lastVoice, 0);

    // The first note is still held, so this one takes voice 1.
    noteOn(48, 64);
    block();
    EXPECT_FLOAT_EQ(hub().keyPitchPorts[1].valueAt(0), -0.25f);
    EXPECT_FLOAT_EQ(hub().velocityPorts[1].valueAt(0), 64.0f / 127.0f);
    EXPECT_EQ(hub().lastVoice, 1);
}
}
