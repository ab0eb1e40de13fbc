#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/presets/RecordingDialogs.h"
#include "tests/support/ChildRun.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FileCallFailures.h"
#include "tests/support/SteppedChild.h"

#include "presets/CBank.h"
#include "presets/CCPFileIO.h"
#include "presets/CSubBank.h"
#include "presets/EntryLocator.h"
#include "presets/PresetDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using plugintest::BankFileBuilder;
using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

// The first token of a name file.
std::string nameIn(const juce::File& file)
{
    const std::string text = PresetLibraryFiles::readFile(file);
    return text.substr(0, text.find_first_of(std::string(" \n\0", 3)));
}

// The library as the folders hold it: "Bank/Sub/Preset" of every entry with a name file, to the
// text of its "Parametres", whatever the numbers of the folders. An entry listed twice shows as
// its name with " (twice)".
std::map<std::string, std::string> libraryOnDisk(const juce::File& save)
{
    std::map<std::string, std::string> entries;
    const auto folders = [](const juce::File& parent, const char* nameFile) {
        std::vector<std::pair<std::string, juce::File>> found;
        for (const juce::File& folder : parent.findChildFiles(juce::File::findDirectories, false))
            if (folder.getChildFile(nameFile).existsAsFile())
                found.emplace_back(nameIn(folder.getChildFile(nameFile)), folder);
        return found;
    };
    for (const auto& [bank, bankFolder] : folders(save, "NomPreset"))
        for (const auto& [subBank, subBankFolder] : folders(bankFolder, "NomBanque"))
            for (const auto& [preset, presetFolder] : folders(subBankFolder, "NomInstrument"))
            {
                std::string key = bank + "/" + subBank + "/" + preset;
                if (entries.count(key) != 0)
                    key += " (twice)";
                entries[key] = PresetLibraryFiles::readFile(presetFolder.getChildFile("Parametres"));
            }
    return entries;
}

const std::string kKeysSound = "VOLUME 1.000000e-01\n";
const std::string kUserSound = "VOLUME 2.000000e-01\n";
const std::string kFirstSound = "VOLUME 3.000000e-01\n";

// The user's library: "Aaa / X / Y", "Keys / Main / K1" and "User / Sub / First".
struct SharedLibrary
{
    SharedLibrary()
    {
        files.writeBank(0, "Aaa");
        files.writeSubBank(0, 0, "X");
        files.writePreset(0, 0, 0, "Y", kFirstSound);
        files.writeBank(1, "Keys");
        files.writeSubBank(1, 0, "Main");
        files.writePreset(1, 0, 0, "K1", kKeysSound);
        files.writeBank(2, "User");
        files.writeSubBank(2, 0, "Sub");
        files.writePreset(2, 0, 0, "First", kUserSound);
    }

    juce::File userData() const { return scratch.getUserData(); }
    std::map<std::string, std::string> onDisk() const { return libraryOnDisk(userData().getChildFile("save")); }

    ScratchFolders scratch;
    PresetLibraryFiles files {scratch.getUserData()};
};

int importBankFile(VanthorV& plugin, const juce::File& file)
{
    std::unique_ptr<CCPFileIO> io(CCPFileIO::create(plugin.getProductSettings()));
    if (io->openAbsolute(file.getFullPathName().toRawUTF8(), "rb") != 0)
        return -100;
    const int result = plugin.importBankFile(io.get());
    io->close();
    return result;
}

// Another process changes the library while an instance has "User / Sub / First" selected, with a
// sound of its own; the instance then saves, or renames its preset as the toolbar does (its names
// set, then saved). Each entry keeps its own name and files: the instance's sound reaches its own
// preset only. Where the other process took the selected bank away, the save writes nothing and
// the user is told.
TEST(LibraryAcrossProcesses, ASaveAfterAnotherProcessChangedTheLibraryWritesIntoItsOwnEntry)
{
    struct Change
    {
        const char* label;
        std::function<std::string(SharedLibrary&)> run;
        bool removesSelection;
    };
    const Change changes[] = {
        {"a save as new bank",
         [](SharedLibrary&) {
             HostedInstance instance;
             return std::to_string(instance.plugin().saveAsNewBank());
         },
         false},
        {"an import of a bank sorting first",
         [](SharedLibrary& library) {
             const juce::File file = library.scratch.getRoot().getChildFile("Abc.vanvbank");
             BankFileBuilder::simpleBank("Abc").writeTo(file);
             HostedInstance instance;
             return std::to_string(importBankFile(instance.plugin(), file));
         },
         false},
        {"a start that autoloads a bank sorting first",
         [](SharedLibrary& library) {
             BankFileBuilder::simpleBank("Abc").writeTo(library.userData().getChildFile("autoload/Abc.vanvbank"));
             HostedInstance instance;
             return std::string("0");
         },
         false},
        {"a delete of the bank sorting first",
         [](SharedLibrary&) {
             HostedInstance instance;
             instance.plugin().deleteBank(instance.plugin().entryAt(0));
             return std::string("0");
         },
         false},
        {"a delete of the selected bank",
         [](SharedLibrary&) {
             HostedInstance instance;
             instance.plugin().deleteBank(instance.plugin().entryAt(2));
             return std::string("0");
         },
         true},
    };
    struct Save
    {
        const char* label;
        const char* presetName; // the name the preset has after the save
        std::function<int(VanthorV&)> run;
    };
    const Save saves[] = {
        {"save", "First", [](VanthorV& plugin) { return plugin.saveCurrentPreset(); }},
        {"rename", "Renamed",
         [](VanthorV& plugin) {
             plugin.setCurrentNames("User", "Sub", "Renamed");
             return plugin.saveCurrentPreset();
         }},
    };

    for (const Change& change : changes)
        for (const Save& save : saves)
        {
            SCOPED_TRACE(std::string(change.label) + ", then " + save.label);
            SharedLibrary library;
            SteppedChild selecting([&](const std::function<void()>& readyThenWait) {
                RecordingDialogs dialogs;
                HostedInstance instance;
                VanthorV& plugin = instance.plugin();
                plugin.selectPresetAt(2, 0, 0, true);
                plugin.setParameter(0, 0.75f);
                readyThenWait();
                const int result = save.run(plugin);
                return std::to_string(result) + " " + std::to_string(dialogs.warnings.size());
            });
            ASSERT_TRUE(selecting.waitReady());

            const childrun::Outcome changed = childrun::run([&] { return change.run(library); });
            ASSERT_TRUE(changed.finished);
            ASSERT_EQ("0", changed.answer) << changed.log.joinIntoString("\n");
            std::map<std::string, std::string> expected = library.onDisk();
            ASSERT_EQ(kKeysSound, expected["Keys/Main/K1"]);

            const std::string answer = selecting.go();
            const std::map<std::string, std::string> after = library.onDisk();
            if (change.removesSelection)
            {
                EXPECT_EQ(std::to_string(VanthorV::kChangeRefused) + " 1", answer);
                EXPECT_EQ(expected, after);
                continue;
            }
            EXPECT_EQ("0 0", answer);
            ASSERT_EQ(1u, expected.erase("User/Sub/First"));
            const std::string own = std::string("User/Sub/") + save.presetName;
            ASSERT_EQ(1u, after.count(own));
            EXPECT_NE(kUserSound, after.at(own));
            expected[own] = after.at(own);
            EXPECT_EQ(expected, after);
        }
}

