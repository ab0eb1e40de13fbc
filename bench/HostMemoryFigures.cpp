#include "bench/HostMemoryFigures.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

constexpr int kEditorWidth = 1010;
constexpr int kEditorHeight = 687;
// Where the pointer rests between the steps: off the window, so no tooltip opens.
constexpr int kAwayX = kEditorWidth + 60;
constexpr int kAwayY = kEditorHeight + 60;
// Idling after each step: the longest mode change (Hybrid to Van5) runs for 4.2 s.
constexpr int kSettleMs = 6000;
// Idling after each mark, while the sampler reads the figures and sets the peak back.
constexpr int kMarkPauseMs = 300;
constexpr const char* kMarkPrefix = "mark ";
constexpr const char* kAlone = "plug-in alone";
// A host that prints nothing for this long has hung.
constexpr std::chrono::seconds kSilenceLimit {60};

using Clock = std::chrono::steady_clock;

// The toolbar's mode buttons, at the middle of their places in the window.
struct ModeButton
{
    const char* name;
    int x;
};
constexpr ModeButton kModes[] = {{"Van5", 878}, {"VS", 911}, {"Hybrid", 944}};
constexpr int kButtonY = 13;
// Every kind of change, from the Van5 layout the editor opens in.
constexpr int kChanges[] = {1, 2, 0, 2, 1, 0};

// The editor host's steps, with a mark after each that names it.
std::vector<std::string> script()
{
    const std::string settle = "wait " + std::to_string(kSettleMs);
    const std::string pause = "wait " + std::to_string(kMarkPauseMs);
    const std::string away = "move " + std::to_string(kAwayX) + " " + std::to_string(kAwayY);
    std::vector<std::string> steps {std::string(kMarkPrefix) + kAlone, pause, "open", away, settle,
                                    std::string(kMarkPrefix) + "editor open (Van5)", pause};
    int from = 0;
    for (const int to : kChanges)
    {
        steps.push_back("click " + std::to_string(kModes[to].x) + " " + std::to_string(kButtonY));
        steps.push_back(away);
        steps.push_back(settle);
        steps.push_back(std::string(kMarkPrefix) + kModes[from].name + " -> " + kModes[to].name);
        steps.push_back(pause);
        from = to;
    }
    steps.push_back("close");
    steps.push_back(settle);
    steps.push_back(std::string(kMarkPrefix) + "editor closed");
    return steps;
}

// A field of /proc/PID/status in MB ("VmRSS", "VmHWM"), or none.
std::optional<double> statusMegabytes(pid_t process, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
        {
            std::istringstream value(line.substr(field.size() + 1));
            double kilobytes = 0.0;
            if (value >> kilobytes)
                return kilobytes / 1024.0;
        }
    return std::nullopt;
}

