#include "bench/ProgramChangeBenchmark.h"

#include "presets/CCPFileIO.h"
#include "presets/PresetParameterFile.h"
#include "presets/ProductSettings.h"
#include "presets/ProgramRecord.h"
#include "tools/host/HostedPlugin.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>

namespace
{

constexpr double kRate = 44100.0;
constexpr int kBlock = 64;
constexpr int kSubBanks = 2;
constexpr int kPresetsPerSubBank = 64;
constexpr int kHeldNotes = 8;
constexpr int kRounds = 200;
constexpr int kOrdinaryBlocksPerRound = 8;

using Clock = std::chrono::steady_clock;

void writeText(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// One bank of two sub-banks of presets that all differ, in the folder tree the library reads.
void writeLibrary(const std::filesystem::path& userData)
{
    std::filesystem::remove_all(userData);
    const std::filesystem::path bank = userData / "save" / "P0";
    writeText(bank / "NomPreset", "Bench");
    ProductSettings settings("Vanthor-V2", "VANTHORV");
    for (int subBank = 0; subBank < kSubBanks; ++subBank)
    {
        const std::filesystem::path subBankFolder = bank / ("B" + std::to_string(subBank));
        writeText(subBankFolder / "NomBanque", "Sub" + std::to_string(subBank));
        for (int preset = 0; preset < kPresetsPerSubBank; ++preset)
        {
            const std::filesystem::path folder = subBankFolder / ("I" + std::to_string(preset));
            writeText(folder / "NomInstrument", "Preset" + std::to_string(preset));
            ProgramRecord record {};
            resetProgramRecord(record);
            record.storeParameter(156, (float)(preset % 3));
            record.storeParameter(17, (float)preset / kPresetsPerSubBank);
            record.storeParameter(107, (float)subBank / kSubBanks);
            std::unique_ptr<CCPFileIO> file(CCPFileIO::create(&settings));
            if (file->openAbsolute((folder / "Parametres").c_str(), "wb") == 0)
                PresetParameterFile::write(*file, "Bench", "Sub" + std::to_string(subBank),
                                           "Preset" + std::to_string(preset), nullptr, record);
        }
    }
}

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, (size_t)((double)values.size() * share))];
}

// Renders one block and returns its wall-clock time in milliseconds; then sleeps for the rest of
// the block's period, as a host in real time would before its next block.
double timedBlock(vsthost::HostedPlugin& host)
{
    const Clock::time_point start = Clock::now();
    host.processBlock(kBlock);
    const Clock::duration spent = Clock::now() - start;
    const auto period = std::chrono::duration<double>((double)kBlock / kRate);
    if (spent < period)
        std::this_thread::sleep_for(period - spent);
    return std::chrono::duration<double, std::milli>(spent).count();
}

} // namespace

namespace
{

// One level's run: the median and 99th percentile of ordinary blocks and of the blocks that carry
// a program change.
void runLevel(vst::EntryProc entry, int32_t level, const char* name)
{
    vsthost::HostedPlugin host;
    if (!host.instantiate(entry))
        return;
    host.open();
    host.setSampleRate(kRate);
    host.setBlockSize(kBlock);
    host.resume();
    host.setProcessLevel(level);
    for (int n = 0; n < kHeldNotes; ++n)
        host.queueMidi(0x90, (uint8_t)(48 + n * 3), 100, 0);
    for (int i = 0; i < 50; ++i)
        timedBlock(host);

    std::vector<double> ordinary;
    std::vector<double> changes;
    for (int round = 0; round < kRounds; ++round)
    {
        // The harness logs every request; its log is emptied outside the timed blocks, so a
        // growing log never weighs on them.
        host.getRequestLog().clear();
        for (int i = 0; i < kOrdinaryBlocksPerRound; ++i)
            ordinary.push_back(timedBlock(host));
        host.queueMidi(0xC0, (uint8_t)(round % kPresetsPerSubBank), 0, 0);
        host.queueMidi(0x90, 72, 100, 16);
        host.queueMidi(0x80, 72, 0, 48);
        changes.push_back(timedBlock(host));
    }
    host.close();
    std::printf("%-22s %10.3f %10.3f %12.3f %12.3f %12.3f\n", name, percentile(ordinary, 0.5),
                percentile(ordinary, 0.99), percentile(changes, 0.5), percentile(changes, 0.99),
                percentile(changes, 1.0));
    std::fflush(stdout);
}

// Threads that keep every core busy until stopped, as other programs on a loaded machine do.
class BusyMachine
{
public:
    BusyMachine()
    {
        for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
            threads.emplace_back([this] {
                // At the normal priority of other programs, whatever the creating thread has.
                sched_param normal {};
                pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
                volatile unsigned long spin = 0;
                while (!stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~BusyMachine()
    {
        stop = true;
        for (std::thread& thread : threads)
            thread.join();
    }

private:
    std::atomic<bool> stop {false};
    std::vector<std::thread> threads;
};

} // namespace

int runProgramChangeBenchmark(vst::EntryProc entry, const std::filesystem::path& userData)
{
    writeLibrary(userData);
    // Hosts render at real-time priority; the benchmark's audio thread does too where the system
    // allows it, so that only waiting, not the busy machine's other threads, can delay a block.
    sched_param priority {};
    priority.sched_priority = sched_get_priority_min(SCHED_FIFO);
    const bool realTimePriority = pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0;
    std::printf("MIDI program change with a note in one block: wall-clock block time in ms\n");
    std::printf("%d-frame blocks at %.1f kHz, %d presets in %d sub-banks, %d notes held, %d program changes, "
                "audio thread at %s priority\n",
                kBlock, kRate / 1000.0, kSubBanks * kPresetsPerSubBank, kSubBanks, kHeldNotes, kRounds,
                realTimePriority ? "real-time" : "normal");
    const std::pair<int32_t, const char*> levels[] = {{vst::kVstProcessLevelUnknown, "0 (not said)"},
                                                      {vst::kVstProcessLevelRealtime, "2 (real time)"},
                                                      {vst::kVstProcessLevelOffline, "4 (offline)"}};
    for (const bool busy : {false, true})
    {
        std::printf("%s\n%-22s %10s %10s %12s %12s %12s\n",
                    busy ? "every core busy with other threads" : "machine otherwise idle", "process level",
                    "block med", "block p99", "change med", "change p99", "change max");
        std::unique_ptr<BusyMachine> load = busy ? std::make_unique<BusyMachine>() : nullptr;
        for (const auto& [level, name] : levels)
            runLevel(entry, level, name);
    }
    return 0;
}
