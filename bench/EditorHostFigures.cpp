/*
 * Measures plug-in editors from a host's side by running this same program again as a child for
 * each sample. The parent's report spawns the children through collect, reads one marked line of
 * numbers from each one's standard output and prints medians with their range. A child hosts an
 * editor in a window, watches the window's damage and the CPU clocks, and prints its figures by
 * position, so the order in a child's printf must match the column indices the report passes to
 * spread. A figure of -1 means not known and is left out of the statistics.
 */
#include "bench/EditorHostFigures.h"

#include "gui/editor/BridgeIndices.h"
#include "gui/editor/VanthorEditor.h"
#include "gui/editor/VanthorPanel.h"
#include "gui/framework/AControlPopup.h"
#include "gui/framework/AKnob.h"
#include "plugin/VanthorV.h"
#include "tests/gui/support/PanelTreeSearch.h"
#include "tools/editorhost/EditorHost.h"
#include "tools/editorhost/WindowDamage.h"
#include "tools/host/HostedPlugin.h"
#include "tools/host/PluginLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn, so a child sees the same DISPLAY as the parent and the variables the
// parent has set by then.
extern char** environ;

namespace
{

using Clock = std::chrono::steady_clock;
using editorhost::EditorHost;
using editorhost::WindowDamage;

constexpr const char* kChildFlag = "--editor-host-child";
// Starts the line of a child's figures, whatever else the libraries print.
constexpr const char* kFiguresMark = "figures:";
// An opening has ended once the window has stayed unchanged this long.
constexpr int kSettledAfterMs = 1000;
// Upper limit for one settling wait, so an editor that keeps repainting, or never paints, cannot
// hold the child for ever.
constexpr int kOpenTimeoutMs = 20000;
constexpr int kIdleMeasureMs = 5000;
// The drag: a step of the pointer every 33 ms (about 30 a second), up and down by up to
// kDragSwing pixels around the knob's centre, from the middle of the knob's range.
constexpr int kDragSteps = 90;
constexpr int kDragStepMs = 33;
constexpr int kDragSwing = 24;
constexpr int kCutoff = 17;
constexpr int kHybrid = 2;

double millisecondsOf(const timeval& time)
{
    return (double)time.tv_sec * 1000.0 + (double)time.tv_usec / 1000.0;
}

// User and system time of the whole process, so work on the plug-in's own threads counts, and so
// does the hosting code's.
double processCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return millisecondsOf(usage.ru_utime) + millisecondsOf(usage.ru_stime);
}

double elapsedMs(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The display server's process: a local server whose command line names the display's number.
pid_t serverProcess()
{
    // A name such as "host:0" has text before the colon and yields 0, since a remote server has no
    // entry in this machine's /proc. For ":99.0" the screen suffix is cut off and ":99" is sought.
    const char* display = std::getenv("DISPLAY");
    const char* colon = display != nullptr ? std::strrchr(display, ':') : nullptr;
    if (colon == nullptr || colon != display)
        return 0;
    const std::string number = ":" + std::string(colon + 1).substr(0, std::string(colon + 1).find('.'));
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
    {
        const std::string name = entry.path().filename();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // The kernel separates the arguments in cmdline with NUL bytes. The display number must be
        // an argument of its own, so ":9" does not match a server started for ":99".
        std::ifstream file(entry.path() / "cmdline");
        std::vector<std::string> arguments;
        for (std::string argument; std::getline(file, argument, '\0');)
            arguments.push_back(argument);
        if (arguments.empty())
            continue;
        const std::string program = std::filesystem::path(arguments[0]).filename();
        if ((program == "Xvfb" || program == "Xorg" || program == "X") &&
            std::find(arguments.begin() + 1, arguments.end(), number) != arguments.end())
            return (pid_t)std::stol(name);
    }
    return 0;
}

// The CPU time the process has had, or -1 when it is not known.
double processCpuMs(pid_t process)
{
    if (process <= 0)
        return -1.0;
    std::ifstream file("/proc/" + std::to_string(process) + "/stat");
    std::string text;
    std::getline(file, text);
    // The process name stands in parentheses and may itself hold spaces or parentheses, so the
    // fields are counted from the last ")". Skipping it and the space after it lands on field 3.
    // An unreadable file leaves the text empty and gives -1 here.
    const size_t end = text.rfind(')');
    if (end == std::string::npos)
        return -1.0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index)
    {
        if (index == 14)
            user = std::stoull(field);
        if (index == 15)
            system = std::stoull(field);
    }
    // The kernel counts these fields in clock ticks: at 100 ticks per second, 250 ticks are 2500
    // ms, and nothing finer than 10 ms shows.
    return (double)(user + system) * 1000.0 / (double)sysconf(_SC_CLK_TCK);
}

