// Measures what an import of a bank file of 128 presets (8 sub-banks of 16) costs through an
// instance, with the files it writes synced to the disk and with the syncs left out, and how long
// another thread (another instance's editor idle) waits for the library's lock meanwhile, on the
// disk of the folder given. The library lies there in a scratch folder of its own, which the run
// removes. Each time is the median of the rounds, which alternate the two kinds; the wait is the
// longest of all rounds with syncs.
//
//   vanthor-importbench [FOLDER]    FOLDER on a real disk (not tmpfs); the current folder when none

#include "bench/LibraryBenchSupport.h"
#include "plugin/VanthorV.h"
#include "presets/CBank.h"
#include "presets/CCPFileIO.h"
#include "presets/DiskCalls.h"
#include "presets/PresetDatabase.h"
#include "tools/host/HostedPlugin.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace librarybench;

namespace
{

constexpr int kSubBanks = 8;
constexpr int kPresets = 16;
constexpr int kRounds = 10;

struct Round
{
    double import = 0.0;
    int syncs = 0;
    double longestWait = 0.0;
};

// One import of the bank file, while another thread takes and lets go of the library's lock every
// millisecond as an editor's idle does; the bank goes again after it, untimed.
Round measureRound(VanthorV& plugin, CountingDiskCalls& disk, const std::string& bankFile)
{
    Round figures;
    std::atomic<bool> importing {true};
    std::thread idle([&] {
        while (importing)
        {
            const Clock::time_point asked = Clock::now();
            {
                const os::ScopedLock lock(PresetDatabase::getLock());
                figures.longestWait = std::max(figures.longestWait, millisecondsSince(asked));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(plugin.getProductSettings()));
    disk.syncs = 0;
    const Clock::time_point start = Clock::now();
    if (file->openAbsolute(bankFile.c_str(), "rb") == 0 && plugin.importBankFile(file.get()) != 0)
        std::fprintf(stderr, "the import failed\n");
    figures.import = millisecondsSince(start);
    figures.syncs = disk.syncs;
    importing = false;
    idle.join();
    file->close();

    PresetDatabase* database = VanthorV::getPresetDatabase();
    database->deleteBank(database->findBank("Source0"));
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path base = argc >= 2 ? std::filesystem::path(argv[1]) : std::filesystem::current_path();
    const std::filesystem::path scratch = makeScratchFolders(base, "vanthor-importbench");
    // The bank the file is exported from, as the library's folders hold it.
    writeBankFolder(scratch / "userdata", 0, "Source", kSubBanks, kPresets);

    CountingDiskCalls disk;
    DiskCalls::install(&disk);
    std::vector<Round> rounds[2];
    {
        vsthost::HostedPlugin host;
        host.instantiate(inProcessEntry);
        host.open();
        auto& plugin = *static_cast<VanthorV*>(vst::AudioEffect::fromAeffect(host.getEffect()));
        const std::string bankFile = (scratch / "source.vanvbank").string();
        {
            std::unique_ptr<CCPFileIO> file(CCPFileIO::create(plugin.getProductSettings()));
            CBank source(plugin.getProductSettings());
            if (file->openAbsolute(bankFile.c_str(), "wb") != 0
                || source.exportFromFolderTree(file.get(), CBank::kExportBank, "save", 0, -1, -1) != 0
                || file->close() != 0)
            {
                std::fprintf(stderr, "cannot write the bank file\n");
                return 1;
            }
        }
        measureRound(plugin, disk, bankFile);
        for (int round = 1; round <= 2 * kRounds; ++round)
        {
            disk.synced = round % 2 == 0;
            rounds[disk.synced ? 1 : 0].push_back(measureRound(plugin, disk, bankFile));
        }
        host.close();
    }
    DiskCalls::install(nullptr);
    std::filesystem::remove_all(scratch);

    std::printf("import of a bank of %d presets in %s\n", kSubBanks * kPresets, base.c_str());
    std::printf("%-14s %12s %8s %28s\n", "", "import (ms)", "syncs", "longest wait for lock (ms)");
    double times[2] = {};
    for (const int synced : {1, 0})
    {
        std::vector<double> imports;
        double longestWait = 0.0;
        for (const Round& r : rounds[synced])
        {
            imports.push_back(r.import);
            longestWait = std::max(longestWait, r.longestWait);
        }
        times[synced] = median(imports);
        std::printf("%-14s %12.2f %8d %28.2f\n", synced ? "synced" : "without syncs", times[synced],
                    rounds[synced].front().syncs, longestWait);
    }
    std::printf("synced / without syncs: %.2f\n", times[1] / times[0]);
    return 0;
}