// Every "Parametres" file of the library by its folder, relative to "save".
std::map<std::string, std::string> soundsByFolder(const juce::File& save)
{
    std::map<std::string, std::string> sounds;
    for (const juce::File& file : save.findChildFiles(juce::File::findFiles, true, "Parametres"))
        if (!file.getRelativePathFrom(save).startsWithChar('.'))
            sounds[file.getRelativePathFrom(save).toStdString()] = PresetLibraryFiles::readFile(file);
    return sounds;
}

// Presets that another entry's names or place could be taken for: "Aaa / Main / Init" and
// "Bbb / Main / Init", which "All" lists side by side, and two "Init" in "Ccc / Twin".
void writeLookalikes(const PresetLibraryFiles& files)
{
    files.writeBank(0, "Aaa");
    files.writeSubBank(0, 0, "Main");
    files.writePreset(0, 0, 0, "Init", kFirstSound);
    files.writeBank(1, "Bbb");
    files.writeSubBank(1, 0, "Main");
    files.writePreset(1, 0, 0, "Init", kKeysSound);
    files.writeBank(2, "Ccc");
    files.writeSubBank(2, 0, "Twin");
    files.writePreset(2, 0, 0, "Init", kUserSound);
    files.writePreset(2, 0, 1, "Init", kKeysSound);
}

// A change of the library that another process makes; its answer is the change's.
childrun::Outcome changeInAnotherProcess(const std::function<int(PresetDatabase&)>& change)
{
    return childrun::run([&] {
        ProductSettings settings("Vanthor-V2", "VANTHORV");
        PresetDatabase database(&settings);
        return std::to_string(change(database));
    });
}

// The sounds of the library changed in the folder given and nowhere else.
void expectOnlyTheSoundIn(const char* folder, std::map<std::string, std::string> before,
                          const std::map<std::string, std::string>& after)
{
    ASSERT_EQ(1u, after.count(folder));
    ASSERT_EQ(1u, before.count(folder));
    EXPECT_NE(before.at(folder), after.at(folder));
    before[folder] = after.at(folder);
    EXPECT_EQ(before, after);
}

// A MIDI program change, played until the preset it chose is in place.
void playProgramChange(HostedInstance& instance, int program)
{
    instance.host.queueMidi(0xC0, (std::uint8_t)program, 0, 0);
    for (int block = 0; block < 4; ++block)
    {
        instance.host.processBlock(64);
        while (instance.plugin().isPresetLoadPending())
            std::this_thread::yield();
    }
}

