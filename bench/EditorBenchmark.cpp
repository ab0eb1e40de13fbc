// Measures the editor as a host drives it: the time from effEditOpen to the first complete frame
// (the toolbar and the mode's layout painted), and the cost of one idle that redraws the whole
// panel tree, in each synth mode. The clock the editor reads is moved on before every idle, so
// the 34 ms between redraw passes does not count as work; a host sees the first frame up to
// 34 ms later than measured here.
//
// Then the editor as an independent host sees it, beside the peer's (EditorHostFigures): the
// first open in a fresh process, the cost of an idle editor in CPU and redrawn pixels, and the
// pixels a knob drag redraws; and what the host's process holds, sampled from outside it, with
// the editor open, after each kind of mode change, at its highest and after close
// (HostMemoryFigures).
//
//   vanthor-editorbench     needs a display whose screen holds the editor's window; run it under
//                           xvfb-run on a machine without one
//       [--peer PEER.so]    the peer's library (Debian's amsynth when it is installed; "" for none)
//       [--runs N]          runs of each host figure (7; half as many of the idle, drag and
//                           memory figures)

#include "bench/EditorHostFigures.h"
#include "bench/HostMemoryFigures.h"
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
    }

    // Opens the editor and idles until the mode's layout has been painted into the window.
    void openToFirstFrame(int mode)
    {
        host.dispatch(vst::effEditOpen, 0, 0, nullptr);
        VanthorPanel* panel = editor().getPanel();
        do
            idle();
        while (panel->getMode() != mode || !panel->isDrawn());
    }


    vsthost::HostedPlugin host;

private:
    juce::File root;
};

std::unique_ptr<EditorFixture> bench;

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
    benchmark::RunSpecifiedBenchmarks();
    // The children keep their files in the fixture's scratch folders; the peer its settings in a
    // scratch home, whose data folder it expects to find.
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "vanthor-editorbench-home";
    std::filesystem::create_directories(home / ".local" / "share");
    setenv("HOME", home.c_str(), 1);
    EditorHostFigures::report(VANTHOR_PLUGIN_PATH, peerPath, runs);
    HostMemoryFigures::report(VANTHOR_EDITORHOST_PATH, VANTHOR_PLUGIN_PATH, std::max(1, runs / 2));
    bench.reset();
    benchmark::Shutdown();
    XCloseDisplay(display);
    return 0;
}
