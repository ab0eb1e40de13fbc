#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/presets/RecordingDialogs.h"

#include "presets/ProgramRecord.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>

namespace
{

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

constexpr int kRaceBlock = 64;
// The editor's writes go on for at least this many rounds and until this many program changes
// have come between them.
constexpr int kRaceRounds = 150;
constexpr int kRaceProgramChanges = 40;
constexpr auto kRaceLimit = std::chrono::seconds(120);
// A program change that has not put its preset in place after this long is lost.
constexpr auto kArrivalLimit = std::chrono::seconds(5);

// A sound told apart by the first and the last sound parameter of the record, so that a copy made
// of two sounds shows as neither.
struct Tag
{
    float first;
    float last;

    bool operator==(const Tag&) const = default;
};

constexpr int kFirstTagParameter = 0;
constexpr int kLastTagParameter = 95;
constexpr const char* kFirstTagKey = "WIDTH_OSC1";
constexpr const char* kLastTagKey = "VS_VCA_PAN32";

// "Keys / Main": programs 0 and 1 are the presets the program changes alternate between, program
// 2 the preset a save as writes over. Every rename keeps that order.
constexpr Tag kK1Sound {0.125f, 0.25f};
constexpr Tag kK2Sound {0.875f, 0.75f};
constexpr Tag kTargetSound {0.375f, 0.625f};
constexpr const char* kRacePresetNames[] = {"K1", "K2", "T"};
constexpr Tag kSounds[] = {kK1Sound, kK2Sound, kTargetSound};

std::string describeTag(const Tag& tag)
{
    for (int p = 0; p < 3; ++p)
        if (tag == kSounds[p])
            return std::string("the sound of ") + kRacePresetNames[p];
    std::ostringstream text;
    text << "a sound of none (" << tag.first << ", " << tag.last << ")";
    return text.str();
}

std::string parametresOf(const Tag& tag)
{
    std::ostringstream text;
    text.setf(std::ios::scientific);
    text << kFirstTagKey << " " << tag.first << "\n" << kLastTagKey << " " << tag.last << "\n";
    return text.str();
}

float valueOf(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(key + " ", 0) == 0)
            return std::stof(line.substr(key.size() + 1));
    return -1.0f;
}

Tag tagOfFile(const juce::File& file)
{
    const std::string text = PresetLibraryFiles::readFile(file);
    return {valueOf(text, kFirstTagKey), valueOf(text, kLastTagKey)};
}

Tag tagOfChunk(const std::string& chunk)
{
    if (chunk.size() != ProgramRecord::kSize)
        return {-1.0f, -1.0f};
    ProgramRecord record;
    std::memcpy(record.data(), chunk.data(), sizeof(ProgramRecord));
    return {record.getParameter(kFirstTagParameter), record.getParameter(kLastTagParameter)};
}

std::string presetOfChunk(const std::string& chunk)
{
    const std::string path = plugintest::pathOfChunk(chunk);
    return path.substr(path.rfind('/') + 1);
}

// What the editor's thread does while the program changes come.
enum class EditorWrite
{
    save,
    renameAndSave,
    saveAsOverAnEntry,
};

struct RaceCase
{
    const char* label;
    EditorWrite write;
};

const RaceCase kRaceCases[] = {
    {"toolbar Save", EditorWrite::save},
    {"rename and Save", EditorWrite::renameAndSave},
    {"save as over an entry", EditorWrite::saveAsOverAnEntry},
};

class SaveDuringProgramChangeStress : public ::testing::TestWithParam<RaceCase>
{
protected:
    SaveDuringProgramChangeStress() : files(scratch.getUserData())
    {
        files.writeBank(0, "Keys");
        files.writeSubBank(0, 0, "Main");
        for (int p = 0; p < 3; ++p)
            files.writePreset(0, 0, p, kRacePresetNames[p], parametresOf(kSounds[p]));
    }

    Tag fileTag(int preset) const { return tagOfFile(files.presetFolder(0, 0, preset).getChildFile("Parametres")); }

    ScratchFolders scratch;
    PresetLibraryFiles files;
    RecordingDialogs dialogs;
};

