/*
 * Writes the preset libraries that benchmarks run on, counts disk syncs and does the arithmetic on
 * timings. makeScratchFolders points the process's environment into a scratch folder, and
 * writeBankFolder then fills whatever user data path the caller passes. The sync overrides share
 * one counter and one switch, both atomic, so threads may sync while another reads or flips them.
 */
#include "bench/LibraryBenchSupport.h"

#include "plugin/VanthorV.h"
#include "presets/CCPFileIO.h"
#include "presets/PresetParameterFile.h"
#include "presets/ProductSettings.h"
#include "presets/ProgramRecord.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace librarybench
{

vst::AEffect* inProcessEntry(vst::HostCallback audioMaster)
{
    vst::AudioEffect* effect = createEffectInstance(audioMaster);
    return effect != nullptr ? effect->getAeffect() : nullptr;
}

int CountingDiskCalls::syncFile(int descriptor)
{
    // Counted before the switch is looked at, so a sync that is left out still adds one; its 0
    // stands for success.
    ++syncs;
    return synced ? DiskCalls::syncFile(descriptor) : 0;
}

int CountingDiskCalls::syncFolder(const char* folder)
{
    ++syncs;
    return synced ? DiskCalls::syncFolder(folder) : 0;
}

int CountingDiskCalls::syncFileSystem(const char* path)
{
    ++syncs;
    return synced ? DiskCalls::syncFileSystem(path) : 0;
}

void writeText(const std::filesystem::path& file, const std::string& text)
{
    // An ofstream makes no folders, so they must exist before it opens; a file already there is
    // overwritten.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

void writeBankFolder(const std::filesystem::path& userData, int number, const std::string& name, int subBanks,
                     int presets)
{
    ProductSettings settings("Vanthor-V2", "VANTHORV");
    const std::filesystem::path bankFolder = userData / "save" / ("P" + std::to_string(number));
    writeText(bankFolder / "NomPreset", name);
    for (int subBank = 0; subBank < subBanks; ++subBank)
    {
        const std::filesystem::path subBankFolder = bankFolder / ("B" + std::to_string(subBank));
        writeText(subBankFolder / "NomBanque", "Sub" + std::to_string(subBank));
        for (int preset = 0; preset < presets; ++preset)
        {
            const std::filesystem::path folder = subBankFolder / ("I" + std::to_string(preset));
            writeText(folder / "NomInstrument", "Preset" + std::to_string(preset));
            ProgramRecord record {};
            resetProgramRecord(record);
            // The cast keeps the division from truncating to 0: of 40 presets, number 10 stores
            // 0.25 and the last 0.975. Each sub-bank repeats the same values.
            record.storeParameter(17, (float)preset / presets);
            std::unique_ptr<CCPFileIO> file(CCPFileIO::create(&settings));
            if (file->openAbsolute((folder / "Parametres").c_str(), "wb") == 0)
                PresetParameterFile::write(*file, name, "Sub", "Preset", nullptr, record);
        }
    }
}

std::filesystem::path makeScratchFolders(const std::filesystem::path& base, const std::string& prefix)
{
    const std::filesystem::path scratch = base / (prefix + "-" + std::to_string(getpid()));
    // Set before a fork, both variables reach the child too, so the two processes share one
    // library.
    setenv("VANTHOR_USER_DATA", (scratch / "userdata").c_str(), 1);
    setenv("TEMP", (scratch / "temp").c_str(), 1);
    std::filesystem::create_directories(scratch / "temp");
    return scratch;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    // Sorts its own copy. The values must not be empty; of eight, index 4 gives the upper of the
    // two middle ones.
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace librarybench
