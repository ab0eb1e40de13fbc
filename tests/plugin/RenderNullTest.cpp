// Holds the engine's sound to its golden renders: each synthesis mode plays a phrase of random
// notes and parameter moves at 44.1 and 96 kHz, and the render must null against the stored one
// to -90 dB (RMS of the difference relative to the RMS of the stored render). Work on the
// engine's speed may change rounding, never the sound.
//
// When a change is meant to change the sound, regenerate the renders from the source folder with
//   export VANTHOR_TEST_SOURCE_DIR=$PWD
//   VANTHOR_WRITE_GOLDEN_RENDERS=1 build/tests/plugin/plugin_tests --gtest_filter='*RenderNull*'
// (stereo 32-bit floats, interleaved, little-endian, in tests/plugin/data).

#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

constexpr double kNullLimitDb = -90.0;

// A small generator of our own, so the phrase is the same with every standard library.
class PhraseRandom
{
public:
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
    float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }

private:
    uint32_t state = 0x9E3779B9u;
};

// Continuous parameters the phrase moves: oscillators, wave oscillators, filters, envelopes,
// loop envelopes, LFOs, mixers, effects, glide, wheel, bend and detune.
constexpr int kMovedParameters[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                    18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                                    36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53,
                                    54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 70, 90, 96, 97, 98, 99, 100,
                                    101, 102, 103, 104, 105, 131, 132, 133, 136};
// Switches the phrase flips: waveforms, sync, low frequency, modulation routes, chorus, delay.
constexpr int kSwitchedParameters[] = {108, 109, 110, 111, 112, 113, 114, 117, 118, 119,
                                       122, 124, 126, 127, 128, 129, 130, 135};
struct Choice
{
    int index;
    int count;
};
// Small-integer choices: loop-envelope modes and repeats, mix-envelope loop, LFO shapes, filter type.
constexpr Choice kChosenParameters[] = {{166, 7}, {167, 8}, {168, 7}, {169, 8}, {186, 7},
                                        {188, 5}, {189, 5}, {190, 4}};

// Host blocks of uneven sizes, as a host with automation slices them.
constexpr int kBlockSizes[] = {256, 37, 128, 511, 64, 3, 200, 256};

struct RenderCase
{
    const char* name;
    int mode;
    double rate;
    double seconds;
};

void PrintTo(const RenderCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<float> renderPhrase(const RenderCase& c)
{
    ScratchFolders folders;
    HostedInstance instance;
    instance.host.suspend();
    instance.host.setSampleRate(c.rate);
    instance.host.resume();
    VanthorV& plugin = instance.plugin();
    plugin.setParameter(156, static_cast<float>(c.mode));
    instance.host.dispatch(vst::effSetProgram, 0, 0);
    plugin.setParameter(192, 9.0f);

    PhraseRandom random;
    std::vector<int> held;
    std::vector<float> render;
    const size_t frames = static_cast<size_t>(c.rate * c.seconds);
    for (size_t block = 0; render.size() < 2 * frames; ++block)
    {
        if (random.below(3) == 0 || held.empty())
        {
            // The draws are taken one statement each, in the order the renders were made with, so
            // that the phrase does not depend on the order a compiler evaluates arguments in.
            const int note = 30 + random.below(60);
            const int offset = random.below(3);
            const int velocity = 20 + random.below(108);
            instance.host.queueMidi(0x90, static_cast<uint8_t>(note), static_cast<uint8_t>(velocity), offset);
            held.push_back(note);
        }
        if (random.below(4) == 0 && held.size() > 1)
        {
            const size_t which = static_cast<size_t>(random.below(static_cast<int>(held.size())));
            instance.host.queueMidi(0x80, static_cast<uint8_t>(held[which]), 0, 0);
            held.erase(held.begin() + static_cast<std::ptrdiff_t>(which));
        }
        switch (random.below(4))
        {
        case 0:
        case 1:
        {
            const float value = random.unit();
            plugin.setParameter(kMovedParameters[random.below(std::size(kMovedParameters))], value);
            break;
        }
        case 2:
            if (random.below(4) == 0)
            {
                const float value = static_cast<float>(random.below(2));
                plugin.setParameter(kSwitchedParameters[random.below(std::size(kSwitchedParameters))], value);
            }
            else
            {
                const Choice& choice = kChosenParameters[random.below(std::size(kChosenParameters))];
                plugin.setParameter(choice.index, static_cast<float>(random.below(choice.count)));
            }
            break;
        default:
            break;
        }

        const int size = kBlockSizes[block % std::size(kBlockSizes)];
        instance.host.processBlock(size);
        for (int f = 0; f < size && render.size() < 2 * frames; ++f)
        {
            render.push_back(instance.host.getOutput(0)[f]);
            render.push_back(instance.host.getOutput(1)[f]);
        }
    }
    return render;
}

std::filesystem::path goldenPath(const RenderCase& c)
{
    const char* source = std::getenv("VANTHOR_TEST_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : ".") / "tests" / "plugin" / "data"
           / (std::string("render-") + c.name + ".f32");
}

// Floats as stored on disk; the machines we build for are little-endian like the file.
std::vector<float> readGolden(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<float> samples;
    float value = 0.0f;
    while (in.read(reinterpret_cast<char*>(&value), sizeof value))
    {
        samples.push_back(value);
    }
    return samples;
}

void writeGolden(const std::filesystem::path& path, const std::vector<float>& samples)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * sizeof(float)));
}

double nullDepthDb(const std::vector<float>& render, const std::vector<float>& golden)
{
    double difference = 0.0;
    double reference = 0.0;
    for (size_t i = 0; i < golden.size(); ++i)
    {
        const double d = static_cast<double>(render[i]) - golden[i];
        difference += d * d;
        reference += static_cast<double>(golden[i]) * golden[i];
    }
    return difference == 0.0 ? -400.0 : 10.0 * std::log10(difference / reference);
}

class RenderNull : public ::testing::TestWithParam<RenderCase>
{
};

TEST_P(RenderNull, NullsAgainstItsGoldenRender)
{
    const RenderCase& c = GetParam();
    const std::vector<float> render = renderPhrase(c);
    ASSERT_TRUE(audiotest::scanSamples(render).clean());
    ASSERT_GT(audiotest::rms(render), 1.0e-3) << "the phrase must sound";

    const std::filesystem::path path = goldenPath(c);
    if (std::getenv("VANTHOR_WRITE_GOLDEN_RENDERS") != nullptr)
    {
        writeGolden(path, render);
        GTEST_SKIP() << "wrote " << path;
    }
    const std::vector<float> golden = readGolden(path);
    ASSERT_EQ(golden.size(), render.size()) << path;
    const double depth = nullDepthDb(render, golden);
    std::printf("%s nulls to %.1f dB\n", c.name, depth);
    EXPECT_LT(depth, kNullLimitDb);
}

INSTANTIATE_TEST_SUITE_P(EveryModeAndRate, RenderNull,
                         ::testing::Values(RenderCase {"van5-44k", 0, 44100.0, 0.8},
                                           RenderCase {"van5-96k", 0, 96000.0, 0.4},
                                           RenderCase {"vs-44k", 1, 44100.0, 0.8},
                                           RenderCase {"vs-96k", 1, 96000.0, 0.4},
                                           RenderCase {"hybrid-44k", 2, 44100.0, 0.8},
                                           RenderCase {"hybrid-96k", 2, 96000.0, 0.4}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 ch = ch == '-' ? '_' : ch;
                             return name;
                         });

} // namespace
