// Measures what another process's change of the library costs an instance whose editor is open,
// with libraries of 400 and 4,000 presets on the disk of the folder given: another process renames
// a preset of the sub-bank the editor shows, while this one idles the editor every 16 ms as a host
// does. For each round it takes the longest idle until the new picture of the library is there
// and the instance's program-change copy is read again, how long another thread of this process
// waits at most for the library's process lock meanwhile (every millisecond, as another editor's
// idle or a change would), how long the other process waits at most for library.lock, and how soon
// the new name is in the instance's picture of the library, in the editor's menus, and the
// program-change copy read again, and what one look at the library's fingerprint costs. The
// library lies in a scratch folder of its own, which the run removes. Each figure is given as the
// median and the highest of the rounds. With --no-count, a FIFO lies at the name of the user data
// folder's library.lock, so that no change count tells the instance of the other's change: it
// follows the library's fingerprint instead.
//
//   xvfb-run -a vanthor-followbench [--no-count] [FOLDER]    FOLDER on a real disk (not tmpfs);
//                                                            the current folder when none

#include "bench/LibraryBenchSupport.h"
#include "gui/editor/BridgeIndices.h"
#include "gui/editor/ToolbarMenu.h"
#include "gui/editor/VanthorBar.h"
#include "gui/editor/VanthorEditor.h"
#include "plugin/VanthorV.h"
#include "presets/LibraryFingerprint.h"
#include "presets/PresetDatabase.h"
#include "presets/ProductSettings.h"
#include "tools/host/HostedPlugin.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace librarybench;

