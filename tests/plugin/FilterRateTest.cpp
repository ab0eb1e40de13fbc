// The filters through the VST entry at 44.1, 48, 88.2, 96 and 192 kHz. Above 48 kHz a setting
// sounds as it does at 44.1 and 48 kHz: its level lies within 1 dB of theirs, its strongest line
// stays in the audible band, and nothing above 20 kHz is stronger than -40 dB re that line, or
// than at the lower rates, where a resonance at the top of the band lifts the oscillator's own
// partials just above 20 kHz.

#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

constexpr double kAudibleTop = 20000.0;

struct Setting
{
    const char* name;
    int mode;
    std::vector<std::pair<int, float>> parameters;
};

struct Sound
{
    double levelDb;
    double strongestHz;
    // The strongest line above 20 kHz, in dB re the strongest line.
    double ultrasonicDb;
};

// Middle C held from the start, the first half second left out.
Sound play(const Setting& setting, double rate)
{
    HostedInstance instance;
    instance.host.suspend();
    instance.host.setSampleRate(rate);
    instance.host.resume();
    VanthorV& plugin = instance.plugin();
    plugin.setParameter(156, static_cast<float>(setting.mode));
    instance.host.dispatch(vst::effSetProgram, 0, 0);
    for (const auto& [index, value] : setting.parameters)
    {
        plugin.setParameter(index, value);
    }

    constexpr int kBlock = 512;
    const size_t skipped = static_cast<size_t>(rate / 2);
    const size_t frames = static_cast<size_t>(rate * 1.5);
    std::vector<float> left;
    instance.host.queueMidi(0x90, 60, 100, 0);
    while (left.size() < frames)
    {
        instance.host.processBlock(kBlock);
        left.insert(left.end(), instance.host.getOutput(0), instance.host.getOutput(0) + kBlock);
    }
    left.erase(left.begin(), left.begin() + static_cast<long>(skipped));
    EXPECT_TRUE(audiotest::scanSamples(left).clean());

    const std::vector<double> magnitude = audiotest::magnitudeSpectrum(left);
    const double binHz = rate / (2.0 * static_cast<double>(magnitude.size() - 1));
    const size_t firstUltrasonic = static_cast<size_t>(std::ceil(kAudibleTop / binHz));
    const auto strongestFrom = [&](size_t first)
    { return static_cast<size_t>(std::max_element(magnitude.begin() + static_cast<long>(first), magnitude.end()) - magnitude.begin()); };
    const size_t strongest = strongestFrom(1);
    const size_t ultrasonic = strongestFrom(firstUltrasonic);
    const double strongestLine = audiotest::lineAmplitude(magnitude, binHz, static_cast<double>(strongest) * binHz);
    const double ultrasonicLine = audiotest::lineAmplitude(magnitude, binHz, static_cast<double>(ultrasonic) * binHz);
    return {20.0 * std::log10(audiotest::rms(left)), static_cast<double>(strongest) * binHz,
            20.0 * std::log10(ultrasonicLine / strongestLine)};
}

} // namespace

TEST(FilterRate, SettingsSoundAboveFortyEightKilohertzAsAtTheBaseRates)
{
    ScratchFolders folders;
    // Parameters: 17 and 19 the Van5 filter's cutoff and resonance, 22 and 23 the VS filter's, 59
    // the VS filter envelope's amount, which otherwise opens the VS filter to its cap.
    const Setting settings[] = {
        {"VS, cutoff 1.0, resonance 0.7", 1, {{22, 1.0f}, {23, 0.7f}}},
        {"VS, cutoff 0.8, resonance 1.0", 1, {{22, 0.8f}, {23, 1.0f}}},
        {"VS, open at resonance 0.3", 1, {{22, 1.0f}, {23, 0.3f}}},
        {"VS, self-oscillating at 3.5 kHz", 1, {{59, 0.0f}, {22, 0.5f}, {23, 1.0f}}},
        {"VS, near self-oscillation at 8 kHz", 1, {{59, 0.0f}, {22, 0.6f}, {23, 0.7f}}},
        {"Van5, cutoff 1.0, resonance 0.7", 0, {{17, 1.0f}, {19, 0.7f}}},
        {"Hybrid, VS filter into the Van5 filter", 2, {{165, 1.0f}, {22, 1.0f}, {23, 1.0f}, {17, 1.0f}, {19, 0.7f}}},
    };
    for (const Setting& setting : settings)
    {
        const Sound at44 = play(setting, 44100.0);
        const Sound at48 = play(setting, 48000.0);
        const double quietest = std::min(at44.levelDb, at48.levelDb);
        const double loudest = std::max(at44.levelDb, at48.levelDb);
        const double ultrasonicLimit = std::max({-40.0, at44.ultrasonicDb, at48.ultrasonicDb});
        for (double rate : {88200.0, 96000.0, 192000.0})
        {
            SCOPED_TRACE(testing::Message() << setting.name << " at " << rate << " Hz; 44.1 kHz: " << at44.levelDb
                                            << " dB, line above 20 kHz " << at44.ultrasonicDb << " dB; 48 kHz: "
                                            << at48.levelDb << " dB, " << at48.ultrasonicDb << " dB");
            const Sound sound = play(setting, rate);
            EXPECT_GE(sound.levelDb, quietest - 1.0);
            EXPECT_LE(sound.levelDb, loudest + 1.0);
            EXPECT_LT(sound.strongestHz, kAudibleTop);
            EXPECT_LE(sound.ultrasonicDb, ultrasonicLimit);
        }
    }
}