// One process chooses a preset that another entry's name or place could be taken for: Bbb's "Init"
// through "All", where Aaa's "Init" sits beside it, or the second of two "Init" in one sub-bank.
// Another process then changes the library so that names and places no longer point where they
// did; the first one saves into its choice, as the toolbar does or as save as does with the entry
// its menu showed, or deletes it from its menu. The sound reaches the chosen preset's folder and
// no other; where the other process took the choice away (deleted, or renamed so that its folder
// now holds an entry of another name), nothing is written and the user is told.
TEST(LibraryAcrossProcesses, AChangeReachesOnlyTheEntryChosenWhateverAnotherProcessChanged)
{
    struct Choice
    {
        const char* label;
        int bank;
        int subBank;
        int preset;
        const char* folder;
    };
    // "All" comes after the three banks; its "Main" lists Aaa's Init, Aaa's Zed and Bbb's Init.
    const Choice choices[] = {
        {"Bbb's Init through All", 3, 0, 2, "P1/B0/I0/Parametres"},
        {"the second Init of Ccc's Twin", 2, 0, 1, "P2/B0/I1/Parametres"},
    };
    struct Change
    {
        const char* label;
        std::function<int(PresetDatabase&)> run;
        // The choices the change takes away.
        std::vector<std::string> removes;
    };
    const Change changes[] = {
        {"a delete of Aaa / Main / Zed", [](PresetDatabase& database) { return database.deletePreset(0, 0, 1); }, {}},
        {"a new bank Aab / Main / Init",
         [](PresetDatabase& database) {
             std::string bank = "Aab";
             std::string subBank = "Main";
             std::string preset = "Init";
             return database.createBank(bank, subBank, preset);
         },
         {}},
        {"a new preset Aaa / Main / Abc",
         [](PresetDatabase& database) {
             std::string preset = "Abc";
             return database.createPreset(preset, 0, 0);
         },
         {}},
        {"a rename of Aaa to Bzz",
         [](PresetDatabase& database) {
             std::string name = "Bzz";
             return database.renameBank(name, 0);
         },
         {}},
        {"a delete of the first Init of Twin", [](PresetDatabase& database) { return database.deletePreset(2, 0, 0); },
         {}},
        {"a delete of Bbb", [](PresetDatabase& database) { return database.deleteBank(1); },
         {"Bbb's Init through All"}},
        {"a rename of the second Init of Twin",
         [](PresetDatabase& database) {
             std::string name = "Other";
             return database.renamePreset(name, 2, 0, 1);
         },
         {"the second Init of Ccc's Twin"}},
    };
    struct Action
    {
        const char* label;
        bool deletes;
        std::function<int(VanthorV&, const EntryKey&)> run;
    };
    const Action actions[] = {
        {"the toolbar's save", false, [](VanthorV& plugin, const EntryKey&) { return plugin.saveCurrentPreset(); }},
        {"save as over the entry the menu showed", false,
         [](VanthorV& plugin, const EntryKey& shown) { return plugin.saveToPreset(shown); }},
        {"a delete of the entry the menu showed", true,
         [](VanthorV& plugin, const EntryKey& shown) {
             plugin.deletePreset(shown);
             return 0;
         }},
    };

    for (const Choice& choice : choices)
        for (const Change& change : changes)
            for (const Action& action : actions)
            {
                SCOPED_TRACE(std::string(choice.label) + ", " + change.label + ", then " + action.label);
                ScratchFolders scratch;
                const PresetLibraryFiles files(scratch.getUserData());
                writeLookalikes(files);
                files.writePreset(0, 0, 1, "Zed", kFirstSound);
                const juce::File save = scratch.getUserData().getChildFile("save");

                SteppedChild choosing([&](const std::function<void()>& readyThenWait) {
                    RecordingDialogs dialogs;
                    HostedInstance instance;
                    VanthorV& plugin = instance.plugin();
                    plugin.selectPresetAt(choice.bank, choice.subBank, choice.preset, true);
                    const EntryKey shown = plugin.entryAt(choice.bank, choice.subBank, choice.preset);
                    plugin.setParameter(0, 0.75f);
                    readyThenWait();
                    const int result = action.run(plugin, shown);
                    return std::to_string(result) + " " + std::to_string(dialogs.warnings.size());
                });
                ASSERT_TRUE(choosing.waitReady());
                const childrun::Outcome changed = changeInAnotherProcess(change.run);
                ASSERT_TRUE(changed.finished);
                ASSERT_EQ("0", changed.answer) << changed.log.joinIntoString("\n");
                std::map<std::string, std::string> expected = soundsByFolder(save);

                const std::string answer = choosing.go();
                const std::map<std::string, std::string> after = soundsByFolder(save);
                const bool removed = std::find(change.removes.begin(), change.removes.end(), choice.label)
                                     != change.removes.end();
                if (removed)
                {
                    EXPECT_EQ(std::to_string(action.deletes ? 0 : VanthorV::kChangeRefused) + " 1", answer);
                    EXPECT_EQ(expected, after);
                    continue;
                }
                EXPECT_EQ("0 0", answer);
                if (!action.deletes)
                {
                    expectOnlyTheSoundIn(choice.folder, expected, after);
                    continue;
                }
                ASSERT_EQ(1u, expected.erase(choice.folder));
                EXPECT_EQ(expected, after);
            }
}

