#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/presets/RecordingDialogs.h"
#include "tests/support/ChildRun.h"
#include "tests/support/FileCallFailures.h"

#include "presets/CCPFileIO.h"
#include "presets/PresetDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <poll.h>
#include <string>
#include <string_view>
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

// A child process made with fork that does its part in steps the test orders through two pipes:
// the child tells that it is ready, waits for the test's go, and answers. It ends with _exit.
class SteppedChild
{
public:
    // body gets a function that tells the test it is ready and waits for its go.
    explicit SteppedChild(const std::function<std::string(const std::function<void()>&)>& body)
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            const std::string answer = body([&] {
                childrun::writeAll(fromChild[1], "r");
                char go = 0;
                while (::read(toChild[0], &go, 1) < 0)
                {
                }
            });
            childrun::writeAll(fromChild[1], answer);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        goEnd = toChild[1];
        answerEnd = fromChild[0];
    }

    ~SteppedChild()
    {
        if (goEnd >= 0)
            ::close(goEnd);
        if (answerEnd >= 0)
            ::close(answerEnd);
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
    }

    // Waits until the child is ready; false when it ended before.
    bool waitReady()
    {
        char ready = 0;
        return pid > 0 && ::read(answerEnd, &ready, 1) == 1 && ready == 'r';
    }

    // Lets the child go on and answers what it answered.
    std::string go()
    {
        childrun::writeAll(goEnd, "g");
        std::string answer;
        char piece[256];
        for (ssize_t count; (count = ::read(answerEnd, piece, sizeof(piece))) > 0;)
            answer.append(piece, static_cast<std::size_t>(count));
        return answer;
    }

private:
    pid_t pid = -1;
    int goEnd = -1;
    int answerEnd = -1;
};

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
                files.writeBank(0, "Aaa");
                files.writeSubBank(0, 0, "Main");
                files.writePreset(0, 0, 0, "Init", kFirstSound);
                files.writePreset(0, 0, 1, "Zed", kFirstSound);
                files.writeBank(1, "Bbb");
                files.writeSubBank(1, 0, "Main");
                files.writePreset(1, 0, 0, "Init", kKeysSound);
                files.writeBank(2, "Ccc");
                files.writeSubBank(2, 0, "Twin");
                files.writePreset(2, 0, 0, "Init", kUserSound);
                files.writePreset(2, 0, 1, "Init", kKeysSound);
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
                const childrun::Outcome changed = childrun::run([&] {
                    ProductSettings settings("Vanthor-V2", "VANTHORV");
                    PresetDatabase database(&settings);
                    return std::to_string(change.run(database));
                });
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
                ASSERT_EQ(1u, expected.count(choice.folder));
                if (action.deletes)
                    expected.erase(choice.folder);
                else
                {
                    ASSERT_EQ(1u, after.count(choice.folder));
                    EXPECT_NE(expected.at(choice.folder), after.at(choice.folder));
                    expected[choice.folder] = after.at(choice.folder);
                }
                EXPECT_EQ(expected, after);
            }
}

// Another process saves a sound while an instance has had the library open since before, with the
// sub-bank "User / Sub" selected and no editor open: a MIDI program change of the instance then
// plays the sound on disk, with the notes after it. Saved onto the preset "First", and saved as a
// new preset, which sorts first.
TEST(LibraryAcrossProcesses, AProgramChangeAfterAnotherProcessSavedPlaysTheSavedSound)
{
    constexpr float kSavedValue = 0.61f;
    struct Save
    {
        const char* label;
        std::function<int(VanthorV&)> run;
        const char* chosen; // the preset program 0 chooses after the save
    };
    const Save saves[] = {
        {"a save of First", [](VanthorV& plugin) { return plugin.saveCurrentPreset(); }, "First"},
        {"a save as new preset", [](VanthorV& plugin) { return plugin.saveAsNewPreset(plugin.entryAt(2, 0)); }, "Default0"},
    };
    for (const Save& save : saves)
    {
        SCOPED_TRACE(save.label);
        SharedLibrary library;
        library.files.writePreset(2, 0, 1, "Second", kKeysSound);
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

        instance.host.queueMidi(0xC0, 0, 0, 0);
        for (int block = 0; block < 4; ++block)
        {
            instance.host.processBlock(64);
            while (plugin.isPresetLoadPending())
                std::this_thread::yield();
        }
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