vst::AEffect* inProcessEntry(vst::HostCallback audioMaster)
{
    vst::AudioEffect* effect = createEffectInstance(audioMaster);
    return effect != nullptr ? effect->getAeffect() : nullptr;
}

// A plug-in as a host runs it, with the host's window shown at the editor's size and the
// pointer away from it.
struct HostedEditor
{
    // Readies the plug-in and shows the host's window, but leaves the editor closed so that
    // callers can take their baselines before opening it. False when there is no entry, instance,
    // display or window.
    bool start(vst::EntryProc entry)
    {
        if (entry == nullptr || !plugin.instantiate(entry) || !host.hasDisplay())
            return false;
        plugin.open();
        plugin.setSampleRate(44100.0);
        plugin.setBlockSize(512);
        plugin.resume();
        const editorhost::WindowSize size = host.getEditorSize().value_or(editorhost::WindowSize {400, 300});
        if (!host.getWindow().show(size))
            return false;
        // Lies 60 pixels beyond the editor's size both ways: (460, 360) for the fallback of 400 by
        // 300. childIdle halves this point to get one inside the window, (230, 180) here.
        away = {size.width + 60, size.height + 60};
        host.getPointer().moveTo(away);
        return true;
    }

    // Idles until the window has stayed unchanged for kSettledAfterMs; the times, from start, of
    // the first and the last change seen, and the process's CPU time at the last.
    struct Settling
    {
        double firstMs = -1.0;
        double lastMs = -1.0;
        double cpuAtLastMs = 0.0;
        double serverAtLastMs = -1.0;
    };
    // The predicate polls the damage at each idle. With changes seen at 120 and 480 ms it ends at
    // the first poll from 1480 ms on, returning 120 and 480. If nothing is drawn before the
    // timeout, firstMs stays -1, which callers can test.
    Settling idleUntilSettled(WindowDamage& damage, Clock::time_point start, pid_t server)
    {
        Settling settling;
        host.idleUntil(
            [&] {
                const double now = elapsedMs(start);
                if (!damage.take().empty())
                {
                    if (settling.firstMs < 0.0)
                        settling.firstMs = now;
                    settling.lastMs = now;
                    // Read at each change, so the final values belong to the last one and the
                    // quiet second spent waiting afterwards is not charged to the opening.
                    settling.cpuAtLastMs = processCpuMs();
                    settling.serverAtLastMs = processCpuMs(server);
                }
                return settling.firstMs >= 0.0 && now - settling.lastMs >= kSettledAfterMs;
            },
            kOpenTimeoutMs);
        return settling;
    }

    // The order of these members matters: the host is built from the plug-in, and destruction runs
    // in reverse, so the library outlives the instance and the host that use its code.
    vsthost::PluginLibrary library;
    vsthost::HostedPlugin plugin;
    EditorHost host {plugin};
    juce::Point<int> away;
};

// Children: each prints its figures on one line.

int childOpen(const std::string& path)
{
    HostedEditor editor;
    if (!editor.library.load(path) || !editor.start(editor.library.getEntry()))
        return 1;
    const pid_t server = serverProcess();
    WindowDamage damage(editor.host.getWindow());
    // Discards the damage from showing the host's own window, which would otherwise pass for the
    // editor's first pixels.
    damage.take();
    const double cpu = processCpuMs();
    const double serverCpu = processCpuMs(server);
    // The clock and both CPU baselines are taken before the editor opens, so the work done inside
    // open() itself is part of the figures.
    const Clock::time_point start = Clock::now();
    if (!damage.isAvailable() || !editor.host.open())
        return 1;
    const HostedEditor::Settling settling = editor.idleUntilSettled(damage, start, server);
    // An editor that drew nothing has no opening time; the failing status makes the parent drop
    // this run.
    if (settling.firstMs < 0.0)
        return 1;
    // Columns 0 to 3 of the opening table: first change, last change, process CPU and server CPU.
    std::printf("%s %.1f %.1f %.1f %.1f\n", kFiguresMark, settling.firstMs, settling.lastMs, settling.cpuAtLastMs - cpu,
                serverCpu < 0.0 ? -1.0 : settling.serverAtLastMs - serverCpu);
    editor.host.close();
    return 0;
}