// A host project is saved with a preset chosen that another entry's names could be taken for:
// Bbb's "Init" through "All", where Aaa's "Init" sits beside it, the second of two "Init" in one
// sub-bank, or Default1's "Default0" through "All", beside Default0's; and Aaa's "Init" in its own
// bank, which no other entry's names fit. The project is opened again in a new process, after a
// third one changed the library or not, and the toolbar's Save writes the project's sound. It
// reaches the preset the project was saved with, or nothing, and then the user is told; a project
// of the previous build, which keeps no more than the names and selectors, saves only where the
// names fit one entry.
TEST(LibraryAcrossProcesses, AReopenedProjectSavesIntoThePresetItWasSavedWith)
{
    struct Choice
    {
        const char* label;
        int bank;
        int subBank;
        int preset;
        bool viaAll;
        bool byMidi; // chosen by a MIDI program change in its sub-bank
        const char* folder;
        bool namesFitOne;
    };
    const Choice choices[] = {
        {"Bbb's Init through All", 1, 0, 0, true, false, "P1/B0/I0/Parametres", false},
        {"the second Init of Ccc's Twin", 2, 0, 1, false, false, "P2/B0/I1/Parametres", false},
        {"the second Init of Ccc's Twin by a program change", 2, 0, 1, false, true, "P2/B0/I1/Parametres", false},
        {"Default1's Default0 through All", 4, 0, 0, true, false, "P4/B0/I0/Parametres", false},
        {"Aaa's Init", 0, 0, 0, false, false, "P0/B0/I0/Parametres", true},
    };
    struct Change
    {
        const char* label;
        std::function<int(PresetDatabase&, const Choice&)> run;
        bool keepsChoice;
        bool previousBuild; // the project was saved by the previous build
    };
    const Change changes[] = {
        {"the library unchanged", [](PresetDatabase&, const Choice&) { return 0; }, true, false},
        {"a preset added that sorts first",
         [](PresetDatabase& database, const Choice& choice) {
             std::string name = "Aaa";
             return database.createPreset(name, choice.bank, choice.subBank);
         },
         true, false},
        {"the chosen preset deleted",
         [](PresetDatabase& database, const Choice& choice) {
             return database.deletePreset(choice.bank, choice.subBank, choice.preset);
         },
         false, false},
        {"the chosen preset renamed",
         [](PresetDatabase& database, const Choice& choice) {
             std::string name = "Other";
             return database.renamePreset(name, choice.bank, choice.subBank, choice.preset);
         },
         false, false},
        {"a project of the previous build, the library unchanged", [](PresetDatabase&, const Choice&) { return 0; },
         true, true},
    };

    for (const Choice& choice : choices)
        for (const Change& change : changes)
            for (const bool program : {false, true})
            {
                SCOPED_TRACE(std::string(choice.label) + ", " + change.label
                             + (program ? ", a program chunk" : ", a whole-state chunk"));
                ScratchFolders scratch;
                const PresetLibraryFiles files(scratch.getUserData());
                writeLookalikes(files);
                files.writeBank(3, "Default0");
                files.writeSubBank(3, 0, "Default0");
                files.writePreset(3, 0, 0, "Default0", kFirstSound);
                files.writeBank(4, "Default1");
                files.writeSubBank(4, 0, "Default0");
                files.writePreset(4, 0, 0, "Default0", kUserSound);
                const juce::File save = scratch.getUserData().getChildFile("save");
                const juce::File project = scratch.getRoot().getChildFile("project.chunk");

                // The sessions are hosts with no display: the library and the chunk need none.
                const childrun::Outcome saved = childrun::run([&] {
                    unsetenv("DISPLAY");
                    HostedInstance instance;
                    VanthorV& plugin = instance.plugin();
                    EntryKey key = plugin.entryAt(choice.bank, choice.subBank, choice.preset);
                    key.viaAll = choice.viaAll;
                    int bank = -1;
                    int subBank = -1;
                    int preset = -1;
                    if (!plugin.locateEntry(key, bank, subBank, preset))
                        return std::string("not found");
                    plugin.selectPresetAt(bank, subBank, choice.byMidi ? 0 : preset, true);
                    if (choice.byMidi)
                        playProgramChange(instance, preset);
                    plugin.setParameter(0, 0.75f);
                    std::string chunk = instance.takeChunk(program);
                    // The previous build knows nothing of the label's bytes after its text.
                    if (change.previousBuild)
                        std::fill(chunk.begin() + 20, chunk.begin() + 36, '\0');
                    return std::string(project.replaceWithData(chunk.data(), chunk.size()) ? "0" : "not kept");
                });
                ASSERT_TRUE(saved.finished) << saved.log.joinIntoString("\n");
                ASSERT_EQ("0", saved.answer);
                const childrun::Outcome changed =
                    changeInAnotherProcess([&](PresetDatabase& database) { return change.run(database, choice); });
                ASSERT_TRUE(changed.finished) << changed.log.joinIntoString("\n");
                ASSERT_EQ("0", changed.answer) << changed.log.joinIntoString("\n");
                const std::map<std::string, std::string> expected = soundsByFolder(save);

                const childrun::Outcome reopened = childrun::run([&] {
                    unsetenv("DISPLAY");
                    RecordingDialogs dialogs;
                    HostedInstance instance;
                    instance.giveChunk(PresetLibraryFiles::readBytes(project), program);
                    const int result = instance.plugin().saveCurrentPreset();
                    return std::to_string(result) + " " + std::to_string(dialogs.warnings.size());
                });
                ASSERT_TRUE(reopened.finished) << reopened.log.joinIntoString("\n");
                const std::map<std::string, std::string> after = soundsByFolder(save);
                if (!change.keepsChoice || (change.previousBuild && !choice.namesFitOne))
                {
                    EXPECT_EQ(std::to_string(VanthorV::kChangeRefused) + " 1", reopened.answer);
                    EXPECT_EQ(expected, after);
                    continue;
                }
                EXPECT_EQ("0 0", reopened.answer) << reopened.log.joinIntoString("\n");
                expectOnlyTheSoundIn(choice.folder, expected, after);
            }
}

// An entry that a save as new made, at each level: the newest bank "Default1" beside "Default0",
// the sub-bank "User / Default0" and the preset "User / Sub / Default0". Deleted later, and made
// again the same way, it takes the folder and the names of the one deleted, with a sound of its
// own. Beside a folder of its level numbered past the highest a host project carries (copied or
// planted), after which every new entry of the level takes a higher number, it takes that one.
struct MadeEntry
{
    const char* label;
    // Makes the entry with the sound in the record; it is then the instance's current preset.
    std::function<int(VanthorV&)> make;
    // The key of the entry as the toolbar's menus show it now.
    std::function<EntryKey(VanthorV&)> key;
    // Deletes the entry by its key, as the toolbar does.
    std::function<void(VanthorV&, const EntryKey&)> remove;
    // The folder of the preset made, relative to "save".
    const char* folder;
    // Plants the folder of a high number in the entry's level, and the folder the preset then takes.
    std::function<void(const PresetLibraryFiles&)> plantFar;
    const char* farFolder;
};

