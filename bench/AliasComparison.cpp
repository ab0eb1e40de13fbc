/*
 * Compares how strongly two plug-in libraries alias on one held high note at three sample rates.
 * For each rate our plug-in is played once per waveform and the peer once, each time in a new
 * instance, and the end of the left channel becomes one level in dB, the strongest audible alias
 * line over the fundamental. A positive level doubles as the failure signal: no instance, a
 * missing peer parameter or silence ends the run with status 1 before that rate's row is printed.
 */
#include "bench/AliasComparison.h"

#include "bench/PeerLibraries.h"
#include "tools/host/HostedPlugin.h"
#include "tests/support/AudioAnalysis.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace
{

constexpr int kNote = 102;
constexpr int kBlock = 256;
constexpr size_t kAnalysed = 131072;

struct Setting
{
    int index;
    float value;
};

// Our plug-in's parameters: Van5 mode, the effects, the detune and the filter's envelope and
// resonance off, the filter open; then what picks the waveform.
const std::vector<Setting> kOwnBase = {{156, 0.0f}, {130, 0.0f}, {135, 0.0f}, {136, 0.0f},
                                       {17, 1.0f},  {19, 0.0f},  {20, 0.0f},  {62, 0.0f}};
const std::pair<const char*, std::vector<Setting>> kOwnWaves[] = {
    {"saw", {{109, 1.0f}, {108, 0.0f}, {60, 1.0f}, {61, 0.0f}}},
    {"square", {{109, 0.0f}, {108, 1.0f}, {0, 0.5f}, {60, 1.0f}, {61, 0.0f}}},
    {"triangle", {{60, 0.0f}, {61, 1.0f}, {111, 0.0f}, {112, 0.0f}, {113, 1.0f}}},
};

// Sets a parameter of the peer by its name; false when it has none of that name.
bool setNamed(vsthost::HostedPlugin& host, const char* name, float value)
{
    // The peer's index for the name is not known in advance, so each parameter is asked for its
    // name; the first exact match is set.
    vst::AEffect* effect = host.getEffect();
    for (int i = 0; i < effect->numParams; ++i)
    {
        char text[256] = {};
        host.dispatch(vst::effGetParamName, i, 0, text);
        if (std::strcmp(text, name) == 0)
        {
            effect->setParameter(effect, i, value);
            return true;
        }
    }
    return false;
}

// Holds the note, lets it settle for half a second and returns the alias level in dB, or +1
// when the library plays nothing.
double measure(const vsthost::PluginLibrary& library, double rate, bool own, const std::vector<Setting>& settings)
{
    vsthost::HostedPlugin host;
    if (!host.instantiate(library.getEntry()))
        return 1.0;
    host.setSampleRate(rate);
    host.setBlockSize(kBlock);
    host.resume();
    vst::AEffect* effect = host.getEffect();
    if (own)
    {
        for (const Setting& s : kOwnBase)
            effect->setParameter(effect, s.index, s.value);
        for (const Setting& s : settings)
            effect->setParameter(effect, s.index, s.value);
    }
    else if (!setNamed(host, "osc_mix", 0.0f))
    {
        std::fprintf(stderr, "the peer has no parameter osc_mix\n");
        return 1.0;
    }

    host.queueMidi(0x90, kNote, 100, 0);
    std::vector<float> left;
    const size_t settle = (size_t)(rate / 2);
    // Whole blocks are rendered, so the total can overshoot: at 44.1 kHz the target is 22050 +
    // 131072 = 153122 frames, reached after 599 blocks with 153344. The analysis takes the last
    // 131072, which leaves at least half a second out.
    while (left.size() < settle + kAnalysed)
    {
        host.processBlock(kBlock);
        left.insert(left.end(), host.getOutput(0), host.getOutput(0) + kBlock);
    }
    host.close();
    const std::vector<float> steady(left.end() - (long)kAnalysed, left.end());
    if (audiotest::rms(steady) < 1e-4)
        return 1.0;

    // Equal temperament from A4 = 440 Hz: note 102 gives 440 * 2^(33/12), about 2960 Hz, so the
    // peak is sought between about 2664 and 3256 Hz.
    const double expected = 440.0 * std::pow(2.0, (kNote - 69) / 12.0);
    const double fundamentalHz = audiotest::peakFrequency(steady, rate, expected * 0.9, expected * 1.1);
    const std::vector<double> spectrum = audiotest::magnitudeSpectrum(steady);
    const double binHz = rate / (2.0 * (double)(spectrum.size() - 1));
    const double fundamental = audiotest::lineAmplitude(spectrum, binHz, fundamentalHz);
    const double alias = audiotest::strongestAudibleAlias(spectrum, binHz, fundamentalHz, rate);
    // An alias line at a thousandth of the fundamental's amplitude gives -60 dB.
    return 20.0 * std::log10(alias / fundamental);
}

} // namespace

int runAliasComparison(const std::string& peer, const std::string& plugin)
{
    PeerLibraries libraries;
    if (!libraries.load(peer, plugin))
        return 1;

    std::printf("Strongest audible alias line below the fundamental, note %d\n", kNote);
    std::printf("%7s %10s %10s %10s %10s\n", "rate", "saw", "square", "triangle", "peer saw");
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        std::vector<double> levels;
        for (const auto& [name, settings] : kOwnWaves)
            levels.push_back(measure(libraries.own, rate, true, settings));
        // The peer's level goes in last, because the row below prints the levels by position: saw,
        // square, triangle, peer saw.
        levels.push_back(measure(libraries.peer, rate, false, {}));
        for (double level : levels)
            if (level > 0.0)
            {
                std::fprintf(stderr, "a library played nothing at %.0f Hz\n", rate);
                return 1;
            }
        std::printf("%7.0f %7.1f dB %7.1f dB %7.1f dB %7.1f dB\n", rate, levels[0], levels[1], levels[2], levels[3]);
    }
    return 0;
}
