#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

// Renders whole blocks and keeps the left channel from the given block on.
std::vector<float> renderLeft(HostedInstance& instance, int blocks, int skipBlocks)
{
    std::vector<float> left;
    for (int block = 0; block < blocks; ++block)
    {
        instance.host.processBlock(kBlock);
        if (block < skipBlocks)
            continue;
        const float* samples = instance.host.getOutput(0);
        left.insert(left.end(), samples, samples + kBlock);
    }
    return left;
}

// An instance with the default program in the Van5 mode, applied as a host applies it on opening.
void openDefaultProgram(HostedInstance& instance)
{
    instance.plugin().setParameter(156, 0.0f);
    instance.host.dispatch(vst::effSetProgram, 0, 0);
}

} // namespace

TEST(PluginSound, DefaultProgramPlaysMiddleCAtItsPitch)
{
    ScratchFolders folders;
    HostedInstance instance;
    openDefaultProgram(instance);
    instance.host.queueMidi(0x90, 60, 100, 0);
    const std::vector<float> left = renderLeft(instance, 48, 8);

    EXPECT_TRUE(audiotest::scanSamples(left).clean());
    ASSERT_GT(audiotest::rms(left), 1.0e-3);
    // Middle C with the general tune at its centre, which lowers every pitch by a factor 0.99932.
    const double expected = 261.6256 * 0.99932;
    EXPECT_NEAR(audiotest::peakFrequency(left, kRate, 100.0, 1000.0), expected, expected * 0.01);
}

TEST(PluginSound, ReferenceToneSoundsWithoutNotes)
{
    ScratchFolders folders;
    HostedInstance instance;
    openDefaultProgram(instance);
    instance.plugin().setParameter(142, 1.0f);
    const std::vector<float> left = renderLeft(instance, 40, 8);

    EXPECT_TRUE(audiotest::scanSamples(left).clean());
    ASSERT_GT(audiotest::rms(left), 1.0e-3);
    EXPECT_NEAR(audiotest::peakFrequency(left, kRate, 100.0, 2000.0), 440.0, 440.0 * 0.01);

    instance.plugin().setParameter(142, 0.0f);
    const std::vector<float> silent = renderLeft(instance, 40, 20);
    EXPECT_LT(audiotest::rms(silent), 1.0e-5);
}