// A folder number past the highest that a host project carries.
constexpr int kFarFolder = 2000000;
static_assert(kFarFolder > EntryLocator::kMaxFolder);

int bankNamed(const char* name)
{
    return VanthorV::getPresetDatabase()->findBank(name);
}

int subBankNamed(int bank, const char* name)
{
    return VanthorV::getPresetDatabase()->getBank(bank)->findSubBank(name);
}

const MadeEntry kMadeEntries[] = {
    {"the bank Default1", [](VanthorV& plugin) { return plugin.saveAsNewBank(); },
     [](VanthorV& plugin) { return plugin.entryAt(bankNamed("Default1")); },
     [](VanthorV& plugin, const EntryKey& key) { plugin.deleteBank(key); }, "P4/B0/I0",
     [](const PresetLibraryFiles& files) {
         files.writeBank(kFarFolder, "Far");
         files.writeSubBank(kFarFolder, 0, "Main");
         files.writePreset(kFarFolder, 0, 0, "Tone", kKeysSound);
     },
     "P2000001/B0/I0"},
    {"the sub-bank User / Default0",
     [](VanthorV& plugin) { return plugin.saveAsNewSubBank(plugin.entryAt(bankNamed("User"))); },
     [](VanthorV& plugin) {
         const int user = bankNamed("User");
         return plugin.entryAt(user, subBankNamed(user, "Default0"));
     },
     [](VanthorV& plugin, const EntryKey& key) { plugin.deleteSubBank(key); }, "P2/B1/I0",
     [](const PresetLibraryFiles& files) {
         files.writeSubBank(2, kFarFolder, "Far");
         files.writePreset(2, kFarFolder, 0, "Tone", kKeysSound);
     },
     "P2/B2000001/I0"},
    {"the preset User / Sub / Default0",
     [](VanthorV& plugin) {
         const int user = bankNamed("User");
         return plugin.saveAsNewPreset(plugin.entryAt(user, subBankNamed(user, "Sub")));
     },
     [](VanthorV& plugin) {
         const int user = bankNamed("User");
         const int sub = subBankNamed(user, "Sub");
         return plugin.entryAt(user, sub, VanthorV::getPresetDatabase()->getBank(user)->getSubBank(sub)->findPreset(
                                              "Default0"));
     },
     [](VanthorV& plugin, const EntryKey& key) { plugin.deletePreset(key); }, "P2/B0/I1",
     [](const PresetLibraryFiles& files) { files.writePreset(2, 0, kFarFolder, "Far", kKeysSound); },
     "P2/B0/I2000001"},
};

// The user's library with the bank "Default0 / Default0 / Default0" besides, as a first save as
// new bank leaves it.
struct LibraryWithDefaults : SharedLibrary
{
    LibraryWithDefaults()
    {
        files.writeBank(3, "Default0");
        files.writeSubBank(3, 0, "Default0");
        files.writePreset(3, 0, 0, "Default0", kKeysSound);
    }

    std::map<std::string, std::string> tree() const
    {
        return FileBytes::treeOf(userData().getChildFile("save").getFullPathName().toStdString());
    }
};

// The made entry, whose preset is in folder, deleted, and another one made the same way with
// another sound: the answer of the second make, after a check that the new preset took the folder
// of the one deleted.
std::string makeAgain(VanthorV& plugin, const MadeEntry& made, const char* folder)
{
    const juce::File save = juce::File(plugin.getUserDataFolder()).getChildFile("save");
    const juce::File sound = save.getChildFile(folder).getChildFile("Parametres");
    const std::string before = PresetLibraryFiles::readFile(sound);
    made.remove(plugin, made.key(plugin));
    if (sound.exists())
        return "not deleted";
    plugin.setParameter(0, 0.25f);
    const int result = made.make(plugin);
    if (!sound.existsAsFile() || PresetLibraryFiles::readFile(sound) == before)
        return "not made in the folder of the one deleted";
    return std::to_string(result);
}

// A name other than the one given whose check, as a host project keeps it for a bank, is the same.
std::string nameOfTheSameCheck(const std::string& name)
{
    const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (const char a : std::string_view(letters))
        for (const char b : std::string_view(letters))
            for (const char c : std::string_view(letters))
            {
                const std::string candidate {a, b, c};
                if (EntryLocator::checkOfBankName(candidate) == EntryLocator::checkOfBankName(name))
                    return candidate;
            }
    return {};
}

