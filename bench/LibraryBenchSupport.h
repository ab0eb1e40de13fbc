#pragma once

#include "platform/vst/VstAbi.h"
#include "presets/DiskCalls.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// What the benchmarks of the library's files share: an instance made in this process, a disk
// whose syncs are counted and can be left out, a bank folder written as the library holds it, and
// the figures' arithmetic.
namespace librarybench
{

using Clock = std::chrono::steady_clock;

vst::AEffect* inProcessEntry(vst::HostCallback audioMaster);

// Counts the syncs; left out, each answers as done without waiting on the disk.
class CountingDiskCalls : public DiskCalls
{
public:
    int syncFile(int descriptor) override;
    int syncFolder(const char* folder) override;
    int syncFileSystem(const char* path) override;

    std::atomic<bool> synced {true};
    std::atomic<int> syncs {0};
};

// The file with the text, its folders made.
void writeText(const std::filesystem::path& file, const std::string& text);

// The bank folder save/P<number> of the user data folder, named name: subBanks sub-banks of
// presets presets, each preset its own sound.
void writeBankFolder(const std::filesystem::path& userData, int number, const std::string& name, int subBanks,
                     int presets);

// The scratch folder <base>/<prefix>-<pid>, with the user data and temporary folders of the
// process pointed into it.
std::filesystem::path makeScratchFolders(const std::filesystem::path& base, const std::string& prefix);

double millisecondsSince(Clock::time_point start);
double median(std::vector<double> values);

} // namespace librarybench
