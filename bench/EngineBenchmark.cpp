// Measures what rendering costs: the real-time factor (CPU time over audio time, median of
// several runs) and the 99th percentile of one host block's render time as a share of the
// block's deadline, per synthesis mode, voice count, sample rate and host block pattern.
//
//   vanthor-bench                       the engine table, through the plug-in object in-process
//   vanthor-bench --quick               fewer cases and shorter runs
//   vanthor-bench [--quick] [--mode Van5|VS|Hybrid]
//                                       the table of one synthesis mode only
//   vanthor-bench [--quick] [--mode M] --libraries A.so [B.so]
//                                       the table through the libraries' VST entries, their runs
//                                       alternating, with B's factor over A's (a build before a
//                                       change beside the one after it)
//   vanthor-bench --peer PEER.so PLUGIN.so [OTHER.so]
//                                       the libraries loaded through their VST entry, the same
//                                       32-voice phrase at 44.1 kHz in 256-frame blocks, and the
//                                       CPU ratio of each plug-in over the peer
//   vanthor-bench --alias PEER.so PLUGIN.so
//                                       both libraries loaded through their VST entry, the
//                                       strongest audible alias line of a held high note
//   vanthor-bench --program-change [PLUGIN.so]
//                                       the block that carries a MIDI program change beside an
//                                       ordinary block, at each process level a host may answer

#include "bench/AliasComparison.h"
#include "bench/PeerLibraries.h"
#include "bench/ProgramChangeBenchmark.h"
#include "plugin/VanthorV.h"
#include "tools/host/HostedPlugin.h"
#include "tools/host/PluginLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile99(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, (size_t)((double)values.size() * 0.99))];
}

vst::AEffect* inProcessEntry(vst::HostCallback audioMaster)
{
    vst::AudioEffect* effect = createEffectInstance(audioMaster);
    return effect != nullptr ? effect->getAeffect() : nullptr;
}

struct BlockPattern
{
    const char* name;
    std::vector<int> sizes;
};

struct Result
{
    double realTimeFactor = 0.0;
    double p99Share = 0.0;
    double rms = 0.0;
    int sounding = 0;
    bool finite = true;
};

// Holds the given notes and renders `seconds` of audio; the CPU time of each host block is
// measured on this thread.
// `countSounding`, when given, tells how many voices sound once the attacks have settled.
Result renderRun(vsthost::HostedPlugin& host, double rate, const BlockPattern& pattern, int notes, double seconds,
                 const std::function<int()>& countSounding = {})
{
    for (int n = 0; n < notes; ++n)
        host.queueMidi(0x90, (uint8_t)(30 + n * 2), 100, 0);
    // Let attacks settle before timing.
    for (int i = 0; i < 40; ++i)
        host.processBlock(pattern.sizes[(size_t)i % pattern.sizes.size()]);

    Result result;
    if (countSounding)
        result.sounding = countSounding();
    std::vector<double> shares;
    const long totalFrames = (long)(rate * seconds);
    long rendered = 0;
    double cpu = 0.0;
    double energy = 0.0;
    for (size_t i = 0; rendered < totalFrames; ++i)
    {
        const int frames = pattern.sizes[i % pattern.sizes.size()];
        const double start = threadCpuSeconds();
        host.processBlock(frames);
        const double spent = threadCpuSeconds() - start;
        cpu += spent;
        shares.push_back(spent / ((double)frames / rate));
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < frames; ++f)
            {
                const float sample = host.getOutput(c)[f];
                result.finite = result.finite && std::isfinite(sample);
                energy += (double)sample * sample;
            }
        rendered += frames;
    }
    result.realTimeFactor = cpu / ((double)rendered / rate);
    result.p99Share = percentile99(shares);
    result.rms = std::sqrt(energy / (2.0 * (double)rendered));
    for (int n = 0; n < notes; ++n)
        host.queueMidi(0x80, (uint8_t)(30 + n * 2), 0, 0);
    host.processBlock(pattern.sizes[0]);
    return result;
}

int soundingVoices(VanthorV& plugin)
{
    int count = 0;
    for (const CSynthVoice& voice : plugin.getEngine().voiceEngine.voices)
        count += voice.active != 0 ? 1 : 0;
    return count;
}

// What the table measures: our plug-in linked in, or plug-in libraries loaded through their VST
// entry (a build before a change and one after it, side by side in one run).
struct Subject
{
    std::string label;
    vst::EntryProc entry;
    bool inProcess;
};

const char* const kModeNames[] = {"Van5", "VS", "Hybrid"};