// A host project is saved with a preset chosen that a save as new had made, at each level, and
// chosen through "All" too. Before it is opened again, the entry is deleted and another made the
// same way, which takes its folder and its names: the ordinary steps of a user who makes a bank,
// uses it in a song, deletes it later and makes another. The project's Save, or its rename, writes
// nothing and tells the user, and the newer entry stays byte for byte: it is told apart from the
// one the project was saved with, whatever folder and names it took, also where its bank was then
// renamed to a name of the same check as the one deleted, and where its folder's number is past
// the highest a project carries. Where the entry is kept, the project's Save reaches it.
TEST(LibraryAcrossProcesses, AReopenedProjectNeverTakesAnEntryMadeLaterInItsPlace)
{
    enum class Between
    {
        kept,
        madeAgain,
        madeAgainAndRenamed,
    };
    struct Case
    {
        const MadeEntry& made;
        bool viaAll;
        Between between;
        bool rename;
        bool far = false; // beside a folder of its level numbered past what a project carries
    };
    const MadeEntry& bank = kMadeEntries[0];
    const MadeEntry& subBank = kMadeEntries[1];
    const MadeEntry& preset = kMadeEntries[2];
    const Case cases[] = {
        {bank, false, Between::kept, false},
        {bank, false, Between::madeAgain, false},
        {bank, false, Between::madeAgain, true},
        {bank, true, Between::kept, false},
        {bank, true, Between::madeAgain, false},
        {bank, true, Between::madeAgain, true},
        {bank, true, Between::madeAgainAndRenamed, false},
        {subBank, false, Between::kept, false},
        {subBank, false, Between::madeAgain, false},
        {subBank, false, Between::madeAgain, true},
        {preset, false, Between::kept, false},
        {preset, false, Between::madeAgain, false},
        {preset, false, Between::madeAgain, true},
        {bank, false, Between::kept, false, true},
        {bank, false, Between::madeAgain, false, true},
        {bank, true, Between::kept, false, true},
        {bank, true, Between::madeAgain, false, true},
        {subBank, false, Between::kept, false, true},
        {subBank, false, Between::madeAgain, false, true},
        {preset, false, Between::kept, false, true},
        {preset, false, Between::madeAgain, false, true},
    };
    const std::string sameCheck = nameOfTheSameCheck("Default1");
    ASSERT_FALSE(sameCheck.empty());
    for (const Case& c : cases)
        for (const bool program : {false, true})
        {
            SCOPED_TRACE(std::string(c.made.label) + (c.viaAll ? " through All" : "")
                         + (c.between == Between::kept              ? ", kept"
                            : c.between == Between::madeAgain       ? ", made again"
                                                                    : ", made again and renamed " + sameCheck)
                         + (c.rename ? ", then renamed" : ", then saved")
                         + (c.far ? ", beside a folder numbered past what a project carries" : "")
                         + (program ? ", a program chunk" : ", a whole-state chunk"));
            const LibraryWithDefaults library;
            if (c.far)
                c.made.plantFar(library.files);
            const char* folder = c.far ? c.made.farFolder : c.made.folder;
            const juce::File project = library.scratch.getRoot().getChildFile("project.chunk");

            const childrun::Outcome used = childrun::run([&] {
                unsetenv("DISPLAY");
                HostedInstance instance;
                VanthorV& plugin = instance.plugin();
                if (c.made.make(plugin) != 0)
                    return std::string("not made");
                if (c.viaAll)
                {
                    EntryKey key = plugin.entryAt(plugin.getCurrentBankIndex(), plugin.getCurrentSubBankIndex(),
                                                  plugin.getCurrentPresetIndex());
                    key.viaAll = true;
                    int b = -1;
                    int s = -1;
                    int p = -1;
                    if (!plugin.locateEntry(key, b, s, p))
                        return std::string("not in All");
                    plugin.selectPresetAt(b, s, p, true);
                }
                plugin.setParameter(0, 0.75f);
                std::string b;
                std::string s;
                std::string p;
                plugin.getCurrentNames(b, s, p);
                if ((b == "All") != c.viaAll)
                    return "chosen as " + b + "/" + s + "/" + p;
                const std::string chunk = instance.takeChunk(program);
                if (!project.replaceWithData(chunk.data(), chunk.size()))
                    return std::string("not kept");
                if (c.between == Between::kept)
                    return std::string("0");
                const std::string again = makeAgain(plugin, c.made, folder);
                if (again != "0" || c.between != Between::madeAgainAndRenamed)
                    return again;
                std::string name = sameCheck;
                return std::to_string(
                    VanthorV::getPresetDatabase()->renameBank(name, bankNamed("Default1")));
            });
            ASSERT_TRUE(used.finished) << used.log.joinIntoString("\n");
            ASSERT_EQ("0", used.answer) << used.log.joinIntoString("\n");
            const std::map<std::string, std::string> expected = library.tree();

            const childrun::Outcome reopened = childrun::run([&] {
                unsetenv("DISPLAY");
                RecordingDialogs dialogs;
                HostedInstance instance;
                VanthorV& plugin = instance.plugin();
                instance.giveChunk(PresetLibraryFiles::readBytes(project), program);
                if (c.rename)
                {
                    std::string b;
                    std::string s;
                    std::string p;
                    plugin.getCurrentNames(b, s, p);
                    plugin.setCurrentNames(b.c_str(), s.c_str(), "Renamed");
                }
                const int result = plugin.saveCurrentPreset();
                return std::to_string(result) + " " + std::to_string(dialogs.warnings.size()) + " "
                       + (dialogs.warnings.empty() ? std::string() : dialogs.warnings.front());
            });
            ASSERT_TRUE(reopened.finished) << reopened.log.joinIntoString("\n");
            const std::map<std::string, std::string> after = library.tree();
            if (c.between == Between::kept)
            {
                EXPECT_EQ("0 0 ", reopened.answer) << reopened.log.joinIntoString("\n");
                const std::string sound = std::string(folder) + "/Parametres";
                std::map<std::string, std::string> saved = expected;
                saved[sound] = after.count(sound) != 0 ? after.at(sound) : "(missing)";
                EXPECT_NE(expected.at(sound), saved.at(sound));
                EXPECT_EQ(saved, after);
                continue;
            }
            EXPECT_EQ(std::to_string(VanthorV::kChangeRefused) + " 1 ", reopened.answer.substr(0, 4));
            EXPECT_NE(std::string::npos, reopened.answer.find("can no longer be told apart")) << reopened.answer;
            EXPECT_EQ(expected, after);
        }
}