// CPU per second (percent of one core) of the process and the server, and pixels redrawn per
// second, while the editor is idled for kIdleMeasureMs.
std::string measureIdle(HostedEditor& editor, WindowDamage& damage, pid_t server,
                        const std::function<void()>& during = {})
{
    // Drops earlier damage so that the pixels belong to the measured span. A given callback
    // replaces the plain idling and must idle the editor itself; the rates use the time that
    // really passed, not the nominal one.
    damage.take();
    const double cpu = processCpuMs();
    const double serverCpu = processCpuMs(server);
    const Clock::time_point start = Clock::now();
    if (during)
        during();
    else
        editor.host.idleFor(kIdleMeasureMs);
    const double seconds = elapsedMs(start) / 1000.0;
    // A callback that takes the damage itself, as the drag does, leaves only the remainder for
    // this figure.
    const double pixels = (double)WindowDamage::areaOf(damage.take());
    char line[128];
    // Milliseconds of CPU per second divided by 10 are percent of one core: 50 ms over 5 s is 10
    // ms per second, or 1.000.
    std::snprintf(line, sizeof line, "%.3f %.3f %.0f", (processCpuMs() - cpu) / seconds / 10.0,
                  serverCpu < 0.0 ? -1.0 : (processCpuMs(server) - serverCpu) / seconds / 10.0, pixels / seconds);
    return line;
}

int childIdle(const std::string& path, bool pointerOver)
{
    HostedEditor editor;
    if (!editor.library.load(path) || !editor.start(editor.library.getEntry()))
        return 1;
    const pid_t server = serverProcess();
    WindowDamage damage(editor.host.getWindow());
    if (!damage.isAvailable() || !editor.host.open())
        return 1;
    editor.idleUntilSettled(damage, Clock::now(), server);
    if (pointerOver)
        editor.host.getPointer().moveTo(editor.away / 2);
    // Gives the editor a second to finish its reaction to the pointer's arrival, which is not part
    // of the resting cost.
    editor.host.idleFor(1000);
    std::printf("%s %s\n", kFiguresMark, measureIdle(editor, damage, server).c_str());
    editor.host.close();
    return 0;
}

// Our editor in the Hybrid layout: the Van5 cutoff knob dragged up and down.
int childDrag()
{
    // Uses the plug-in linked into this program rather than a loaded library, because finding the
    // knob takes its C++ objects and not just the VST entry.
    HostedEditor editor;
    if (!editor.start(&inProcessEntry))
        return 1;
    auto& plugin = *static_cast<VanthorV*>(vst::AudioEffect::fromAeffect(editor.plugin.getEffect()));
    // Set before the editor opens, so the layout it settles on is already the Hybrid one and the
    // knob starts halfway, with room to turn both ways.
    plugin.setParameter(vanthorindex::kSynthMode, (float)kHybrid);
    plugin.setParameter(kCutoff, 0.5f);
    const pid_t server = serverProcess();
    WindowDamage damage(editor.host.getWindow());
    if (!damage.isAvailable() || !editor.host.open())
        return 1;
    editor.idleUntilSettled(damage, Clock::now(), server);
    auto* vanthorEditor = dynamic_cast<VanthorEditor*>(plugin.getVanthorEditor());
    AKnob* knob = vanthorEditor != nullptr ? knobOf(vanthorEditor->getPanel(), kCutoff) : nullptr;
    if (knob == nullptr)
        return 1;
    const juce::Rectangle<int> knobArea = windowRectOf(*knob);
    const juce::Point<int> centre = knobArea.getCentre();
    editorhost::PointerDriver& pointer = editor.host.getPointer();
    // The pauses after moving and after pressing let the hover and press redraws, and a value
    // popup, appear before measuring starts, so they do not count as drag steps.
    pointer.moveTo(centre);
    editor.host.idleFor(300);
    pointer.setButton(editorhost::MouseButton::left, true);
    editor.host.idleFor(300);
    long long popupPixels = 0;
    // Read while the button is held; a popup without a parent is not on show and counts as 0
    // pixels.
    if (AControlPopup* popup = knob->getValuePopup(); popup != nullptr && popup->getParent() != nullptr)
        popupPixels = (long long)popup->getWidth() * popup->getHeight();

    long long redrawn = 0;
    int stepsRedrawn = 0;
    const std::string usage = measureIdle(editor, damage, server, [&] {
        for (int step = 1; step <= kDragSteps; ++step)
        {
            // A triangle wave with a period of 96 steps: the offset falls to -24 (up) at step 24,
            // is back at 0 at step 48, reaches 24 at step 72 and stands at 6 when the 90 steps
            // end.
            const int phase = step % (4 * kDragSwing);
            const int offset = phase < kDragSwing       ? -phase
                               : phase < 3 * kDragSwing ? phase - 2 * kDragSwing
                                                         : 4 * kDragSwing - phase;
            pointer.moveTo(centre.translated(0, offset));
            editor.host.idleFor(kDragStepMs);
            // Taken once per step, so each step's redraw is counted separately and steps without
            // one can be told apart.
            const long long area = WindowDamage::areaOf(damage.take());
            redrawn += area;
            stepsRedrawn += area > 0 ? 1 : 0;
        }
    });
    pointer.setButton(editorhost::MouseButton::left, false);
    editor.host.idleFor(100);
    // The average covers the steps that redrew something: 180000 pixels over 45 such steps give
    // 4000, whatever the other steps did. The lower bound of 1 avoids a division by zero. The
    // three numbers from measureIdle follow as columns 4 to 6.
    std::printf("%s %.0f %d %lld %lld %s\n", kFiguresMark, (double)redrawn / std::max(stepsRedrawn, 1), stepsRedrawn,
                (long long)knobArea.getWidth() * knobArea.getHeight(), popupPixels, usage.c_str());
    editor.host.close();
    return 0;
}

