// Measures a rebuild of the sound map over a library of random sounds and one of alike sounds
// (each the default sound with one knob moved), at 1,500 and 4,000 presets: the sweep (every
// preset's sound read into a record of its own, the instance left as it is, and made a feature
// vector), the placement step (the layout from the features) and the background step (the picture
// drawn, and the cache and the picture written as one change), each step the median of the runs.
// Beside the picture's drawing the plain drawing it replaced runs on the same records, every
// preset over every pixel with the power computed, with the largest difference of a byte between
// the two pictures, and the factor between the two at the thread count the picture was drawn with;
// the same again for presets spread evenly over the map and for presets in tight clusters. Last,
// the wait of the host's thread when the builder, behind its progress window, is deleted 0.3 s into
// each step of a rebuild (halfway into a step that takes less than 0.6 s), as a close of the
// browser or the instance does, with the step the builder was in when the stop came.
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
#include "soundmap/MapBackgroundRenderer.h"
#include "soundmap/PresetMapBuilder.h"
#include "soundmap/PresetMapData.h"
#include "tests/soundmap/PlainMapPicture.h"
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

enum class Sounds
{
    random,
    alike,
};

const char* nameOf(Sounds sounds)
{
    return sounds == Sounds::random ? "random" : "alike";
}

// One bank in sub-banks of 100: random sounds, every parameter of the walk at a random value, or
// alike sounds, each the default sound with one parameter of the walk at a random value.
void writeLibrary(const std::filesystem::path& userData, int presets, Sounds sounds)
{
    ProductSettings settings("Vanthor-V2", "VANTHORV");
    std::mt19937 random(1);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    const std::filesystem::path bank = userData / "save" / "P0";
    writeText(bank / "NomPreset", nameOf(sounds));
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
        if (sounds == Sounds::random)
        {
            for (int index = 0; index < kWalkedParameters; ++index)
                record.storeParameter(index, value(random));
        }
        else
        {
            const int knob = static_cast<int>(random() % kWalkedParameters);
            record.storeParameter(knob, value(random));
        }
        std::unique_ptr<CCPFileIO> file(CCPFileIO::create(&settings));
        if (file->openAbsolute((folder / "Parametres").c_str(), "wb") == 0)
            PresetParameterFile::write(*file, nameOf(sounds), subBankName, name, nullptr, record);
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

double timed(const std::function<void()>& step)
{
    const Clock::time_point start = Clock::now();
    step();
    return millisecondsSince(start);
}

struct Drawing
{
    double plain = 0.0;
    double drawn = 0.0;
    int largestDifference = 0;
};

// The picture of the records, the plain way and the new one, each the median of the runs.
Drawing timeDrawing(const PresetMapData& data, int runs)
{
    Drawing drawing;
    std::vector<double> plain, drawn;
    juce::Image plainPicture, picture;
    for (int run = 0; run < runs; ++run)
    {
        plain.push_back(timed([&] { plainPicture = plainMapPicture(data.getRecords()); }));
        drawn.push_back(timed([&] { picture = data.renderBackground(); }));
    }
    drawing.plain = median(plain);
    drawing.drawn = median(drawn);
    drawing.largestDifference = comparePictures(plainPicture, picture).largest;
    return drawing;
}

struct StepTimes
{
    double placement = 0.0;
    double background = 0.0;
};

// The placement and the background step of the builder's run, each on its own.
StepTimes timeSteps(VanthorV& plugin, const PresetMapData::FeatureTable& features, PresetMapData& data)
{
    StepTimes times;
    times.placement = timed([&] {
        CMDSScalerEngine scaler;
        PresetMapData::Points points;
        scaler.computeLayout(points, features);
        data.storeCoordinates(plugin, points);
    });
    times.background = timed([&] { data.saveCacheAndBackground(plugin); });
    return times;
}

enum class Step
{
    sweep,
    placement,
    background,
};

const char* const kStepNames[] = {"sweep", "placement", "background", "done"};

struct Stop
{
    double waitMs = 0.0;
    // The step the builder was in when it was deleted.
    int step = 0;
};

// A rebuild behind its progress window, with the builder deleted 0.3 s into the step, or halfway
// into a step of the given length below 0.6 s: how long the deletion holds the host's thread.
Stop waitAfterAStop(VanthorV& plugin, Step step, double stepMs)
{
    auto builder = std::make_unique<PresetMapBuilder>(plugin);
    builder->launch([](bool) {});
    dispatchUntil([&] { return builder->getStep() >= static_cast<int>(step); });
    dispatchFor(std::min(kIntoTheStepMs, stepMs / 2.0));
    Stop stop;
    stop.step = builder->getStep();
    const Clock::time_point start = Clock::now();
    builder.reset();
    stop.waitMs = millisecondsSince(start);
    return stop;
}

// A wait and the step it stopped, as a cell of the table.
std::string cellOf(const Stop& stop)
{
    char cell[48];
    std::snprintf(cell, sizeof cell, "%.0f in %s", stop.waitMs, kStepNames[stop.step]);
    return cell;
}

// count records of every type in turn, spread evenly over the map, or in three clusters a few
// pixels wide.
PresetMapData placedRecords(int count, bool clustered)
{
    std::mt19937 random(2);
    std::uniform_real_distribution<float> place(0.0f, 1023.0f);
    std::normal_distribution<float> spread(0.0f, 3.0f);
    const std::pair<float, float> centres[] = {{250.0f, 300.0f}, {512.0f, 700.0f}, {800.0f, 350.0f}};
    PresetMapData data;
    for (int n = 0; n < count; ++n)
    {
        PresetMapRecord record;
        record.id = n;
        record.type = n % PresetMapRecord::kTypeCount;
        const auto [x, y] = centres[n % std::size(centres)];
        record.x = clustered ? x + spread(random) : place(random);
        record.y = clustered ? y + spread(random) : place(random);
        data.add(record);
    }
    return data;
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

    const int threads = MapBackgroundRenderer::defaultThreadCount();
    char factor[32];
    std::snprintf(factor, sizeof factor, "factor, %d thread%s", threads, threads == 1 ? "" : "s");
    std::printf("map rebuild, in ms, the median of %d runs; the picture drawn with %d threads; a stop's wait with "
                "the step it came in\n",
                runs, threads);
    std::printf("%8s %8s %7s %10s %14s %9s %17s %10s %11s %20s %20s %20s\n", "sounds", "presets", "sweep",
                "placement", "drawing: plain", "drawing", factor, "max diff", "background", "wait: sweep",
                "wait: placement", "wait: background");
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (const int presets : sizes)
        for (const Sounds sounds : {Sounds::random, Sounds::alike})
        {
            const std::filesystem::path scratch = makeScratchFolders(base, "vanthor-rebuildbench");
            writeLibrary(scratch / "userdata", presets, sounds);
            {
                vsthost::HostedPlugin host;
                if (!host.instantiate(inProcessEntry))
                {
                    std::fprintf(stderr, "the plug-in did not start\n");
                    return 1;
                }
                auto& plugin = *static_cast<VanthorV*>(vst::AudioEffect::fromAeffect(host.getEffect()));

                PresetMapData data;
                PresetMapData::FeatureTable features;
                const double sweep = timed([&] { data.collectFeatures(plugin, features); });

                std::vector<double> placements, backgrounds;
                for (int run = 0; run < runs; ++run)
                {
                    const StepTimes times = timeSteps(plugin, features, data);
                    placements.push_back(times.placement);
                    backgrounds.push_back(times.background);
                }
                const double placement = median(placements);
                const double background = median(backgrounds);
                const Drawing drawing = timeDrawing(data, runs);
                const std::string waits[] = {cellOf(waitAfterAStop(plugin, Step::sweep, sweep)),
                                             cellOf(waitAfterAStop(plugin, Step::placement, placement)),
                                             cellOf(waitAfterAStop(plugin, Step::background, background))};
                std::printf("%8s %8zu %7.0f %10.0f %14.0f %9.0f %17.1f %10d %11.0f %20s %20s %20s\n",
                            nameOf(sounds), data.getRecords().size(), sweep, placement, drawing.plain, drawing.drawn,
                            drawing.plain / drawing.drawn, drawing.largestDifference, background, waits[0].c_str(),
                            waits[1].c_str(), waits[2].c_str());
                std::fflush(stdout);
                host.close();
            }
            std::filesystem::remove_all(scratch);
        }

    std::printf("\nthe picture alone, in ms, the median of %d runs\n", runs);
    std::printf("%12s %8s %14s %9s %17s %10s\n", "places", "presets", "drawing: plain", "drawing", factor,
                "max diff");
    for (const int presets : sizes)
        for (const bool clustered : {false, true})
        {
            const Drawing drawing = timeDrawing(placedRecords(presets, clustered), runs);
            std::printf("%12s %8d %14.0f %9.0f %17.1f %10d\n", clustered ? "clusters" : "uniform", presets, drawing.plain,
                        drawing.drawn, drawing.plain / drawing.drawn, drawing.largestDifference);
            std::fflush(stdout);
        }
    XCloseDisplay(atoms);
    return 0;
}