// An instance has an entry that a save as new made loaded, and its menus show it. Another process
// then deletes that entry and makes another the same way, which takes its folder and its names;
// the instance hears of it through the change count, or has no count to hear it by (a FIFO at the
// lock file's name) and reads the library again before its change. The instance's save, rename, or
// delete of the entry its menu showed, writes nothing and tells the user: the newer entry stays
// byte for byte.
TEST(LibraryAcrossProcesses, AKeyOfARunningInstanceNeverReachesAnEntryMadeLaterInItsPlace)
{
    struct Action
    {
        const char* label;
        std::function<void(VanthorV&, const MadeEntry&, const EntryKey&)> run;
    };
    const Action actions[] = {
        {"a save", [](VanthorV& plugin, const MadeEntry&, const EntryKey&) { plugin.saveCurrentPreset(); }},
        {"a rename",
         [](VanthorV& plugin, const MadeEntry&, const EntryKey&) {
             std::string b;
             std::string s;
             std::string p;
             plugin.getCurrentNames(b, s, p);
             plugin.setCurrentNames(b.c_str(), s.c_str(), "Renamed");
             plugin.saveCurrentPreset();
         }},
        {"a delete from the menu",
         [](VanthorV& plugin, const MadeEntry& made, const EntryKey& shown) { made.remove(plugin, shown); }},
    };
    for (const bool counted : {true, false})
        for (const MadeEntry& made : kMadeEntries)
            for (const Action& action : actions)
            {
                // Without a count, a save shows it: every change goes the same way.
                if (!counted && &action != &actions[0])
                    continue;
                SCOPED_TRACE(std::string(made.label) + ", " + action.label
                             + (counted ? ", heard of" : ", with no count to hear of it by"));
                const LibraryWithDefaults library;
                if (!counted)
                    ::mkfifo(library.userData().getChildFile("library.lock").getFullPathName().toRawUTF8(), 0644);
                SteppedChild using_([&](const std::function<void()>& readyThenWait) {
                    RecordingDialogs dialogs;
                    HostedInstance instance;
                    VanthorV& plugin = instance.plugin();
                    if (made.make(plugin) != 0)
                        return std::string("not made");
                    const EntryKey shown = made.key(plugin);
                    plugin.setParameter(0, 0.75f);
                    readyThenWait();
                    action.run(plugin, made, shown);
                    return std::to_string(dialogs.warnings.size()) + " "
                           + (dialogs.warnings.empty() ? std::string() : dialogs.warnings.front());
                });
                ASSERT_TRUE(using_.waitReady());
                const childrun::Outcome again = childrun::run([&] {
                    HostedInstance instance;
                    return makeAgain(instance.plugin(), made, made.folder);
                });
                ASSERT_TRUE(again.finished);
                ASSERT_EQ("0", again.answer) << again.log.joinIntoString("\n");
                const std::map<std::string, std::string> expected = library.tree();

                const std::string answer = using_.go();
                EXPECT_EQ("1 ", answer.substr(0, 2));
                EXPECT_NE(std::string::npos, answer.find("no longer in it")) << answer;
                EXPECT_EQ(expected, library.tree());
            }
}

// Another process saves a sound while an instance has had the library open since before, with the
// sub-bank "User / Sub" selected and no editor open: a MIDI program change of the instance then
// plays the sound on disk, with the notes after it, and a new preset shows in the lists within
// about two seconds without one. Saved onto the preset "First", and saved as a new preset, which
// sorts first; with the user data folder's lock file, and with a FIFO or a folder at its name,
// where no change count tells the instance of the other's change.
TEST(LibraryAcrossProcesses, AProgramChangeAfterAnotherProcessSavedPlaysTheSavedSound)
{
    constexpr float kSavedValue = 0.61f;
    constexpr auto kListsFollowWithin = std::chrono::seconds(5);
    struct Save
    {
        const char* label;
        std::function<int(VanthorV&)> run;
        const char* chosen; // the preset program 0 chooses after the save
        int presets;        // in "User / Sub" after the save
    };
    const Save saves[] = {
        {"a save of First", [](VanthorV& plugin) { return plugin.saveCurrentPreset(); }, "First", 2},
        {"a save as new preset", [](VanthorV& plugin) { return plugin.saveAsNewPreset(plugin.entryAt(2, 0)); },
         "Default0", 3},
    };
    struct LockFile
    {
        const char* label;
        std::function<void(const std::filesystem::path&)> make;
    };
    const LockFile lockFiles[] = {
        {"the lock file", [](const std::filesystem::path&) {}},
        {"a FIFO at the lock file's name", [](const std::filesystem::path& path) { ::mkfifo(path.c_str(), 0644); }},
        {"a folder at the lock file's name",
         [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }},
    };
    for (const LockFile& lockFile : lockFiles)
        for (const Save& save : saves)
        {
            SCOPED_TRACE(std::string(save.label) + ", " + lockFile.label);
            SharedLibrary library;
            library.files.writePreset(2, 0, 1, "Second", kKeysSound);
            lockFile.make(library.userData().getChildFile("library.lock").getFullPathName().toStdString());
            SteppedChild saving([&](const std::function<void()>& readyThenWait) {
                HostedInstance instance;
                VanthorV& plugin = instance.plugin();
                plugin.selectPresetAt(2, 0, 0, true);
                plugin.setParameter(0, kSavedValue);
                readyThenWait();
                return std::to_string(save.run(plugin));
            });
            ASSERT_TRUE(saving.waitReady());

            HostedInstance instance;
            VanthorV& plugin = instance.plugin();
            plugin.selectPresetAt(2, 0, 1, true);
            ASSERT_NE(kSavedValue, plugin.getParameter(0));
            ASSERT_EQ("0", saving.go());

            const auto saved = std::chrono::steady_clock::now();
            while (plugin.getNumPresets(2, 0) != save.presets
                   && std::chrono::steady_clock::now() - saved < kListsFollowWithin)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(save.presets, plugin.getNumPresets(2, 0));

            playProgramChange(instance, 0);
            EXPECT_EQ(save.chosen, plugin.getPresetNameAt(2, 0, plugin.getCurrentPresetIndex()));
            EXPECT_NEAR(kSavedValue, plugin.getParameter(0), 1.0e-6f);
        }
}