// Runs this program again with the arguments; its one line of figures, or none when it failed.
std::optional<std::vector<double>> runChildProcess(const std::vector<std::string>& arguments)
{
    int channel[2];
    if (pipe(channel) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    std::vector<std::string> all {"/proc/self/exe", kChildFlag};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers refer into the strings of `all`, which must not change until the spawn is
    // done.
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its copy of the write end, or the read loop below would never see
    // the end of the output.
    close(channel[1]);
    std::string output;
    char buffer[256];
    // The output is drained before waiting for the child; the other way round, a child that filled
    // the pipe would block and both would wait for each other.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, (size_t)n);
    close(channel[0]);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal counts as failed too, even if it had printed its figures.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    std::istringstream lines(output);
    for (std::string text; std::getline(lines, text);)
        if (text.rfind(kFiguresMark, 0) == 0)
        {
            std::vector<double> figures;
            std::istringstream line(text.substr(std::strlen(kFiguresMark)));
            // "figures: 120.0 480.0 95.0 -1.0" becomes {120, 480, 95, -1}; reading stops at the
            // end of the line or at the first text that is no number.
            for (double figure; line >> figure;)
                figures.push_back(figure);
            return figures;
        }
    return std::nullopt;
}

// One column of a table's rows. Each entry of runs holds the figures of one child that succeeded,
// and their meaning depends on the kind of child last collected.
struct Library
{
    std::string label;
    std::string path;
    std::vector<std::vector<double>> runs;
};

// The median, low and high of one figure over the runs, as "median [low-high]".
std::string spread(const std::vector<std::vector<double>>& runs, size_t figure, const char* format)
{
    // Skips runs that lack the figure or mark it unknown with a negative value; with none left the
    // cell shows "-".
    std::vector<double> values;
    for (const auto& run : runs)
        if (figure < run.size() && run[figure] >= 0.0)
            values.push_back(run[figure]);
    if (values.empty())
        return "-";
    std::sort(values.begin(), values.end());
    char text[96];
    // The format is used three times, so it must take exactly one double: "%.0f" becomes "%.0f
    // [%.0f-%.0f]". With an even count the upper middle value is the median: 10, 20, 30, 40 print
    // as "30 [10-40]".
    const std::string f = std::string(format) + " [" + format + "-" + format + "]";
    std::snprintf(text, sizeof text, f.c_str(), values[values.size() / 2], values.front(), values.back());
    return text;
}

// Runs a child per library and run, the libraries alternating.
void collect(std::vector<Library>& libraries, int runs, const std::function<std::vector<std::string>(const Library&)>& arguments)
{
    // The same list serves several tables, so figures of the previous kind must go first. A failed
    // child is not repeated; its library just has one run fewer.
    for (Library& library : libraries)
        library.runs.clear();
    for (int run = 0; run < runs; ++run)
        for (Library& library : libraries)
            if (auto figures = runChildProcess(arguments(library)))
                library.runs.push_back(*figures);
}

} // namespace

int EditorHostFigures::runChild(int argc, char** argv)
{
    // The program's main calls this first and carries on as the parent only on -1, so an ordinary
    // command line must never get a status from here.
    if (argc < 3 || std::strcmp(argv[1], kChildFlag) != 0)
        return -1;
    const std::string kind = argv[2];
    if (kind == "open" && argc == 4)
        return childOpen(argv[3]);
    if (kind == "idle" && argc == 5)
        return childIdle(argv[3], std::strcmp(argv[4], "over") == 0);
    if (kind == "drag")
        return childDrag();
    // A child flag with an unknown kind or a wrong argument count still ends the process, with a
    // status the parent reads as failure, instead of starting a whole benchmark.
    return 2;
}

