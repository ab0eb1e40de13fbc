#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/presets/RecordingDialogs.h"

#include "platform/os/CriticalSection.h"
#include "presets/PresetDatabase.h"
#include "presets/ProgramRecord.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

constexpr int kPathBanks = 2;
constexpr int kPathSubBanks = 2;
constexpr int kPathPresets = 3;
constexpr int kPathBlock = 64;
// Rounds of the main thread's work: each takes and gives back programs and saves in both
// instances, and every fourth makes and deletes a preset.
constexpr int kPathRounds = 24;
constexpr int32_t kPathExchange = vst::fourCC('V', 'e', 'l', 'X');

// Names of different lengths, each sub-bank's and preset's numbered after its place, so that
// neither a path made of two paths' words nor names taken from two entries are an entry's.
const char* const kBankNames[kPathBanks] = {"Keys", "Strings_and_pads"};
const char* const kSubBankNames[kPathSubBanks] = {"Warm", "Bright_leads_of_the_eighties"};
const char* const kPresetNames[kPathPresets] = {"p", "A_long_preset_name", "Mid"};

// The path "bank/sub-bank/preset" of every entry the library holds now, "All" with them.
void addLibraryPaths(VanthorV& plugin, std::set<std::string>& paths)
{
    const os::ScopedLock lock(PresetDatabase::getLock());
    for (int b = 0; b < plugin.getNumBanks(); ++b)
        for (int s = 0; s < plugin.getNumSubBanks(b); ++s)
            for (int p = 0; p < plugin.getNumPresets(b, s); ++p)
                paths.insert(plugin.getBankNameAt(b) + "/" + plugin.getSubBankNameAt(b, s) + "/"
                             + plugin.getPresetNameAt(b, s, p));
}

std::set<std::string> presetNamesOf(VanthorV& plugin, int bank, int subBank)
{
    const os::ScopedLock lock(PresetDatabase::getLock());
    std::set<std::string> names;
    for (int p = 0; p < plugin.getNumPresets(bank, subBank); ++p)
        names.insert(plugin.getPresetNameAt(bank, subBank, p));
    return names;
}

std::string toolbarNamesOf(VanthorV& plugin)
{
    std::string names[3];
    plugin.getCurrentNames(names[0], names[1], names[2]);
    return names[0] + "/" + names[1] + "/" + names[2];
}

std::string joined(const std::set<std::string>& texts)
{
    std::string all;
    for (const std::string& text : texts)
        all += "\n  " + text;
    return all;
}

// How a host takes the program and gives it back: the state chunk, or the 'VelX' exchange.
struct ChunkWay
{
    const char* label;
    std::function<std::string(HostedInstance&)> take;
    std::function<void(HostedInstance&, std::string)> give;
};

const ChunkWay kChunkWays[] = {
    {"state chunk", [](HostedInstance& instance) { return instance.takeChunk(); },
     [](HostedInstance& instance, std::string chunk) { instance.giveChunk(std::move(chunk)); }},
    {"exchange",
     [](HostedInstance& instance) {
         void* data = nullptr;
         const intptr_t size = instance.host.dispatch(vst::effVendorSpecific, kPathExchange, 0, &data, 1.0f);
         return data != nullptr && size > 0 ? std::string(static_cast<const char*>(data), (std::size_t)size)
                                            : std::string();
     },
     [](HostedInstance& instance, std::string chunk) {
         if (chunk.size() == ProgramRecord::kSize)
             instance.host.dispatch(vst::effVendorSpecific, kPathExchange, 0, chunk.data(), 2.0f);
     }},
};

