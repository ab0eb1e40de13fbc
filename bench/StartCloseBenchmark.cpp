// Measures what a start and a close of an instance cost, and a preset save, with the files the
// plug-in writes synced to the disk and with the syncs left out, on the disk of the folder given.
// A library of 2 banks of 4 sub-banks of 16 presets lies there in a scratch folder of its own,
// which the run removes. Each figure is the median of the rounds, which alternate the two kinds.
//
//   vanthor-startbench [FOLDER]    FOLDER on a real disk (not tmpfs); the current folder when none

#include "bench/LibraryBenchSupport.h"
#include "plugin/VanthorV.h"
#include "tools/host/HostedPlugin.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace librarybench;

namespace
{

constexpr int kBanks = 2;
constexpr int kSubBanks = 4;
constexpr int kPresets = 16;
constexpr int kRounds = 15;

void writeLibrary(const std::filesystem::path& userData)
{
    for (int bank = 0; bank < kBanks; ++bank)
        writeBankFolder(userData, bank, "Bank" + std::to_string(bank), kSubBanks, kPresets);
}

struct Round
{
    double startAndClose = 0.0;
    int syncs = 0;
    double save = 0.0;
};

// One start and close as a host makes them, and between them a save of the current preset with a
// changed sound, timed apart.
Round measureRound(CountingDiskCalls& disk, int round)
{
    Round figures;
    disk.syncs = 0;
    double saveTime = 0.0;
    const Clock::time_point start = Clock::now();
    {
        vsthost::HostedPlugin host;
        host.instantiate(inProcessEntry);
        host.open();
        host.setSampleRate(44100.0);
        host.setBlockSize(512);
        host.resume();
        auto& plugin = *static_cast<VanthorV*>(vst::AudioEffect::fromAeffect(host.getEffect()));
        const int syncsBefore = disk.syncs;
        const Clock::time_point saveStart = Clock::now();
        plugin.setParameter(17, (float)(round % 10) / 10.0f);
        plugin.saveCurrentPreset();
        saveTime = millisecondsSince(saveStart);
        figures.syncs -= disk.syncs - syncsBefore;
        host.suspend();
        host.close();
    }
    figures.startAndClose = millisecondsSince(start) - saveTime;
    figures.syncs += disk.syncs;
    figures.save = saveTime;
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path base = argc >= 2 ? std::filesystem::path(argv[1]) : std::filesystem::current_path();
    const std::filesystem::path scratch = makeScratchFolders(base, "vanthor-startbench");
    writeLibrary(scratch / "userdata");

    CountingDiskCalls disk;
    DiskCalls::install(&disk);
    // The first start writes the default control map and the files a library gets once.
    measureRound(disk, 0);
    std::vector<Round> rounds[2];
    for (int round = 1; round <= 2 * kRounds; ++round)
    {
        disk.synced = round % 2 == 0;
        rounds[disk.synced ? 1 : 0].push_back(measureRound(disk, round));
    }
    DiskCalls::install(nullptr);
    std::filesystem::remove_all(scratch);

    std::printf("library of %d presets in %s\n", kBanks * kSubBanks * kPresets, base.c_str());
    std::printf("%-14s %18s %16s %14s\n", "", "start+close (ms)", "syncs in them", "save (ms)");
    for (const int synced : {1, 0})
    {
        std::vector<double> times, saves;
        for (const Round& r : rounds[synced])
        {
            times.push_back(r.startAndClose);
            saves.push_back(r.save);
        }
        std::printf("%-14s %18.2f %16d %14.2f\n", synced ? "synced" : "without syncs", median(times),
                    rounds[synced].front().syncs, median(saves));
    }
    return 0;
}
