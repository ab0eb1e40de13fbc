// Measures the editor as a host drives it: the time from effEditOpen to the first complete frame
// (the toolbar and the mode's layout painted), and the cost of one idle that redraws the whole
// panel tree, in each synth mode. The clock the editor reads is moved on before every idle, so
// the 34 ms between redraw passes does not count as work; a host sees the first frame up to
// 34 ms later than measured here. Before the timings it prints the process's resident memory
// with the plug-in alone, with the editor open, after each kind of mode transition and after
// the editor has closed.
//
// Then the editor as an independent host sees it, beside the peer's (EditorHostFigures): the
// first open in a fresh process, the cost of an idle editor in CPU and redrawn pixels, and the
// pixels a knob drag redraws.
//
//   vanthor-editorbench     needs a display; run it under xvfb-run on a machine without one
//       [--peer PEER.so]    the peer's library (Debian's amsynth when it is installed; "" for none)
//       [--runs N]          runs of each host figure (7)

#include "bench/EditorHostFigures.h"
#include "bench/ResidentMemory.h"
#include "gui/editor/VanthorEditor.h"
#include "gui/editor/VanthorPanel.h"
#include "gui/framework/AFrame.h"
#include "gui/framework/APanel.h"
#include "platform/os/Clock.h"
#include "plugin/VanthorV.h"
#include "tools/editorhost/WindowManagerAtoms.h"
#include "tools/host/HostedPlugin.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <X11/Xlib.h>

namespace
{

constexpr int kSynthMode = 156;
constexpr const char* kPeerPath = "/usr/lib/vst/amsynth_vst.so";
constexpr int kHostFigureRuns = 7;
// A little more than the editor's 34 ms between redraw passes.
constexpr int64_t kIdleStepMs = 40;

std::atomic<int64_t> clockShift {0};

int64_t shiftedClock()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + clockShift.load();
}

vst::AEffect* inProcessEntry(vst::HostCallback audioMaster)
{
    vst::AudioEffect* effect = createEffectInstance(audioMaster);
    return effect != nullptr ? effect->getAeffect() : nullptr;
}

// One plug-in instance with its editor, in a scratch user data folder.
class EditorFixture
{
public:
    EditorFixture()
    {
        root = juce::File::createTempFile("vanthor-editorbench");
        root.createDirectory();
        setenv("VANTHOR_USER_DATA", root.getChildFile("data").getFullPathName().toRawUTF8(), 1);
        setenv("TEMP", root.getChildFile("temp").getFullPathName().toRawUTF8(), 1);
        os::setClockSource(&shiftedClock);
        host.instantiate(inProcessEntry);
        host.open();
    }

    ~EditorFixture()
    {
        host.close();
        os::setClockSource(nullptr);
        root.deleteRecursively();
    }

    VanthorV& plugin() { return *static_cast<VanthorV*>(vst::AudioEffect::fromAeffect(host.getEffect())); }
    VanthorEditor& editor() { return *dynamic_cast<VanthorEditor*>(plugin().getVanthorEditor()); }

    void idle()
    {
        clockShift += kIdleStepMs;
        host.dispatch(vst::effEditIdle);
        if (sampling)
            peak = std::max(peak, residentMegabytes());
    }

    // The highest resident memory an idle left since the last call.
    double takePeak()
    {
        const double highest = peak;
        peak = 0.0;
        return highest;
    }

    bool sampling = false;

    // Opens the editor and idles until the mode's layout has been painted into the window.
    void openToFirstFrame(int mode)
    {
        host.dispatch(vst::effEditOpen, 0, 0, nullptr);
        VanthorPanel* panel = editor().getPanel();
        do
            idle();
        while (panel->getMode() != mode || !panel->isDrawn());
    }

    // Idles until the panel shows the mode settled, then for the given time more.
    void settleIn(int mode, int64_t thenMs)
    {
        VanthorPanel* panel = editor().getPanel();
        while (panel->getMode() != mode || panel->isAnimating())
            idle();
        for (int64_t t = 0; t < thenMs; t += kIdleStepMs)
            idle();
    }