// A host's audio thread alternates program changes between two presets, block after block, while
// the editor's thread writes the current sound and the host takes chunks. Whatever the timing, each
// preset file keeps its own sound (the preset saved over holds one whole sound of the two), a
// chunk names the preset whose sound it holds, and every program change puts its preset in place.
TEST_P(SaveDuringProgramChangeStress, EverySoundGoesOnlyIntoItsOwnEntryAndEveryProgramChangeArrives)
{
    const RaceCase& race = GetParam();
    HostedInstance instance;
    instance.host.setProcessLevel(vst::kVstProcessLevelRealtime);
    VanthorV& plugin = instance.plugin();
    plugin.selectPresetAt(0, 0, 0, true);

    std::atomic<bool> stop {false};
    std::atomic<int> programChanges {0};
    std::atomic<int> lost {0};
    std::atomic<int> mixed {0};
    std::thread audio([&] {
        for (int program = 1; !stop.load(); program ^= 1)
        {
            instance.host.queueMidi(0xC0, (uint8_t)program, 0, 0);
            const auto deadline = std::chrono::steady_clock::now() + kArrivalLimit;
            Tag playing {};
            do
            {
                instance.host.processBlock(kRaceBlock);
                playing = {plugin.getParameter(kFirstTagParameter), plugin.getParameter(kLastTagParameter)};
                if (!(playing == kK1Sound || playing == kK2Sound || playing == kTargetSound))
                    ++mixed;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            } while (!(playing == kSounds[program]) && std::chrono::steady_clock::now() < deadline);
            if (!(playing == kSounds[program]))
                ++lost;
            ++programChanges;
        }
    });

    std::string strays;
    const auto checkFiles = [&](int round) {
        for (int p = 0; p < 2; ++p)
            if (!(fileTag(p) == kSounds[p]) && strays.size() < 2000)
                strays += "\n  round " + std::to_string(round) + ": " + kRacePresetNames[p] + " holds "
                          + describeTag(fileTag(p));
        const Tag target = fileTag(2);
        if (!(target == kK1Sound || target == kK2Sound || target == kTargetSound) && strays.size() < 2000)
            strays += "\n  round " + std::to_string(round) + ": T holds " + describeTag(target);
    };
    // The host takes the whole state and the program: each names the preset whose sound it holds.
    const auto checkChunks = [&](int round) {
        for (const bool program : {false, true})
        {
            const std::string chunk = instance.takeChunk(program);
            const std::string preset = presetOfChunk(chunk);
            const Tag held = tagOfChunk(chunk);
            const bool whole = held == kK1Sound || held == kK2Sound || held == kTargetSound;
            if (!((preset == "K1" && held == kK1Sound) || (preset == "K2" && held == kK2Sound)
                  || (preset == "T" && whole))
                && strays.size() < 2000)
                strays += "\n  round " + std::to_string(round) + ": a chunk names " + preset + " and holds "
                          + describeTag(held);
        }
    };
    const auto writesEnd = std::chrono::steady_clock::now() + kRaceLimit;
    int round = 0;
    for (; (round < kRaceRounds || programChanges.load() < kRaceProgramChanges)
           && std::chrono::steady_clock::now() < writesEnd;
         ++round)
    {
        switch (race.write)
        {
        case EditorWrite::save:
            plugin.saveCurrentPreset();
            break;
        case EditorWrite::renameAndSave:
            // The sub-bank's name field, as the toolbar gives it: the presets keep their order.
            plugin.setCurrentNames(nullptr, round % 2 == 0 ? "Main_b" : "Main", nullptr);
            plugin.saveCurrentPreset();
            break;
        case EditorWrite::saveAsOverAnEntry:
            plugin.saveToPreset(plugin.entryAt(0, 0, 2));
            break;
        }
        checkChunks(round);
        checkFiles(round);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A few more program changes after the writes, so that the last ones are seen to arrive.
    const int afterWrites = programChanges.load() + 4;
    while (programChanges.load() < afterWrites)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop.store(true);
    audio.join();
    checkFiles(round);

    EXPECT_TRUE(strays.empty()) << race.label << ":" << strays;
    EXPECT_EQ(0, lost.load()) << race.label << ": program changes that never arrived, of " << programChanges.load();
    EXPECT_EQ(0, mixed.load()) << race.label << ": blocks that played a sound made of two";
    EXPECT_GE(programChanges.load(), kRaceProgramChanges) << race.label;
    EXPECT_TRUE(dialogs.warnings.empty()) << race.label << ": " << dialogs.warnings.front();
}

INSTANTIATE_TEST_SUITE_P(Writes, SaveDuringProgramChangeStress, ::testing::ValuesIn(kRaceCases),
                         [](const ::testing::TestParamInfo<RaceCase>& info) {
                             std::string name = info.param.label;
                             for (char& c : name)
                                 if (!std::isalnum((unsigned char)c))
                                     c = '_';
                             return name;
                         });

} // namespace
