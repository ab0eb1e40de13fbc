/*
 * Renders a whole engine into memory and judges the sound itself: level, pitch and freedom from
 * bad samples. SetUp sets a complete patch but selects no synth mode, so each test decides whether
 * a voice chain exists at all. Notes are queued on the router, and render then pulls the samples
 * that should carry them.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CSynthEngine.h"
#include "tests/support/AudioAnalysis.h"

namespace
{
// An engine with a plain patch: oscillator A sawtooth at unity through an open Van5 filter,
// envelopes with a quick attack and full sustain, eight reset-polyphony voices, full volume.
class PatchRouterSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<CSynthEngine>();
        ASSERT_EQ(engine->init(), 0);
        CPatchRouter& r = *engine->getPatchRouter();
        r.setOscFrequency(0, 0, -1, 0.5f);
        r.setOscWaveforms(0, -1, 1, 0, 0);
        r.setMixerOscA(1.0f, -1);
        r.setFilterCutoff(0, -1, 8000.0f);
        r.setFilterResonance(0, -1, 0.0f);
        r.setFilterEnvAmount(-1, 0.0f);
        for (int envelope = 0; envelope < 2; ++envelope)
        {
            r.setEnvelopeAttack(envelope, -1, 2.0f);
            r.setEnvelopeDecay(envelope, -1, 50.0f);
            r.setEnvelopeSustain(envelope, -1, 1.0f);
            r.setEnvelopeRelease(envelope, -1, 20.0f);
        }
        engine->setPlayMode(CVoiceAllocator::kReset);
        engine->setPolyphony(8);
        engine->setVolume(1.0f);
    }

    void TearDown() override { engine->freeBuffers(); }

    // The engine takes count as the number wanted and changes it to the number served, so the loop
    // moves on by what came back. Only the left channel is returned.
    std::vector<float> render(int samples)
    {
        std::vector<float> left(static_cast<size_t>(samples));
        std::vector<float> right(static_cast<size_t>(samples));
        int done = 0;
        while (done < samples)
        {
            int count = samples - done;
            int more = 0;
            engine->processReplacing(left.data() + done, right.data() + done, count, more);
            done += count;
        }
        return left;
    }

    std::unique_ptr<CSynthEngine> engine;
};

TEST_F(PatchRouterSoundTest, HeldNoteSoundsInVan5AndModeSwitchesKeepOutputClean)
{
    CPatchRouter& r = *engine->getPatchRouter();
    render(256);
    r.setSynthMode(0, -1);
    r.queueNoteEvent(CPatchRouter::kNoteOn, 60, 100);
    render(4410);
    // The 4410 samples thrown away are 100 ms at 44.1 kHz, which keeps the onset out of the
    // measurement.
    const std::vector<float> held = render(8192);
    EXPECT_GT(audiotest::rms(held), 0.01);
    // Note 60 lies nine semitones below A 440: 440 * 2^(-9/12) = 261.63 Hz.
    EXPECT_NEAR(audiotest::peakFrequency(held, 44100.0), 261.62, 3.0);
    EXPECT_TRUE(audiotest::scanSamples(held).clean());

    // Switching chains while the note is held never produces invalid samples.
    for (int mode : { 1, 2, 0, 7, 1 })
    {
        // Mode 7 builds no chain, so the step to 1 after it rebuilds one under a held note.
        r.setSynthMode(mode, -1);
        EXPECT_TRUE(audiotest::scanSamples(render(2048)).clean()) << "mode " << mode;
    }
}

TEST_F(PatchRouterSoundTest, NoModeNoSound)
{
    engine->getPatchRouter()->queueNoteEvent(CPatchRouter::kNoteOn, 60, 100);
    render(256);
    // The test is for exact zero, not a small level: with no chain wired, not even a residue may
    // get through.
    EXPECT_EQ(audiotest::rms(render(4096)), 0.0);
}
}