// `onlyMode` is a mode's index, or -1 for every mode.
int runEngineTable(bool quick, const std::vector<Subject>& subjects, int onlyMode)
{
    const int voiceCounts[] = {0, 1, 8, 32};
    const double rates[] = {44100.0, 48000.0, 96000.0};
    const std::vector<BlockPattern> patterns = {
        {"64", {64}}, {"256", {256}}, {"irregular", {37, 256, 1, 128, 511, 64, 3, 200}}};
    const int runs = quick ? 3 : 5;
    const double seconds = quick ? 1.0 : 2.0;

    for (size_t s = 0; s < subjects.size(); ++s)
        std::printf("[%zu] %s\n", s, subjects[s].label.c_str());
    std::printf("%-7s %6s %7s %-10s", "mode", "voices", "rate", "blocks");
    for (size_t s = 0; s < subjects.size(); ++s)
        std::printf(" %7s[%zu] %6s[%zu]", "RT", s, "p99", s);
    std::printf("%s\n", subjects.size() == 2 ? "   [1]/[0]" : "");
    int failures = 0;
    for (int mode = 0; mode < 3; ++mode)
        for (double rate : rates)
            for (const BlockPattern& pattern : patterns)
                for (int voices : voiceCounts)
                {
                    if ((quick && (rate != 44100.0 || (voices != 0 && voices != 32)))
                        || (onlyMode >= 0 && mode != onlyMode))
                        continue;
                    std::vector<std::vector<double>> factors(subjects.size());
                    std::vector<std::vector<double>> shares(subjects.size());
                    const char* refusal = nullptr;
                    Result last;
                    // The subjects take turns run by run, so a machine whose speed drifts slows
                    // them alike.
                    for (int run = 0; run < runs && refusal == nullptr; ++run)
                        for (size_t s = 0; s < subjects.size() && refusal == nullptr; ++s)
                        {
                            vsthost::HostedPlugin host;
                            if (!host.instantiate(subjects[s].entry))
                                return 1;
                            host.setSampleRate(rate);
                            host.setBlockSize(512);
                            host.resume();
                            vst::AEffect* effect = host.getEffect();
                            effect->setParameter(effect, 156, (float)mode);
                            effect->setParameter(effect, 192, 9.0f);
                            std::function<int()> countSounding;
                            if (subjects[s].inProcess)
                                countSounding = [effect] {
                                    return soundingVoices(*static_cast<VanthorV*>(vst::AudioEffect::fromAeffect(effect)));
                                };
                            last = renderRun(host, rate, pattern, voices, seconds, countSounding);
                            factors[s].push_back(last.realTimeFactor);
                            shares[s].push_back(last.p99Share);
                            host.close();
                            if (!last.finite)
                                refusal = "non-finite output";
                            else if (voices > 0 && last.rms < 1e-4)
                                refusal = "silent render";
                            else if (voices > 0 && countSounding && last.sounding < voices)
                                refusal = "fewer voices sounding than asked";
                        }
                    if (refusal != nullptr)
                    {
                        std::printf("%-7s %6d %7.0f %-10s refused: %s (sounding %d, rms %.5f)\n", kModeNames[mode],
                                    voices, rate, pattern.name, refusal, last.sounding, last.rms);
                        ++failures;
                        continue;
                    }
                    std::printf("%-7s %6d %7.0f %-10s", kModeNames[mode], voices, rate, pattern.name);
                    for (size_t s = 0; s < subjects.size(); ++s)
                        std::printf(" %10.4f %8.1f%%", median(factors[s]), 100.0 * median(shares[s]));
                    if (subjects.size() == 2)
                        std::printf(" %9.3f", median(factors[1]) / median(factors[0]));
                    std::printf("\n");
                    std::fflush(stdout);
                }
    return failures == 0 ? 0 : 2;
}

// Renders the 32-voice phrase once through a library's VST entry; returns the real-time factor,
// or a negative value for a refused run.
// `ownPlugin` raises our plug-in's voice count to 32 (it starts with one voice).
double libraryRunFactor(const vsthost::PluginLibrary& library, const std::string& label, bool ownPlugin)
{
    vsthost::HostedPlugin host;
    if (!host.instantiate(library.getEntry()))
    {
        std::fprintf(stderr, "%s: no instance\n", label.c_str());
        return -1.0;
    }
    host.setSampleRate(44100.0);
    host.setBlockSize(256);
    host.resume();
    if (ownPlugin)
        host.getEffect()->setParameter(host.getEffect(), 192, 9.0f);
    const Result result = renderRun(host, 44100.0, {"256", {256}}, 32, 3.0);
    host.close();
    if (!result.finite || result.rms < 1e-4)
    {
        std::fprintf(stderr, "%s: refused (%s)\n", label.c_str(), result.finite ? "silent" : "non-finite");
        return -1.0;
    }
    return result.realTimeFactor;
}