// Sets the process's peak resident memory back to what it holds now.
bool resetPeak(pid_t process)
{
    std::ofstream clear("/proc/" + std::to_string(process) + "/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

struct Step
{
    std::string name;
    double after = 0.0;
    double highest = 0.0;
};

// One run of the editor host; the steps in script order, or none when it failed.
std::optional<std::vector<Step>> runEditorHost(const std::string& editorHostPath, const std::string& pluginPath)
{
    int channel[2];
    if (pipe(channel) != 0)
        return std::nullopt;
    std::vector<std::string> arguments {editorHostPath, pluginPath};
    for (const std::string& step : script())
    {
        arguments.emplace_back("--step");
        arguments.push_back(step);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    pid_t host = 0;
    const int spawned = posix_spawn(&host, editorHostPath.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    if (spawned != 0)
    {
        close(channel[0]);
        return std::nullopt;
    }

    // Between two marks the highest resident memory is the kernel's peak since the last mark;
    // where the peak cannot be set back, the highest of samples taken every few milliseconds.
    std::vector<Step> steps;
    bool peakResets = false;
    double sampledHighest = 0.0;
    std::string pending;
    auto lastOutput = Clock::now();
    for (;;)
    {
        pollfd output {channel[0], POLLIN, 0};
        const int ready = poll(&output, 1, 5);
        if (const auto resident = statusMegabytes(host, "VmRSS"))
            sampledHighest = std::max(sampledHighest, *resident);
        if (ready <= 0)
        {
            if (Clock::now() - lastOutput > kSilenceLimit)
                kill(host, SIGKILL);
            continue;
        }
        lastOutput = Clock::now();
        char buffer[256];
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        pending.append(buffer, (size_t)n);
        for (size_t end; (end = pending.find('\n')) != std::string::npos;)
        {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line.rfind(kMarkPrefix, 0) != 0)
                continue;
            const auto resident = statusMegabytes(host, "VmRSS");
            const auto peak = statusMegabytes(host, "VmHWM");
            if (!resident || !peak)
                continue;
            steps.push_back({line.substr(std::string(kMarkPrefix).size()), *resident,
                             peakResets ? *peak : std::max(sampledHighest, *resident)});
            peakResets = resetPeak(host);
            sampledHighest = *resident;
        }
    }
    close(channel[0]);
    int status = 0;
    waitpid(host, &status, 0);
    const std::vector<std::string> scripted = script();
    const auto marks = std::count_if(scripted.begin(), scripted.end(),
                                     [](const std::string& step) { return step.rfind(kMarkPrefix, 0) == 0; });
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || (long)steps.size() != (long)marks)
        return std::nullopt;
    return steps;
}

// The median, low and high of the values, signed, as "median [low..high]".
std::string spread(std::vector<double> values)
{
    if (values.empty())
        return "-";
    std::sort(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof text, "%+.1f [%+.1f..%+.1f]", values[values.size() / 2], values.front(), values.back());
    return text;
}

bool screenHoldsTheWindow()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const bool holds = DisplayWidth(display, DefaultScreen(display)) > kAwayX &&
                       DisplayHeight(display, DefaultScreen(display)) > kAwayY;
    XCloseDisplay(display);
    return holds;
}

} // namespace

void HostMemoryFigures::report(const std::string& editorHostPath, const std::string& pluginPath, int runs)
{
    std::printf("\nthe host's process memory, sampled from outside it (/proc/PID/status of vanthor-editorhost), "
                "%d runs in fresh processes: MB above the plug-in alone, median [lowest..highest]\n",
                runs);
    if (!screenHoldsTheWindow())
    {
        std::printf("  needs a screen larger than %d x %d\n", kAwayX, kAwayY);
        return;
    }
    std::vector<std::vector<Step>> results;
    for (int run = 0; run < runs; ++run)
        if (auto steps = runEditorHost(editorHostPath, pluginPath))
            results.push_back(*steps);
    if (results.empty())
    {
        std::printf("  the editor host failed\n");
        return;
    }

    std::vector<double> alone;
    std::vector<std::string> names;
    for (size_t i = 1; i < results.front().size(); ++i)
        names.push_back(results.front()[i].name);
    std::map<std::string, std::vector<double>> after;
    std::map<std::string, std::vector<double>> highest;
    std::vector<double> peak;
    for (const std::vector<Step>& steps : results)
    {
        const double base = steps.front().after;
        alone.push_back(base);
        double runPeak = 0.0;
        for (size_t i = 1; i < steps.size(); ++i)
        {
            after[steps[i].name].push_back(steps[i].after - base);
            highest[steps[i].name].push_back(steps[i].highest - base);
            runPeak = std::max(runPeak, steps[i].highest - base);
        }
        peak.push_back(runPeak);
    }
    std::sort(alone.begin(), alone.end());
    std::printf("  %-22s %.1f MB resident [%.1f..%.1f]\n", kAlone, alone[alone.size() / 2], alone.front(), alone.back());
    std::printf("  %-22s %-24s %-24s\n", "", "after", "highest during");
    for (const std::string& name : names)
        std::printf("  %-22s %-24s %-24s\n", name.c_str(), spread(after[name]).c_str(), spread(highest[name]).c_str());
    std::printf("  %-22s %-24s %-24s\n", "highest of all", "", spread(peak).c_str());
    std::fflush(stdout);
}