// Two instances share a library whose folder is a link, so that no change count tells the
// process of a change and every change reads the library again. The audio thread renders both
// with bank selects and program changes, and puts the presets they choose in place, while the
// main thread saves, makes and deletes presets in both and gives them back programs taken
// earlier. Every program taken holds the whole path of a preset the library had, and the
// toolbar's names are one preset's; under ThreadSanitizer no access to the path, its locator or
// the names races.
TEST(PresetPathStress, TakenProgramsAndToolbarNamesHoldOnePresetWhileMidiAndSavesChangeThem)
{
    ScratchFolders scratch;
    const std::filesystem::path userData = scratch.getUserData().getFullPathName().toStdString();
    const std::filesystem::path library = scratch.getRoot().getChildFile("library").getFullPathName().toStdString();
    std::filesystem::create_directories(userData);
    std::filesystem::create_directories(library);
    std::filesystem::create_directory_symlink(library, userData / "save");
    PresetLibraryFiles files(scratch.getUserData());
    for (int b = 0; b < kPathBanks; ++b)
    {
        files.writeBank(b, kBankNames[b]);
        for (int s = 0; s < kPathSubBanks; ++s)
        {
            files.writeSubBank(b, s, kSubBankNames[s] + std::to_string(b));
            for (int p = 0; p < kPathPresets; ++p)
                files.writePreset(b, s, p, kPresetNames[p] + std::to_string(b) + std::to_string(s),
                                  "VOLUME " + std::to_string(0.2 + 0.1 * p) + "\n");
        }
    }

    RecordingDialogs dialogs;
    HostedInstance instances[2];
    for (HostedInstance& instance : instances)
        instance.host.setProcessLevel(vst::kVstProcessLevelRealtime);
    std::set<std::string> paths;
    addLibraryPaths(instances[0].plugin(), paths);

    std::atomic<bool> stop {false};
    std::thread audio([&] {
        for (int block = 0; !stop.load(); ++block)
        {
            for (int i = 0; i < 2; ++i)
            {
                vsthost::HostedPlugin& host = instances[i].host;
                const int step = block + 3 * i;
                if (step % 7 == 0)
                    host.queueMidi(0xB0, 0, (uint8_t)(step / 7 % kPathBanks), 0);
                if (step % 3 == 0)
                    host.queueMidi(0xB0, 32, (uint8_t)(step / 3 % kPathSubBanks), 0);
                host.queueMidi(0xC0, (uint8_t)(step % kPathPresets), 0, 1);
                host.processBlock(kPathBlock);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });

    std::set<std::string> strayPaths;
    std::set<std::string> strayNames;
    const auto check = [&](HostedInstance& instance, const ChunkWay& way) {
        std::string chunk = way.take(instance);
        const std::string path = plugintest::pathOfChunk(chunk);
        if (paths.count(path) == 0)
            strayPaths.insert(std::string(way.label) + ": " + path);
        const std::string names = toolbarNamesOf(instance.plugin());
        if (paths.count(names) == 0)
            strayNames.insert(names);
        return chunk;
    };

    // A new preset in the sub-bank, deleted again at once.
    const auto makeAndDelete = [&](VanthorV& plugin, int bank, int subBank) {
        const std::set<std::string> before = presetNamesOf(plugin, bank, subBank);
        if (plugin.saveAsNewPreset(plugin.entryAt(bank, subBank)) != 0)
            return;
        addLibraryPaths(plugin, paths);
        for (int p = 0; p < plugin.getNumPresets(bank, subBank); ++p)
            if (before.count(plugin.getPresetNameAt(bank, subBank, p)) == 0)
            {
                plugin.deletePreset(plugin.entryAt(bank, subBank, p));
                break;
            }
        addLibraryPaths(plugin, paths);
    };

    std::vector<std::string> taken;
    for (int round = 0; round < kPathRounds; ++round)
    {
        for (int i = 0; i < 2; ++i)
        {
            HostedInstance& instance = instances[i];
            const ChunkWay& way = kChunkWays[(round + i) % 2];
            taken.push_back(check(instance, way));
            instance.plugin().saveCurrentPreset();
            addLibraryPaths(instance.plugin(), paths);
            for (std::size_t back : {taken.size() / 2, taken.size() / 3, taken.size() / 4})
            {
                way.give(instance, taken[back]);
                check(instance, way);
            }
        }
        if (round % 4 == 0)
            makeAndDelete(instances[round / 4 % 2].plugin(), round / 8 % kPathBanks, round / 16 % kPathSubBanks);
    }
    stop.store(true);
    audio.join();

    for (HostedInstance& instance : instances)
        for (const ChunkWay& way : kChunkWays)
            check(instance, way);
    EXPECT_TRUE(strayPaths.empty()) << "taken programs with a path the library never had:" << joined(strayPaths);
    EXPECT_TRUE(strayNames.empty()) << "toolbar names of no preset:" << joined(strayNames);
}

} // namespace