    vsthost::HostedPlugin host;

private:
    juce::File root;
    double peak = 0.0;
};

std::unique_ptr<EditorFixture> bench;

// The editor opened in the Van5 layout, taken through every kind of mode change, and closed;
// after each step the editor idles on for a few seconds, as it would in a host. Each line gives
// the resident memory then, and the highest it reached during the step, both also above the
// plug-in alone.
void reportResidentMemory()
{
    constexpr int64_t kSettleMs = 5000;
    const char* names[] = {"Van5", "VS", "Hybrid"};
    const double alone = residentMegabytes();
    const auto print = [alone](const std::string& step, double highest) {
        const double resident = residentMegabytes();
        std::printf("  %-22s %7.1f (%+5.1f)   %7.1f (%+5.1f)\n", step.c_str(), resident, resident - alone, highest,
                    highest - alone);
    };
    std::printf("resident memory, MB (above the plug-in alone)\n");
    std::printf("  %-22s %7.1f\n", "plug-in alone", alone);
    std::printf("  %-22s %17s   %17s\n", "", "after", "highest during");
    bench->sampling = true;
    bench->plugin().setParameter(kSynthMode, 0.0f);
    bench->openToFirstFrame(0);
    bench->settleIn(0, kSettleMs);
    print("editor open (Van5)", bench->takePeak());
    int from = 0;
    for (int to : {1, 2, 0, 2, 1, 0})
    {
        bench->plugin().setParameter(kSynthMode, (float)to);
        bench->settleIn(to, kSettleMs);
        print(std::string(names[from]) + " -> " + names[to], bench->takePeak());
        from = to;
    }
    bench->host.dispatch(vst::effEditClose);
    for (int64_t t = 0; t < kSettleMs; t += kIdleStepMs)
        bench->idle();
    print("editor closed", bench->takePeak());
    bench->sampling = false;
    std::fflush(stdout);
}

void openToFirstFrame(benchmark::State& state)
{
    const int mode = (int)state.range(0);
    bench->plugin().setParameter(kSynthMode, (float)mode);
    for (auto _ : state)
    {
        bench->openToFirstFrame(mode);
        state.PauseTiming();
        bench->host.dispatch(vst::effEditClose);
        state.ResumeTiming();
    }
}

void idleWithFullRedraw(benchmark::State& state)
{
    const int mode = (int)state.range(0);
    bench->plugin().setParameter(kSynthMode, (float)mode);
    bench->openToFirstFrame(mode);
    APanel* root = bench->editor().getAFrame()->getRoot();
    for (auto _ : state)
    {
        root->invalidate();
        bench->idle();
    }
    bench->host.dispatch(vst::effEditClose);
}

} // namespace

BENCHMARK(openToFirstFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(idleWithFullRedraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (const int status = EditorHostFigures::runChild(argc, argv); status >= 0)
        return status;
    std::string peerPath = std::filesystem::exists(kPeerPath) ? kPeerPath : "";
    int runs = kHostFigureRuns;
    std::vector<char*> benchmarkArguments;
    for (int i = 0; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--peer") == 0 && i + 1 < argc)
            peerPath = argv[++i];
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            benchmarkArguments.push_back(argv[i]);
    }
    int benchmarkCount = (int)benchmarkArguments.size();

    // The plug-in's window layer needs the window manager's atoms on the display.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 1;
    makeWindowManagerAtoms(display);
    benchmark::Initialize(&benchmarkCount, benchmarkArguments.data());
    bench = std::make_unique<EditorFixture>();
    reportResidentMemory();
    benchmark::RunSpecifiedBenchmarks();
    // The children keep their files in the fixture's scratch folders; the peer its settings in a
    // scratch home, whose data folder it expects to find.
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "vanthor-editorbench-home";
    std::filesystem::create_directories(home / ".local" / "share");
    setenv("HOME", home.c_str(), 1);
    EditorHostFigures::report(VANTHOR_PLUGIN_PATH, peerPath, runs);
    bench.reset();
    benchmark::Shutdown();
    XCloseDisplay(display);
    return 0;
}