// Whether a call makes the hidden folder in which a new entry is built: the step after it finds
// that folder on disk.
bool makesHiddenFolder(const char* path)
{
    const std::string_view call(path);
    const std::size_t hidden = call.find("/.new.");
    return hidden != std::string_view::npos && call.find('/', hidden + 1) == std::string_view::npos;
}

// A process reads the library (and, under the library's lock, writes what a start writes) in the
// middle of a change that another process makes: at the change's first step on the library's
// folders once its hidden folder is made (a new entry's files written aside, a name file written,
// an entry moved out), the changing
// process lets the starting one go and waits until its start is done, or until kStartWaitMs have
// passed while the start waits for the library. The change is then made, and nothing else: every
// entry of the user is on disk once, with its own files.
TEST(LibraryAcrossProcesses, AStartInTheMiddleOfAChangeTakesNothingFromIt)
{
    constexpr int kStartWaitMs = 500;
    struct Change
    {
        const char* label;
        std::function<int(SharedLibrary&, VanthorV&)> run;
        std::vector<std::string> gone;
        std::vector<std::string> added;
    };
    const Change changes[] = {
        {"a save as new bank", [](SharedLibrary&, VanthorV& plugin) { return plugin.saveAsNewBank(); }, {},
         {"Default0/Default0/Default0"}},
        {"an import",
         [](SharedLibrary& library, VanthorV& plugin) {
             const juce::File file = library.scratch.getRoot().getChildFile("Abc.vanvbank");
             BankFileBuilder::simpleBank("Abc").writeTo(file);
             return importBankFile(plugin, file);
         },
         {}, {"Abc/Sub/Tone"}},
        {"a rename of a bank",
         [](SharedLibrary&, VanthorV&) {
             std::string name = "Aab";
             return VanthorV::getPresetDatabase()->renameBank(name, 2);
         },
         {"User/Sub/First"}, {"Aab/Sub/First"}},
        {"a delete of a bank",
         [](SharedLibrary&, VanthorV&) { return VanthorV::getPresetDatabase()->deleteBank(0); }, {"Aaa/X/Y"}, {}},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.label);
        SharedLibrary library;
        const std::map<std::string, std::string> before = library.onDisk();

        int go[2];
        int started[2];
        ASSERT_EQ(0, ::pipe(go));
        ASSERT_EQ(0, ::pipe(started));
        const pid_t starter = ::fork();
        if (starter == 0)
        {
            ::close(go[1]);
            ::close(started[0]);
            char signal = 0;
            if (::read(go[0], &signal, 1) == 1)
            {
                ProductSettings settings("Vanthor-V2", "VANTHORV");
                delete new PresetDatabase(&settings);
                childrun::writeAll(started[1], "s");
            }
            ::_exit(0);
        }
        ::close(go[0]);
        ::close(started[1]);

        const childrun::Outcome changed = childrun::run([&] {
            HostedInstance instance;
            bool paused = false;
            const FileCallFailures pause("save/", [&](int, const char* path) {
                if (!paused && !makesHiddenFolder(path))
                {
                    paused = true;
                    childrun::writeAll(go[1], "g");
                    pollfd done {started[0], POLLIN, 0};
                    ::poll(&done, 1, kStartWaitMs);
                }
                return false;
            });
            return std::to_string(change.run(library, instance.plugin()));
        });
        ::close(go[1]);
        ::waitpid(starter, nullptr, 0);
        ::close(started[0]);
        ASSERT_TRUE(changed.finished);
        // A start only waits for the change, or reads beside it: it takes nothing the change needs.
        EXPECT_EQ("0", changed.answer) << changed.log.joinIntoString("\n");

        std::map<std::string, std::string> expected = before;
        const std::map<std::string, std::string> after = library.onDisk();
        for (const std::string& entry : change.gone)
            expected.erase(entry);
        for (const std::string& entry : change.added)
            expected[entry] = after.count(entry) != 0 ? after.at(entry) : "(missing)";
        EXPECT_EQ(expected, after) << "answered " << changed.answer << "\n" << changed.log.joinIntoString("\n");
        if (change.gone.size() == 1 && change.added.size() == 1)
        {
            EXPECT_EQ(before.at(change.gone[0]), after.at(change.added[0]));
        }
    }
}

} // namespace
