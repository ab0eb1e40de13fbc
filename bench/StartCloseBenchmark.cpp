// Measures what a start and a close of an instance cost, and a preset save, with the files the
// plug-in writes synced to the disk and with the syncs left out, on the disk of the folder given.
// A library of 2 banks of 4 sub-banks of 16 presets lies there in a scratch folder of its own,
// which the run removes. Each figure is the median of the rounds, which alternate the two kinds.
//
//   vanthor-startbench [FOLDER]    FOLDER on a real disk (not tmpfs); the current folder when none

#include "plugin/VanthorV.h"
#include "presets/CCPFileIO.h"
#include "presets/DiskCalls.h"
#include "presets/PresetParameterFile.h"
#include "presets/ProductSettings.h"
#include "presets/ProgramRecord.h"
#include "tools/host/HostedPlugin.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kBanks = 2;
constexpr int kSubBanks = 4;
constexpr int kPresets = 16;
constexpr int kRounds = 15;

using Clock = std::chrono::steady_clock;

vst::AEffect* inProcessEntry(vst::HostCallback audioMaster)
{
    vst::AudioEffect* effect = createEffectInstance(audioMaster);
    return effect != nullptr ? effect->getAeffect() : nullptr;
}

// Counts the syncs; left out, each answers as done without waiting on the disk.
class CountingDiskCalls : public DiskCalls
{
public:
    int syncFile(int descriptor) override
    {
        ++syncs;
        return synced ? DiskCalls::syncFile(descriptor) : 0;
    }
    int syncFolder(const char* folder) override
    {
        ++syncs;
        return synced ? DiskCalls::syncFolder(folder) : 0;
    }

    bool synced = true;
    int syncs = 0;
};

void writeText(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

void writeLibrary(const std::filesystem::path& userData)
{
    ProductSettings settings("Vanthor-V2", "VANTHORV");
    for (int bank = 0; bank < kBanks; ++bank)
    {
        const std::filesystem::path bankFolder = userData / "save" / ("P" + std::to_string(bank));
        writeText(bankFolder / "NomPreset", "Bank" + std::to_string(bank));
        for (int subBank = 0; subBank < kSubBanks; ++subBank)
        {
            const std::filesystem::path subBankFolder = bankFolder / ("B" + std::to_string(subBank));
            writeText(subBankFolder / "NomBanque", "Sub" + std::to_string(subBank));
            for (int preset = 0; preset < kPresets; ++preset)
            {
                const std::filesystem::path folder = subBankFolder / ("I" + std::to_string(preset));
                writeText(folder / "NomInstrument", "Preset" + std::to_string(preset));
                ProgramRecord record {};
                resetProgramRecord(record);
                record.storeParameter(17, (float)preset / kPresets);
                std::unique_ptr<CCPFileIO> file(CCPFileIO::create(&settings));
                if (file->openAbsolute((folder / "Parametres").c_str(), "wb") == 0)
                    PresetParameterFile::write(*file, "Bank", "Sub", "Preset", nullptr, record);
            }
        }
    }
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
    const std::filesystem::path scratch = base / ("vanthor-startbench-" + std::to_string(getpid()));
    setenv("VANTHOR_USER_DATA", (scratch / "userdata").c_str(), 1);
    setenv("TEMP", (scratch / "temp").c_str(), 1);
    std::filesystem::create_directories(scratch / "temp");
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