namespace
{

constexpr int kSubBanks = 10;
constexpr int kPresets = 40;
constexpr int kRounds = 8;
constexpr auto kIdleInterval = std::chrono::milliseconds(16);
// Idles after the new picture is everywhere, so that what the instance does after it is measured.
constexpr int kIdlesAfter = 10;
constexpr double kGiveUpMs = 20000.0;
// The preset of the first sub-bank of the first bank that the other process renames, to a new
// name at every round.
constexpr const char* kRenamedPreset = "Preset1";

// Lines over a pipe, one command or answer a line.
void sendLine(int descriptor, const std::string& line)
{
    const std::string text = line + "\n";
    for (std::size_t done = 0; done < text.size();)
    {
        const ssize_t count = ::write(descriptor, text.data() + done, text.size() - done);
        if (count <= 0)
            return;
        done += static_cast<std::size_t>(count);
    }
}

std::string readLine(int descriptor)
{
    std::string line;
    char c = 0;
    while (::read(descriptor, &c, 1) == 1 && c != '\n')
        line.push_back(c);
    return line;
}

// The other process: made before this one brings anything of the plug-in up, it opens the library
// on "open", renames the preset on "change" and then takes and lets go of library.lock every
// millisecond until "stop", answering the longest wait; "close" lets the library go, "quit" ends.
[[noreturn]] void runOtherProcess(int commands, int answers)
{
    ProductSettings settings("Vanthor-V2", "VANTHORV");
    std::unique_ptr<PresetDatabase> library;
    std::string current;
    int round = 0;
    for (;;)
    {
        const std::string command = readLine(commands);
        if (command == "open")
        {
            library = std::make_unique<PresetDatabase>(&settings);
            current = kRenamedPreset;
        }
        else if (command == "close")
            library.reset();
        else if (command == "change" && library != nullptr)
        {
            // A name no other preset has, so that "All" lists it once.
            const std::string old = current;
            std::string name = "Renamed" + std::to_string(++round);
            int preset = library->getNumPresets(0, 0) - 1;
            while (preset >= 0 && library->getPresetName(0, 0, preset) != old)
                --preset;
            const int renamed = library->renamePreset(name, 0, 0, preset);
            current = name;
            sendLine(answers, renamed == 0 ? name : "failed");
            std::atomic<bool> stop {false};
            double longestWait = 0.0;
            std::thread probe([&] {
                while (!stop)
                {
                    const Clock::time_point asked = Clock::now();
                    {
                        const PresetDatabase::Hold hold(*library);
                        longestWait = std::max(longestWait, millisecondsSince(asked));
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
            readLine(commands);
            stop = true;
            probe.join();
            sendLine(answers, std::to_string(longestWait));
            continue;
        }
        else
            ::_exit(0);
        sendLine(answers, "ok");
    }
}

struct Round
{
    double longestIdle = 0.0;
    double processLockWait = 0.0;
    double fileLockWait = 0.0;
    double inPicture = -1.0;
    double inMenus = -1.0;
    double copyRead = -1.0;
};

bool listsPreset(VanthorV& plugin, const std::string& name)
{
    const std::unique_lock<os::CriticalSection> lock(PresetDatabase::getLock());
    const int presets = plugin.getNumPresets(0, 0);
    for (int preset = 0; preset < presets; ++preset)
        if (plugin.getPresetNameAt(0, 0, preset) == name)
            return true;
    return false;
}

// The preset menu the toolbar shows: the current sub-bank's.
bool menuLists(VanthorEditor& editor, const std::string& name)
{
    const VanthorBar* toolbar = editor.getToolbar();
    const auto* menu =
        toolbar != nullptr ? dynamic_cast<const ToolbarMenu*>(toolbar->getControl(vanthorindex::kPresetSelector)) : nullptr;
    for (long i = 0; menu != nullptr && i < menu->getNbEntries(); ++i)
        if (name == menu->getEntryText(i))
            return true;
    return false;
}

// One change by the other process, followed by idles every 16 ms until the new name is in the
// picture, the menus and the program-change copy, and kIdlesAfter more.
Round measureRound(vsthost::HostedPlugin& host, int commands, int answers)
{
    auto& plugin = *static_cast<VanthorV*>(vst::AudioEffect::fromAeffect(host.getEffect()));
    auto& editor = *dynamic_cast<VanthorEditor*>(plugin.getVanthorEditor());
    Round figures;
    std::atomic<bool> following {true};
    std::thread lockProbe([&] {
        while (following)
        {
            const Clock::time_point asked = Clock::now();
            {
                const os::ScopedLock lock(PresetDatabase::getLock());
                figures.processLockWait = std::max(figures.processLockWait, millisecondsSince(asked));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    sendLine(commands, "change");
    const std::string name = readLine(answers);
    const Clock::time_point changed = Clock::now();
    int idlesAfter = 0;
    Clock::time_point nextIdle = changed;
    while (idlesAfter < kIdlesAfter && millisecondsSince(changed) < kGiveUpMs)
    {
        std::this_thread::sleep_until(nextIdle);
        nextIdle += kIdleInterval;
        const Clock::time_point idleStart = Clock::now();
        host.dispatch(vst::effEditIdle);
        figures.longestIdle = std::max(figures.longestIdle, millisecondsSince(idleStart));
        if (figures.inPicture < 0.0 && listsPreset(plugin, name))
            figures.inPicture = millisecondsSince(changed);
        if (figures.inMenus < 0.0 && menuLists(editor, name))
            figures.inMenus = millisecondsSince(changed);
        if (figures.copyRead < 0.0 && figures.inPicture >= 0.0 && !plugin.isPresetLoadPending())
            figures.copyRead = millisecondsSince(changed);
        if (figures.inMenus >= 0.0 && figures.copyRead >= 0.0)
            ++idlesAfter;
    }
    following = false;
    lockProbe.join();
    sendLine(commands, "stop");
    figures.fileLockWait = std::stod(readLine(answers));
    return figures;
}

void printFigure(const char* label, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("  %-58s %9.1f %9.1f\n", label, median(values), values.back());
}

void measureLibrary(const std::filesystem::path& userData, int banks, int commands, int answers)
{
    std::filesystem::remove_all(userData / "save");
    for (int bank = 0; bank < banks; ++bank)
        writeBankFolder(userData, bank, "Bank" + std::to_string(bank), kSubBanks, kPresets);
    std::vector<Round> rounds;
    {
        vsthost::HostedPlugin host;
        host.instantiate(inProcessEntry);
        host.open();
        host.dispatch(vst::effEditOpen, 0, 0, nullptr);
        for (int idle = 0; idle < 10; ++idle)
            host.dispatch(vst::effEditIdle);
        sendLine(commands, "open");
        readLine(answers);
        // The first round lets the instance and the disk's caches settle; it is not counted.
        measureRound(host, commands, answers);
        for (int round = 0; round < kRounds; ++round)
            rounds.push_back(measureRound(host, commands, answers));
        sendLine(commands, "close");
        readLine(answers);
        host.dispatch(vst::effEditClose);
        host.close();
    }

    const auto column = [&](double Round::*figure) {
        std::vector<double> values;
        for (const Round& r : rounds)
            values.push_back(r.*figure);
        return values;
    };
    std::printf("%d presets (%d banks of %d sub-banks of %d), %d rounds      %9s %9s\n", banks * kSubBanks * kPresets,
                banks, kSubBanks, kPresets, kRounds, "median", "highest");
    printFigure("longest editor idle (ms)", column(&Round::longestIdle));
    printFigure("longest wait of another thread for the process lock (ms)", column(&Round::processLockWait));
    printFigure("longest wait of the other process for library.lock (ms)", column(&Round::fileLockWait));
    printFigure("new name in the instance's library after (ms)", column(&Round::inPicture));
    printFigure("new name in the editor's menus after (ms)", column(&Round::inMenus));
    printFigure("program-change copy read again after (ms)", column(&Round::copyRead));

    // What the preset thread's look costs where no count tells it of a change.
    std::vector<double> looks;
    for (int round = 0; round < kRounds; ++round)
    {
        const Clock::time_point start = Clock::now();
        LibraryFingerprint::take((userData / "save").string());
        looks.push_back(millisecondsSince(start));
    }
    printFigure("one look at the library's fingerprint (ms)", looks);
}

} // namespace

int main(int argc, char** argv)
{
    const bool noCount = argc >= 2 && std::string(argv[1]) == "--no-count";
    const int folderArgument = noCount ? 2 : 1;
    const std::filesystem::path base =
        argc > folderArgument ? std::filesystem::path(argv[folderArgument]) : std::filesystem::current_path();
    const std::filesystem::path scratch = makeScratchFolders(base, "vanthor-followbench");
    std::filesystem::create_directories(scratch / "userdata");
    if (noCount && ::mkfifo((scratch / "userdata" / "library.lock").c_str(), 0644) != 0)
        return 1;
    int toOther[2];
    int fromOther[2];
    if (::pipe(toOther) != 0 || ::pipe(fromOther) != 0)
        return 1;
    const pid_t other = ::fork();
    if (other == 0)
    {
        ::close(toOther[1]);
        ::close(fromOther[0]);
        runOtherProcess(toOther[0], fromOther[1]);
    }
    ::close(toOther[0]);
    ::close(fromOther[1]);

    std::printf("another process renames a preset of the sub-bank the open editor shows, in %s%s\n", base.c_str(),
                noCount ? ", with no change count" : "");
    for (const int banks : {1, 10})
        measureLibrary(scratch / "userdata", banks, toOther[1], fromOther[0]);

    sendLine(toOther[1], "quit");
    ::waitpid(other, nullptr, 0);
    std::filesystem::remove_all(scratch);
    return 0;
}
