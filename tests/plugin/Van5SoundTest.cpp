/*
 * Each test plays a held note through a hosted plug-in and measures the rendered samples: pitch,
 * level, clean samples, equal channels or change of spectrum. A sample rate other than the host's
 * default is set first, then the parameters, then the note is queued and rendered block by block.
 */
#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

// General tune at its default 0.5 sits this far below concert pitch.
constexpr double kDefaultTuneFactor = 0.99932;

struct Render
{
    std::vector<float> left;
    std::vector<float> right;
};

// Holds one note from the start and renders the given number of frames.
Render holdNote(HostedInstance& instance, int note, int frames)
{
    // Whole blocks are rendered, so the result can be longer than asked: 44100 frames take 173
    // blocks and give 44288 samples per channel.
    constexpr int kBlock = 256;
    // No note-off follows, so the key stays down for the whole render.
    instance.host.queueMidi(0x90, (uint8_t)note, 110, 0);
    Render render;
    for (int done = 0; done < frames; done += kBlock)
    {
        instance.host.processBlock(kBlock);
        render.left.insert(render.left.end(), instance.host.getOutput(0), instance.host.getOutput(0) + kBlock);
        render.right.insert(render.right.end(), instance.host.getOutput(1), instance.host.getOutput(1) + kBlock);
    }
    return render;
}

// Oscillator A's sawtooth alone, so the spectrum's strongest line is its fundamental.
void oscillatorAOnly(VanthorV& plugin)
{
    plugin.setParameter(112, 0.0f);
    plugin.setParameter(61, 0.0f);
    plugin.setParameter(17, 1.0f);
}

} // namespace

TEST(Van5Sound, SawtoothNotesPlayTheirPitchAtEveryRate)
{
    ScratchFolders folders;
    struct Case
    {
        int note;
        double hz;
    };
    // Equal temperament from 440 Hz at note 69: note 45 is 24 semitones lower, two octaves, which
    // gives 110 Hz.
    const Case cases[] = {{45, 110.0}, {57, 220.0}, {69, 440.0}, {81, 880.0}};
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "note " << c.note << " at " << rate << " Hz");
            // A new instance for each case keeps the sound of one note out of the next.
            HostedInstance instance;
            instance.host.setSampleRate(rate);
            oscillatorAOnly(instance.plugin());
            const Render render = holdNote(instance, c.note, (int)rate);
            // The first quarter of a second is dropped so that the note's onset does not blur the
            // peak.
            const std::vector<float> steady(render.left.begin() + (long)(rate / 4), render.left.end());
            const double expected = c.hz * kDefaultTuneFactor;
            // For note 69 the search runs from 220 to 660 Hz, short of the second harmonic at 880,
            // and expects about 439.70 Hz within 0.44 Hz.
            EXPECT_NEAR(audiotest::peakFrequency(steady, rate, c.hz / 2, c.hz * 1.5), expected, expected * 0.001);
        }
}

TEST(Van5Sound, HeldNoteIsAudibleCleanAndCentred)
{
    ScratchFolders folders;
    HostedInstance instance;
    const Render render = holdNote(instance, 60, 44100);
    EXPECT_GT(audiotest::rms(render.left), 0.05);
    EXPECT_TRUE(audiotest::scanSamples(render.left).clean());
    EXPECT_TRUE(audiotest::scanSamples(render.right).clean());
    // Centred means that both channels match sample for sample, with no tolerance.
    EXPECT_EQ(render.left, render.right);
}

TEST(Van5Sound, PolyModChangesTheSpectrum)
{
    ScratchFolders folders;
    auto spectrum = [](bool polyMod) {
        HostedInstance instance;
        VanthorV& plugin = instance.plugin();
        if (polyMod)
        {
            plugin.setParameter(56, 1.0f);
            plugin.setParameter(127, 1.0f);
        }
        const Render render = holdNote(instance, 57, 32768);
        // Both renders ask for 32768 frames, exactly 128 blocks, and keep the last 24576, so the
        // two spectra have equal length and the loop below can index them together.
        return audiotest::magnitudeSpectrum(std::vector<float>(render.left.begin() + 8192, render.left.end()));
    };
    const std::vector<double> plain = spectrum(false);
    const std::vector<double> modulated = spectrum(true);
    double difference = 0.0;
    double total = 0.0;
    for (size_t k = 0; k < plain.size(); ++k)
    {
        difference += std::fabs(plain[k] - modulated[k]);
        total += plain[k];
    }
    // The summed change is measured against the plain spectrum's own sum, so the limit of a fifth
    // does not depend on how the magnitudes are scaled.
    EXPECT_GT(difference, 0.2 * total);
}

TEST(Van5Sound, LowestOscillatorBSettingAt192kHzStaysFinite)
{
    ScratchFolders folders;
    HostedInstance instance;
    instance.host.setSampleRate(192000.0);
    VanthorV& plugin = instance.plugin();
    plugin.setParameter(114, 1.0f);
    plugin.setParameter(115, 0.0f);
    plugin.setParameter(4, 0.0f);
    plugin.setParameter(113, 1.0f);
    // As many frames as the sample rate make one second of sound, and both channels are scanned in
    // full, onset included.
    const Render render = holdNote(instance, 24, 192000);
    EXPECT_TRUE(audiotest::scanSamples(render.left).clean());
    EXPECT_TRUE(audiotest::scanSamples(render.right).clean());
}
