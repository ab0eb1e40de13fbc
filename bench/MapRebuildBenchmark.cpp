// Measures a rebuild of the sound map over a library of random sounds, at 1,500 and 4,000
// presets: the sweep (every preset loaded and made a feature vector), the placement step (the
// layout from the features, and the cache written) and the background step (the picture drawn
// and written), each step the median of the runs; then the wait of the host's thread when the
// builder, behind its progress window, is deleted 0.3 s into each step of a rebuild (halfway into
// a step that takes less than 0.6 s), as a close of the browser or the instance does.
//
//   vanthor-rebuildbench [--runs N] [--presets N ...]   needs a display; run it under xvfb-run

#include "bench/LibraryBenchSupport.h"
#include "platform/vstgui/MessagePump.h"
#include "plugin/VanthorV.h"
#include "presets/CCPFileIO.h"
#include "presets/PresetParameterFile.h"
#include "presets/ProductSettings.h"
#include "presets/ProgramRecord.h"
#include "soundmap/CMDSScalerEngine.h"
#include "soundmap/PresetMapBuilder.h"
#include "soundmap/PresetMapData.h"
#include "tools/editorhost/WindowManagerAtoms.h"
#include "tools/host/HostedPlugin.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>

using namespace librarybench;

namespace
{

constexpr int kPresetsPerSubBank = 100;
constexpr int kWalkedParameters = 205;
constexpr double kIntoTheStepMs = 300.0;
// Sub-banks named after the instrument types, so that the presets take every type in turn.
constexpr const char* kSubBankNames[] = {"Other", "Pads",       "Bass",     "Leads",   "Effects", "Synth",
                                         "Brass", "Percussion", "Arpeggio", "Strings", "Guitar",  "Keyboards"};

// One bank of random sounds, every parameter of the walk at a random value, in sub-banks of 100.
void writeRandomLibrary(const std::filesystem::path& userData, int presets)
{
    ProductSettings settings("Vanthor-V2", "VANTHORV");
    std::mt19937 random(1);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    const std::filesystem::path bank = userData / "save" / "P0";
    writeText(bank / "NomPreset", "Random");
    for (int n = 0; n < presets; ++n)
    {
        const int subBank = n / kPresetsPerSubBank;
        const std::string subBankName = kSubBankNames[subBank % std::size(kSubBankNames)];
        const std::filesystem::path subBankFolder = bank / ("B" + std::to_string(subBank));
        if (n % kPresetsPerSubBank == 0)
            writeText(subBankFolder / "NomBanque", subBankName);
        const std::filesystem::path folder = subBankFolder / ("I" + std::to_string(n % kPresetsPerSubBank));
        const std::string name = "Sound" + std::to_string(n);
        writeText(folder / "NomInstrument", name);
        ProgramRecord record {};
        resetProgramRecord(record);
        for (int index = 0; index < kWalkedParameters; ++index)
            record.storeParameter(index, value(random));
        std::unique_ptr<CCPFileIO> file(CCPFileIO::create(&settings));
        if (file->openAbsolute((folder / "Parametres").c_str(), "wb") == 0)
            PresetParameterFile::write(*file, "Random", subBankName, name, nullptr, record);
    }
}

// JUCE's messages and window events, as the host's idle runs them, until done holds.
void dispatchUntil(const std::function<bool()>& done)
{
    while (!done())
    {
        MessagePump::run();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void dispatchFor(double milliseconds)
{
    const Clock::time_point start = Clock::now();
    dispatchUntil([&] { return millisecondsSince(start) >= milliseconds; });
}

struct StepTimes
{
    double placement = 0.0;
    double background = 0.0;
};

// The placement and the background step of the builder's run, each on its own.
StepTimes timeSteps(VanthorV& plugin, const PresetMapData::FeatureTable& features, const PresetMapData& swept)
{
    StepTimes times;
    PresetMapData data = swept;
    Clock::time_point start = Clock::now();
    CMDSScalerEngine scaler;
    PresetMapData::Points points;
    scaler.computeLayout(points, features);
    data.setCoordinates(plugin, points);
    times.placement = millisecondsSince(start);

    start = Clock::now();
    data.saveBackgroundPng(plugin);
    times.background = millisecondsSince(start);
    return times;
}

enum class Step
{
    sweep,
    placement,
    background,
};

// A rebuild behind its progress window, with the builder deleted 0.3 s into the step, or halfway
// into a step of the given length below 0.6 s: how long the deletion holds the host's thread.
double waitAfterAStop(VanthorV& plugin, Step step, double stepMs)
{
    const std::filesystem::path cache = std::filesystem::path(std::getenv("VANTHOR_USER_DATA")) / "save" / "presetCache.dat";
    const std::filesystem::path picture = plugin.getMapBackgroundPath(true);
    std::filesystem::remove(cache);
    std::filesystem::remove(picture);

    auto builder = std::make_unique<PresetMapBuilder>(plugin);
    bool swept = false;
    builder->launch([](bool) {});
    dispatchUntil([&] {
        const bool sweeping = plugin.getProcessLock()->load() > 0;
        swept = swept || sweeping;
        switch (step)
        {
        case Step::sweep:
            return sweeping;
        case Step::placement:
            return swept && !sweeping && !std::filesystem::exists(cache);
        case Step::background:
            return std::filesystem::exists(cache) && !std::filesystem::exists(picture);
        }
        return false;
    });
    dispatchFor(std::min(kIntoTheStepMs, stepMs / 2.0));
    const Clock::time_point start = Clock::now();
    builder.reset();
    return millisecondsSince(start);
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 3;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--presets") == 0 && i + 1 < argc)
            sizes.push_back(std::atoi(argv[++i]));
    }
    if (sizes.empty())
        sizes = {1500, 4000};

    // A display without a window manager lacks the atoms JUCE reads when a window appears; they
    // live as long as this connection stays open.
    Display* atoms = XOpenDisplay(nullptr);
    if (atoms == nullptr)
    {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    makeWindowManagerAtoms(atoms);

    std::printf("map rebuild, random sounds; step times the median of %d runs, waits after a stop 0.3 s into "
                "the step\n",
                runs);
    std::printf("%8s %12s %16s %17s %12s %16s %17s\n", "presets", "sweep (ms)", "placement (ms)", "background (ms)",
                "wait: sweep", "wait: placement", "wait: background");
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (const int presets : sizes)
    {
        const std::filesystem::path scratch = makeScratchFolders(base, "vanthor-rebuildbench");
        writeRandomLibrary(scratch / "userdata", presets);
        {
            vsthost::HostedPlugin host;
            if (!host.instantiate(inProcessEntry))
            {
                std::fprintf(stderr, "the plug-in did not start\n");
                return 1;
            }
            auto& plugin = *static_cast<VanthorV*>(vst::AudioEffect::fromAeffect(host.getEffect()));

            PresetMapData swept;
            PresetMapData::FeatureTable features;
            const Clock::time_point start = Clock::now();
            swept.collectFeatures(plugin, features);
            const double sweep = millisecondsSince(start);

            std::vector<double> placements, backgrounds;
            for (int run = 0; run < runs; ++run)
            {
                const StepTimes times = timeSteps(plugin, features, swept);
                placements.push_back(times.placement);
                backgrounds.push_back(times.background);
            }
            const double placement = median(placements);
            const double background = median(backgrounds);
            const double waits[] = {waitAfterAStop(plugin, Step::sweep, sweep),
                                    waitAfterAStop(plugin, Step::placement, placement),
                                    waitAfterAStop(plugin, Step::background, background)};
            std::printf("%8zu %12.0f %16.0f %17.0f %12.0f %16.0f %17.0f\n", swept.getRecords().size(), sweep,
                        placement, background, waits[0], waits[1], waits[2]);
            std::fflush(stdout);
            host.close();
        }
        std::filesystem::remove_all(scratch);
    }
    XCloseDisplay(atoms);
    return 0;
}