void EditorHostFigures::report(const std::string& ownPath, const std::string& peerPath, int runs)
{
    std::vector<Library> libraries {{std::filesystem::path(ownPath).filename(), ownPath, {}}};
    // A peer with the same file name (an earlier build, say) is told apart by its whole path.
    if (!peerPath.empty())
        libraries.push_back({std::filesystem::path(peerPath).filename() == libraries.front().label
                                 ? peerPath
                                 : std::string(std::filesystem::path(peerPath).filename()),
                             peerPath, {}});
    // Looked up here for the heading alone; each child finds the server again for its own figures.
    const pid_t server = serverProcess();
    std::printf("\nthe editor in a host window on DISPLAY %s (display server's CPU %s); medians [lowest-highest] "
                "of runs in fresh processes, the libraries alternating\n",
                std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "-",
                server > 0 ? "measured" : "not found");

    collect(libraries, runs, [](const Library& library) { return std::vector<std::string> {"open", library.path}; });
    std::printf("\nfirst open, %d runs: from effEditOpen, idled every %d ms\n", runs, EditorHost::kIdleIntervalMs);
    std::printf("%-22s %-24s %-24s %-24s %-24s\n", "library", "first pixels (ms)", "settled (ms)",
                "CPU to settled (ms)", "server CPU (ms)");
    for (const Library& library : libraries)
        std::printf("%-22s %-24s %-24s %-24s %-24s\n", library.label.c_str(), spread(library.runs, 0, "%.0f").c_str(),
                    spread(library.runs, 1, "%.0f").c_str(), spread(library.runs, 2, "%.0f").c_str(),
                    spread(library.runs, 3, "%.0f").c_str());
    // The next children take a while, so the finished table is pushed out now even when the output
    // goes to a file.
    std::fflush(stdout);

    // Half the runs, rounded down but at least one: 7 gives 3, and 1 gives 1.
    const int idleRuns = std::max(1, runs / 2);
    // The word travels to the child as its last argument, where "over" moves the pointer onto the
    // window and "away" leaves it where start() put it.
    for (const char* pointer : {"away", "over"})
    {
        collect(libraries, idleRuns,
                [&](const Library& library) { return std::vector<std::string> {"idle", library.path, pointer}; });
        std::printf("\nidle, %d runs of %d s, the pointer %s the window: CPU per second (%% of one core), pixels "
                    "redrawn per second\n",
                    idleRuns, kIdleMeasureMs / 1000, std::strcmp(pointer, "over") == 0 ? "resting over" : "away from");
        std::printf("%-22s %-24s %-24s %-24s\n", "library", "process (%)", "server (%)", "redrawn (px/s)");
        for (const Library& library : libraries)
            std::printf("%-22s %-24s %-24s %-24s\n", library.label.c_str(), spread(library.runs, 0, "%.2f").c_str(),
                        spread(library.runs, 1, "%.2f").c_str(), spread(library.runs, 2, "%.0f").c_str());
        std::fflush(stdout);
    }

    // A copy holding just our plug-in, which is first in the list. The drag child gets no path,
    // since it runs the linked-in plug-in.
    std::vector<Library> own {libraries.front()};
    collect(own, idleRuns, [](const Library&) { return std::vector<std::string> {"drag"}; });
    std::printf("\nknob drag, %d runs: the Hybrid layout's Van5 cutoff knob, %d pointer steps of up to %d px "
                "%d ms apart\n",
                idleRuns, kDragSteps, kDragSwing, kDragStepMs);
    std::printf("%-22s %-20s %-14s %-12s %-12s %-20s %-20s\n", "editor", "redrawn/step (px)", "steps redrawn",
                "knob (px)", "popup (px)", "process (%)", "server (%)");
    std::printf("%-22s %-20s %-14s %-12s %-12s %-20s %-20s\n", own.front().label.c_str(),
                spread(own.front().runs, 0, "%.0f").c_str(), spread(own.front().runs, 1, "%.0f").c_str(),
                spread(own.front().runs, 2, "%.0f").c_str(), spread(own.front().runs, 3, "%.0f").c_str(),
                spread(own.front().runs, 4, "%.2f").c_str(), spread(own.front().runs, 5, "%.2f").c_str());
    std::fflush(stdout);
}