// The runs of the libraries alternate, so that a machine whose speed drifts during the
// comparison slows all alike. A second plug-in library (a build before a change) is measured
// beside the first when given.
int runPeerComparison(const std::string& peer, const std::string& plugin, const std::string& other)
{
    PeerLibraries libraries;
    if (!libraries.load(peer, plugin))
        return 1;
    vsthost::PluginLibrary otherLibrary;
    if (!other.empty() && !otherLibrary.load(other))
    {
        std::fprintf(stderr, "%s: %s\n", other.c_str(), otherLibrary.getError().c_str());
        return 1;
    }
    std::vector<double> peerFactors;
    std::vector<double> ownFactors;
    std::vector<double> otherFactors;
    for (int run = 0; run < 7; ++run)
    {
        peerFactors.push_back(libraryRunFactor(libraries.peer, "peer", false));
        ownFactors.push_back(libraryRunFactor(libraries.own, "plug-in", true));
        if (!other.empty())
            otherFactors.push_back(libraryRunFactor(otherLibrary, "other plug-in", true));
        if (peerFactors.back() <= 0.0 || ownFactors.back() <= 0.0 || (!other.empty() && otherFactors.back() <= 0.0))
            return 1;
    }
    const double peerFactor = median(peerFactors);
    std::printf("32 voices, 44.1 kHz, 256-frame blocks\n");
    std::printf("  %-40s RT factor %.4f\n", peer.c_str(), peerFactor);
    std::printf("  %-40s RT factor %.4f, ratio to the peer %.3f\n", plugin.c_str(), median(ownFactors),
                median(ownFactors) / peerFactor);
    if (!other.empty())
        std::printf("  %-40s RT factor %.4f, ratio to the peer %.3f\n", other.c_str(), median(otherFactors),
                    median(otherFactors) / peerFactor);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The benchmark must not touch the user's own library and preferences.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "vanthor-bench";
    std::filesystem::create_directories(scratch);
    setenv("VANTHOR_USER_DATA", (scratch / "userdata").c_str(), 1);
    setenv("TEMP", (scratch / "temp").c_str(), 1);

    if (argc >= 4 && std::strcmp(argv[1], "--peer") == 0)
        return runPeerComparison(argv[2], argv[3], argc >= 5 ? argv[4] : "");
    if (argc >= 4 && std::strcmp(argv[1], "--alias") == 0)
        return runAliasComparison(argv[2], argv[3]);
    if (argc >= 2 && std::strcmp(argv[1], "--program-change") == 0)
    {
        vsthost::PluginLibrary library;
        if (argc >= 3 && !library.load(argv[2]))
        {
            std::fprintf(stderr, "%s: %s\n", argv[2], library.getError().c_str());
            return 1;
        }
        // A library of its own, which the run writes and removes.
        const std::filesystem::path userData = scratch / ("program-change-" + std::to_string(getpid()));
        setenv("VANTHOR_USER_DATA", userData.c_str(), 1);
        const int result = runProgramChangeBenchmark(argc >= 3 ? library.getEntry() : inProcessEntry, userData);
        std::filesystem::remove_all(userData);
        return result;
    }
    int next = 1;
    const bool quick = argc > next && std::strcmp(argv[next], "--quick") == 0;
    next += quick ? 1 : 0;
    int onlyMode = -1;
    if (argc > next + 1 && std::strcmp(argv[next], "--mode") == 0)
    {
        for (int mode = 0; mode < 3; ++mode)
            onlyMode = std::strcmp(argv[next + 1], kModeNames[mode]) == 0 ? mode : onlyMode;
        if (onlyMode < 0)
        {
            std::fprintf(stderr, "unknown mode %s (Van5, VS or Hybrid)\n", argv[next + 1]);
            return 1;
        }
        next += 2;
    }
    if (argc > next + 1 && std::strcmp(argv[next], "--libraries") == 0)
    {
        std::vector<std::unique_ptr<vsthost::PluginLibrary>> libraries;
        std::vector<Subject> subjects;
        for (int i = next + 1; i < argc && i < next + 3; ++i)
        {
            libraries.push_back(std::make_unique<vsthost::PluginLibrary>());
            if (!libraries.back()->load(argv[i]))
            {
                std::fprintf(stderr, "%s: %s\n", argv[i], libraries.back()->getError().c_str());
                return 1;
            }
            subjects.push_back({argv[i], libraries.back()->getEntry(), false});
        }
        return runEngineTable(quick, subjects, onlyMode);
    }
    return runEngineTable(quick, {{"linked in", inProcessEntry, true}}, onlyMode);
}
