/*
 * Drives the editor's bridge over small preset libraries in scratch folders and checks the
 * library, the files on disk and the boxes shown to the user. The shared fixture writes its files
 * first, starts an instance on them and connects a scripted bridge to a journal of notifications.
 * That bridge answers choosers from a path set before the action and records what was asked in an
 * object that outlives the file access. Tests about competing processes, failed renames or full
 * disks build a fresh library for each case, since they change it or need a start of their own.
 */
#include "tests/gui/editor/BridgeTestSupport.h"
#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/presets/RecordingDialogs.h"
#include "tests/support/ChildRun.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FileCallFailures.h"
#include "tests/support/SteppedChild.h"

#include "presets/CJuceFileIO.h"
#include "presets/FolderTree.h"
#include "presets/PresetDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;
using FileBytes::bytesOf;
using FileBytes::filesIn;
using FileBytes::treeOf;
using plugintest::BankFileBuilder;

namespace
{

// What the bridge asked of a chooser; the chooser then refuses, or opens a file of its own, at
// once or, when answers are held, when the test gives the held answer.
struct ChooserRequest
{
    // Stays false for an export, which is how the two kinds of request can be told apart.
    bool import = false;
    // Filled in by imports only; the export chooser ignores its owner.
    bool hasOwner = false;
    // A null pointer is recorded as "(none)", so a test can tell it from an empty string.
    std::string extension;
    std::string filter;
    std::string suggestedName;
    int closes = 0; // closed or abandoned
    // Copied from the bridge when the file access is made; changing the bridge's flag later does
    // not affect a request already under way.
    bool holdAnswers = false;
    // Holds a plain pointer to the file access that made it, together with the completion
    // callback, so it may run only while that file access lives, and once.
    std::function<void()> heldAnswer;
};

using SharedRequest = std::shared_ptr<ChooserRequest>;

// Replaces the two choosers and counts the closes; opening, reading and writing are still those of
// CJuceFileIO and work on real files.
class ScriptedFileIO : public CJuceFileIO
{
public:
    ScriptedFileIO(ProductSettings* settings, SharedRequest request, std::string chosenPath)
        : CJuceFileIO(settings), request(std::move(request)), chosenPath(std::move(chosenPath))
    {
    }

    // The request is filled in before the answer is given, because an answer that is not held runs
    // the rest of the import inside this call.
    void chooseImportFile(void* owner, const char* extension, const char* description, ChoiceDone done) override
    {
        request->import = true;
        request->hasOwner = owner != nullptr;
        request->extension = extension != nullptr ? extension : "(none)";
        request->filter = description != nullptr ? description : "(none)";
        answer(std::move(done), "r");
    }

    // Opens with "wb" where the import uses "r". The owner parameter has no name because nothing
    // is recorded of it.
    void chooseExportFile(const char* suggestedName, const char* extension, void*, ChoiceDone done) override
    {
        request->suggestedName = suggestedName;
        request->extension = extension != nullptr ? extension : "(none)";
        answer(std::move(done), "wb");
    }

    // Counts calls, not open files: a close that fails, or one of a file that was never opened,
    // adds one as well. abandon() adds to the same number, so a test that expects 1 accepts either
    // way of ending.
    int close() override
    {
        ++request->closes;
        return CJuceFileIO::close();
    }

    int abandon() override
    {
        ++request->closes;
        return CJuceFileIO::abandon();
    }

private:
    void answer(ChoiceDone done, const char* mode)
    {
        // An empty path plays the user's cancel and gives kFailed with no name. Otherwise the file
        // is opened and its bare name passed on, out.vanvbank for a path that ends in
        // /out.vanvbank. The opening happens when this runs, so a held answer has not touched the
        // file yet.
        const auto give = [this, done = std::move(done), mode] {
            if (chosenPath.empty())
                return done(kFailed, {});
            done(openAbsolute(chosenPath.c_str(), mode), juce::File(chosenPath).getFileName().toStdString());
        };
        // Holding stores a copy of the callback in the request. Whatever the callback owns then
        // lives until the test takes the answer out again.
        if (request->holdAnswers)
            request->heldAnswer = give;
        else
            give();
    }

    SharedRequest request;
    std::string chosenPath;
};

// Hands the bridge a ScriptedFileIO wherever it would make its own file access. Tests set the path
// and the hold flag first, act, and then read request.
class ScriptedBridge : public VanthorInterface
{
public:
    explicit ScriptedBridge(VanthorV* plugin) : VanthorInterface(plugin), plugin(plugin) {}

    // Starts as an empty request instead of null, so it can be read even before the first chooser.
    SharedRequest request = std::make_shared<ChooserRequest>();
    // Copied into the file access at its creation, so it must be set before the import or export
    // starts. Empty means that the user cancels.
    std::string chosenPath;
    bool holdAnswers = false;

protected:
    CCPFileIO* createFileAccess() override
    {
        // Each file access gets a new record, so the close count and the strings belong to the
        // latest action alone. A test that needs an older one must keep its own pointer to it.
        request = std::make_shared<ChooserRequest>();
        request->holdAnswers = holdAnswers;
        return new ScriptedFileIO(plugin->getProductSettings(), request, chosenPath);
    }

private:
    VanthorV* plugin;
};

// The bridge with the plug-in's own file access and choosers, whose largest bank file is made
// small: the import and the export meet the limit with files of a few bytes.
class SmallFilesBridge : public VanthorInterface
{
public:
    // The limit changes but not the wording: the boxes still speak of 64 MiB even when the limit
    // is a few hundred bytes.
    SmallFilesBridge(VanthorV* plugin, std::uint64_t maxFileSize)
        : VanthorInterface(plugin), plugin(plugin), maxFileSize(maxFileSize)
    {
    }

protected:
    // These choosers are the real ones, so the tests answer them through RecordingDialogs and not
    // through a scripted path.
    CCPFileIO* createFileAccess() override { return new CJuceFileIO(plugin->getProductSettings(), maxFileSize); }

private:
    VanthorV* plugin;
    std::uint64_t maxFileSize;
};

// The order of the members matters. The folders must exist before the library files and those
// before the instance, and in the reverse order of destruction the bridge goes first, ahead of the
// relay, the journal and the plug-in it points to.
class BridgeLibraryTest : public ::testing::Test
{
protected:
    BridgeLibraryTest() : files(scratch.getUserData())
    {
        // A factory bank (sorted first) and one user bank.
        files.writeBank(0, "Fix FACTORY");
        // The factory bank has sub-banks of one, one and four presets. The four in C leave room to
        // step in both directions and stop at either end.
        files.writeSubBank(0, 0, "A");
        files.writePreset(0, 0, 0, "a0", "");
        files.writeSubBank(0, 1, "B");
        files.writePreset(0, 1, 0, "b0", "");
        files.writeSubBank(0, 2, "C");
        for (int preset = 0; preset < 4; ++preset)
            files.writePreset(0, 2, preset, "c" + std::to_string(preset), "");
        files.writeBank(1, "User");
        // U has two presets and V has one, in a bank with two sub-banks: just enough for one
        // permitted deletion at each level before the next is refused.
        files.writeSubBank(1, 0, "U");
        files.writePreset(1, 0, 0, "u0", "");
        files.writePreset(1, 0, 1, "u1", "");
        files.writeSubBank(1, 1, "V");
        files.writePreset(1, 1, 0, "v0", "");
        // The instance starts only now, when the library is complete on disk, because it takes its
        // lists from there at the start.
        instance.emplace();
        bridge.emplace(&instance->plugin());
        // The bridge and the relay know each other by pointer, in both directions. The journal is
        // registered twice, as the listener for changes and as a program view, and so keeps one
        // common order of all these calls.
        bridge->setGuiInterface(&gui);
        gui.setInstrumentInterface(&*bridge);
        gui.setPresetModifListener(&journal);
        gui.addProgramView(&journal);
    }

    // Bank, sub-bank and preset in one value, so that a failed comparison prints all three.
    std::vector<int> current() { return {bridge->getCurrentBank(), bridge->getCurrentSubBank(), bridge->getCurrentPreset()}; }

    ScratchFolders scratch;
    PresetLibraryFiles files;
    std::optional<HostedInstance> instance;
    RelayJournal journal;
    VanthorGuiInterface gui;
    std::optional<ScriptedBridge> bridge;
};

} // namespace

TEST_F(BridgeLibraryTest, ProgramSelectorNumberPicksSubBankAndPresetOfTheFirstBankAndRefreshes)
{
    // The tens give the sub-bank and the units the preset, both counted from 0: 23 is preset 3 of
    // sub-bank 2, in bank 0.
    bridge->programChanged(23);
    EXPECT_EQ(current(), (std::vector<int> {0, 2, 3}));
    // The whole list is compared, so the order counts too: the view hears of the new position only
    // after the listener was told of the save and the reload.
    EXPECT_EQ(journal.entries, (std::vector<std::string> {"saved", "reloaded", "view 0,2,3"}));
}

TEST_F(BridgeLibraryTest, NextAndPreviousStopAtTheEndsOfTheSubBank)
{
    bridge->selectPreset(0, 2, 2);
    // The selection above leaves entries of its own, which must not be mistaken for those of the
    // step under test.
    journal.entries.clear();
    bridge->nextPreset();
    EXPECT_EQ(current(), (std::vector<int> {0, 2, 3}));
    EXPECT_EQ(journal.entries, (std::vector<std::string> {"saved", "reloaded", "view 0,2,3"}));
    journal.entries.clear();
    // Preset 3 is the last of the four. The position stays, and the empty journal shows that the
    // refused step does not refresh the editor either.
    bridge->nextPreset();
    EXPECT_EQ(current(), (std::vector<int> {0, 2, 3})) << "no wrap past the last preset";
    EXPECT_TRUE(journal.entries.empty());

    // The same check at the other end: from 1 to 0, and then no further.
    bridge->selectPreset(0, 2, 1);
    bridge->previousPreset();
    EXPECT_EQ(current(), (std::vector<int> {0, 2, 0}));
    journal.entries.clear();
    bridge->previousPreset();
    EXPECT_EQ(current(), (std::vector<int> {0, 2, 0})) << "no wrap before the first preset";
    EXPECT_TRUE(journal.entries.empty());
}

// Factory content, the last preset of a sub-bank, the last sub-bank of a bank and the last
// writable bank stay.
TEST_F(BridgeLibraryTest, CheckedDeletionsKeepFactoryContentAndTheLastOfEachLevel)
{
    const int user = 1;
    // If the factory bank were writable or the user bank were not, the refusals below would prove
    // nothing, so the test stops here.
    ASSERT_FALSE(bridge->isBankWritable(0));
    ASSERT_TRUE(bridge->isBankWritable(user));

    // Each refusal is checked by its count, and the journal after the three of them: a deletion
    // that is turned down tells the listener nothing.
    bridge->deletePresetChecked(bridge->entryAt(0, 2, 0));
    EXPECT_EQ(4, bridge->getPresetCount(0, 2)) << "factory bank";
    bridge->deleteSubBankChecked(bridge->entryAt(0, 0));
    EXPECT_EQ(3, bridge->getSubBankCount(0)) << "factory bank";
    bridge->deletePresetChecked(bridge->entryAt(user, 1, 0));
    EXPECT_EQ(1, bridge->getPresetCount(user, 1)) << "only preset of its sub-bank";
    EXPECT_TRUE(journal.entries.empty());

    // U had two presets, so one may go; the sub-bank now holds its last.
    bridge->deletePresetChecked(bridge->entryAt(user, 0, 1));
    EXPECT_EQ(1, bridge->getPresetCount(user, 0));
    // V goes although its only preset could not be deleted by itself a few lines above. The rule
    // for a sub-bank looks at the number of sub-banks in its bank.
    bridge->deleteSubBankChecked(bridge->entryAt(user, 1));
    EXPECT_EQ(1, bridge->getSubBankCount(user));
    bridge->deleteSubBankChecked(bridge->entryAt(user, 0));
    EXPECT_EQ(1, bridge->getSubBankCount(user)) << "only sub-bank of its bank";

    // Taken as a number to compare with, since the factory bank is in the list as well but does
    // not count as a writable bank.
    const int banks = bridge->getBankCount();
    bridge->deleteBankChecked(bridge->entryAt(user));
    EXPECT_EQ(banks, bridge->getBankCount()) << "only writable bank";
    bridge->createBank();
    ASSERT_EQ(banks + 1, bridge->getBankCount());
    journal.entries.clear();
    // The same bank that was refused before can go now that a second writable one exists, which
    // shows that the count decides and not the bank.
    bridge->deleteBankChecked(bridge->entryAt(user));
    EXPECT_EQ(banks, bridge->getBankCount()) << "one of two writable banks";
    EXPECT_EQ(journal.entries.front(), "saved");
}

// Two processes delete the last two presets of a sub-bank, the last two sub-banks of a bank or the
// last two writable banks from their toolbars at once, one each: both see two in their lists, a
// third process holding the library until both wait for it. The delete that comes second finds
// its entry the last one under the library's hold, deletes nothing and says why; one of each level
// stays.
TEST(BridgeLastEntries, TwoProcessesDeletingTheLastTwoAtOnceLeaveOne)
{
    // Describes one level of the library, so that the same race can be run on presets, sub-banks
    // and banks.
    struct Level
    {
        const char* label;
        // Picks the entry for process 0 or 1. The two must differ, as the race is about two
        // deletions that are each permitted alone.
        EntryKey (*target)(VanthorV&, int);
        void (VanthorInterface::*remove)(const EntryKey&);
        // The writable entries of the level on disk: the folders of a letter in a folder of "save".
        const char* folder;
        char letter;
        // Entries with the right letter that are not writable. Only the bank level has one, the
        // factory bank P0 beside the two user banks.
        int factory;
        // A part of the box's text, searched for anywhere in what the second process was told.
        const char* told;
    };
    const Level levels[] = {
        {"the last two presets of a sub-bank", [](VanthorV& plugin, int which) { return plugin.entryAt(1, 0, which); },
         &VanthorInterface::deletePresetChecked, "P1/B0", 'I', 0, "The preset is now the last one of its sub-bank"},
        {"the last two sub-banks of a bank", [](VanthorV& plugin, int which) { return plugin.entryAt(1, which); },
         &VanthorInterface::deleteSubBankChecked, "P1", 'B', 0, "The sub-bank is now the last one of its bank"},
        {"the last two writable banks", [](VanthorV& plugin, int which) { return plugin.entryAt(1 + which); },
         &VanthorInterface::deleteBankChecked, "", 'P', 1, "The bank is now the last writable bank of the library"},
    };
    for (const Level& level : levels)
    {
        SCOPED_TRACE(level.label);
        ScratchFolders scratch;
        const PresetLibraryFiles files(scratch.getUserData());
        files.writeBank(0, "Factory FACTORY");
        files.writeSubBank(0, 0, "Main");
        files.writePreset(0, 0, 0, "F1", "");
        files.writeBank(1, "User");
        files.writeSubBank(1, 0, "Sub");
        files.writePreset(1, 0, 0, "First", "");
        files.writePreset(1, 0, 1, "Second", "");
        files.writeSubBank(1, 1, "Tub");
        files.writePreset(1, 1, 0, "Third", "");
        files.writeBank(2, "Zed");
        files.writeSubBank(2, 0, "Sub");
        files.writePreset(2, 0, 0, "Fourth", "");
        const std::filesystem::path save = scratch.getUserData().getChildFile("save").getFullPathName().toStdString();
        // Counting starts below zero by the number of factory entries: with P0, P1 and P2 on disk
        // the bank level gives -1 + 3 = 2.
        const auto left = [&] {
            int count = -level.factory;
            for (const auto& entry : std::filesystem::directory_iterator(save / level.folder))
                count += entry.path().filename().string()[0] == level.letter ? 1 : 0;
            return count;
        };
        ASSERT_EQ(2, left());

        // Builds the work of one child process. The string it returns is what the user was told,
        // empty if the deletion went through without a box.
        const auto deleting = [&](int which) {
            return [&level, which](const std::function<void()>& readyThenWait) {
                RecordingDialogs dialogs;
                HostedInstance instance;
                VanthorInterface bridge(&instance.plugin());
                // The key is taken before the wait, from lists that still show both entries. Taken
                // after it, the key could already reflect the other process's deletion, and the
                // race would be lost.
                const EntryKey target = level.target(instance.plugin(), which);
                readyThenWait();
                (bridge.*level.remove)(target);
                std::string told;
                for (const std::string& warning : dialogs.warnings)
                    told += warning;
                return told;
            };
        };
        SteppedChild first(deleting(0));
        SteppedChild second(deleting(1));
        // Both children have started and chosen their entries before the third process takes the
        // library, so its hold can only meet their deletions and not their start.
        ASSERT_TRUE(first.waitReady());
        ASSERT_TRUE(second.waitReady());
        // This process opens the database alone, without an instance. The hold lasts until the
        // function returns, so the answer is formed while it is still in place.
        SteppedChild holder([](const std::function<void()>& readyThenWait) {
            ProductSettings settings("Vanthor-V2", "VANTHORV");
            PresetDatabase library(&settings);
            const PresetDatabase::Hold hold(library);
            readyThenWait();
            return std::string(hold.isHeld() ? "held" : "not held");
        });
        ASSERT_TRUE(holder.waitReady());
        // Both are released while the library is held, so neither can finish its deletion before
        // the other has begun.
        first.letGo();
        second.letGo();
        // Both deletes check their lists and wait for the library meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Lets the holder finish, which gives the library up, and checks that it really had it.
        // Without the hold the two deletions might simply have run one after the other.
        ASSERT_EQ("held", holder.go());

        std::vector<std::string> told {first.answer(), second.answer()};
        // Which process wins is left open. An empty string sorts before any text, so the silent
        // winner comes first and the refused one second.
        std::sort(told.begin(), told.end());
        EXPECT_EQ("", told[0]);
        EXPECT_NE(std::string::npos, told[1].find(level.told)) << told[1];
        EXPECT_EQ(1, left());
    }
}

// Save as overwrites the chosen preset; its "New ..." entries create.
TEST_F(BridgeLibraryTest, SaveAsOverwritesTheChosenPresetAndItsNewEntriesCreate)
{
    const int user = 1;
    const int banks = bridge->getBankCount();
    // The count stays at two and the entry still goes by u0: the sound is replaced, and the name
    // of the chosen preset stays.
    bridge->saveAs(bridge->entryAt(user, 0, 0));
    EXPECT_EQ(banks, bridge->getBankCount());
    EXPECT_EQ(2, bridge->getPresetCount(user, 0));
    EXPECT_EQ("u0", bridge->getPresetName(user, 0, 0)) << "overwritten in place";

    // U grows from two presets to three, the user bank from two sub-banks to three, and the
    // library by one bank.
    bridge->createPreset(bridge->entryAt(user, 0));
    EXPECT_EQ(3, bridge->getPresetCount(user, 0));
    bridge->createSubBank(bridge->entryAt(user));
    EXPECT_EQ(3, bridge->getSubBankCount(user));
    bridge->createBank();
    EXPECT_EQ(banks + 1, bridge->getBankCount());
}

TEST_F(BridgeLibraryTest, ImportsAndExportsAskTheChooserWithTheirExactFiltersAndCloseTheFile)
{
    // No path is set yet, so each chooser here is cancelled after its request has been recorded.
    bridge->importBank();
    EXPECT_TRUE(bridge->request->import);
    EXPECT_TRUE(bridge->request->hasOwner);
    // The bank import passes null for both, and the record shows that as "(none)"; the sysex
    // imports pass real strings.
    EXPECT_EQ("(none)", bridge->request->extension);
    EXPECT_EQ("(none)", bridge->request->filter);

    bridge->importVan5Sysex();
    EXPECT_EQ(".syx", bridge->request->extension);
    EXPECT_EQ("Vanthor 5 sysex (*.syx)|*.syx||", bridge->request->filter);
    bridge->importVanVsSysex();
    EXPECT_EQ(".syx", bridge->request->extension);
    EXPECT_EQ("Vanthor VS sysex (*.syx)|*.syx||", bridge->request->filter);
    EXPECT_TRUE(journal.entries.empty()) << "a cancelled import changes nothing";

    // A cancelled export still closes its file.
    bridge->selectPreset(1, 0, 1);
    // The suggested names follow the selection: User for the bank, U for the sub-bank and u1 for
    // preset 1.
    bridge->exportBank();
    EXPECT_EQ("User", bridge->request->suggestedName);
    EXPECT_EQ(".vanvbank", bridge->request->extension);
    EXPECT_EQ(1, bridge->request->closes);
    bridge->exportSubBank();
    EXPECT_EQ("U", bridge->request->suggestedName);
    bridge->exportPreset();
    EXPECT_EQ("u1", bridge->request->suggestedName);
    // Each export has a record of its own, so this is the one close of the preset export and not a
    // sum over all three.
    EXPECT_EQ(1, bridge->request->closes);

    // A chosen file receives the export and comes back as a new bank through the import.
    const juce::File bankFile = scratch.getRoot().getChildFile("out.vanvbank");
    // The path stays set for both actions: the export writes the file, and the import reads the
    // same one back.
    bridge->chosenPath = bankFile.getFullPathName().toStdString();
    bridge->exportBank();
    EXPECT_GT(bankFile.getSize(), 0);
    const int banks = bridge->getBankCount();
    journal.entries.clear();
    bridge->importBank();
    EXPECT_EQ(banks + 1, bridge->getBankCount());
    // An import that succeeds reports a save and nothing else: the current preset is neither
    // reloaded nor shown again.
    EXPECT_EQ(journal.entries, std::vector<std::string> {"saved"});
}

// An export that cannot be made says so.
TEST_F(BridgeLibraryTest, AFailedExportTellsTheUser)
{
    // Has to exist before the export starts, since it collects the boxes shown while it lives.
    RecordingDialogs dialogs;
    bridge->selectPreset(1, 0, 1);
    // The missing file belongs to u0 while u1 is the selected preset. A bank export needs the
    // sound of each preset in the bank, so it fails all the same.
    files.presetFolder(1, 0, 0).getChildFile("Parametres").deleteFile();
    bridge->chosenPath = scratch.getRoot().getChildFile("out.vanvbank").getFullPathName().toStdString();
    bridge->exportBank();
    EXPECT_EQ(1, bridge->request->closes);
    ASSERT_EQ(1u, dialogs.warnings.size());
    // rfind with position 0 matches at the start only, so this tests that the box has the expected
    // title; the text after the bar is left open.
    EXPECT_EQ(0u, dialogs.warnings[0].rfind("Export failed|", 0)) << dialogs.warnings[0];
    EXPECT_FALSE(scratch.getRoot().getChildFile("out.vanvbank").exists()) << "no part of a bank is left";
}

// A chosen file that the export cannot open (a link into a missing folder, a link loop, a FIFO)
// fails the export with its box, and the entry stays as it was; a cancel shows nothing.
TEST_F(BridgeLibraryTest, AnExportWhoseFileCannotBeOpenedTellsTheUserButACancelDoesNot)
{
    const std::filesystem::path root = scratch.getRoot().getFullPathName().toStdString();
    // A relative link is followed from its own folder, so this one leads into root/missing, which
    // is never made. The next two links point at each other and have no end.
    std::filesystem::create_symlink("missing/out.vanvbank", root / "into-missing.vanvbank");
    std::filesystem::create_symlink("loop-b.vanvbank", root / "loop-a.vanvbank");
    std::filesystem::create_symlink("loop-a.vanvbank", root / "loop-b.vanvbank");
    // An ordinary open of a FIFO for writing would wait until somebody reads from it, so a case
    // that is not refused would hang here instead of failing.
    ASSERT_EQ(0, ::mkfifo((root / "fifo.vanvbank").c_str(), 0644));
    struct Case
    {
        const char* label;
        const char* chosen; // in the scratch folder; empty for a cancel
        bool told;
    };
    const Case cases[] = {
        {"a cancel", "", false},
        {"a link into a missing folder", "into-missing.vanvbank", true},
        {"a link loop", "loop-a.vanvbank", true},
        {"a FIFO", "fifo.vanvbank", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        RecordingDialogs dialogs;
        // A cancel has to be a truly empty path; joined to the root it would name the scratch
        // folder.
        bridge->chosenPath = *c.chosen == '\0' ? std::string() : (root / c.chosen).string();
        bridge->exportBank();
        EXPECT_EQ(1, bridge->request->closes);
        // The close is counted once in all cases, but only a real failure brings a box.
        EXPECT_EQ(c.told ? 1u : 0u, dialogs.warnings.size());
        for (const std::string& warning : dialogs.warnings)
            EXPECT_EQ(0u, warning.rfind("Export failed|", 0)) << warning;
    }
    // The entries are looked at themselves and not through the links: they were not replaced by a
    // file, and the missing folder was not created on the way.
    EXPECT_TRUE(std::filesystem::is_symlink(root / "into-missing.vanvbank"));
    EXPECT_FALSE(std::filesystem::exists(root / "missing"));
    EXPECT_TRUE(std::filesystem::is_symlink(root / "loop-a.vanvbank"));
    EXPECT_TRUE(std::filesystem::is_fifo(root / "fifo.vanvbank"));
}

// An import whose chosen file cannot be opened or read says why in one "Import failed" box and
// imports nothing; a cancel says nothing, and a path the chooser refused keeps the chooser's box
// alone.
TEST_F(BridgeLibraryTest, AnImportThatCannotReadItsFileSaysWhyOnce)
{
    // Small enough that a file of 257 bytes is already too large, so nothing near 64 MiB has to be
    // written.
    constexpr std::uint64_t kLimit = 256;
    const std::filesystem::path root = scratch.getRoot().getFullPathName().toStdString();
    std::filesystem::create_directory(root / "folder.vanvbank");
    ASSERT_EQ(0, ::mkfifo((root / "fifo.syx").c_str(), 0644));
    for (const char* name : {"large.vanvbank", "large.syx"})
        std::ofstream(root / name) << std::string(kLimit + 1, 'x');
    // Five bytes are taken off the end, so the bank ends inside its data. It has to stay under the
    // limit, or the box about the size would appear instead.
    BankFileBuilder cut = BankFileBuilder::simpleBank("Cut");
    cut.bytes.resize(cut.bytes.size() - 5);
    cut.writeTo(scratch.getRoot().getChildFile("cut.vanvbank"));
    // The first chunk is in order and the second has a different tag, so the file can be opened
    // and read and is refused for its contents alone.
    BankFileBuilder retagged;
    retagged.add("VANT", "0000");
    retagged.add("NBSB", "Fix");
    retagged.writeTo(scratch.getRoot().getChildFile("retagged.vanvbank"));

    const std::string notRegular = "Import failed|The chosen entry is not a regular file (a folder, a pipe or a "
                                   "device, say), so nothing was imported.";
    const std::string tooLarge =
        "Import failed|The file is larger than 64 MiB, the largest file an import reads, so nothing was imported.";
    // The expected text is the whole box, title and message, because each cause has its own
    // explanation.
    struct Case
    {
        const char* label;
        bool bank; // else a Van 5 dump
        std::string chosen; // in the scratch folder; empty for a cancel
        std::string told;   // empty for nothing
    };
    const Case cases[] = {
        {"a cancel", true, "", ""},
        {"a folder", true, "folder.vanvbank", notRegular},
        {"a FIFO", false, "fifo.syx", notRegular},
        {"a bank file over the limit", true, "large.vanvbank", tooLarge},
        {"a dump over the limit", false, "large.syx", tooLarge},
        {"a missing file", true, "missing.vanvbank",
         "Import failed|The file could not be opened, so nothing was imported. Check that it exists and that you may "
         "read it."},
        {"a bank file cut short", true, "cut.vanvbank",
         "Import failed|The file could not be read whole as a bank file: it is damaged or cut short, so nothing was "
         "imported."},
        {"a bank file whose second chunk is not BANK", true, "retagged.vanvbank",
         "Import failed|Your file seems to be corrupted !"},
        {"a path that is not UTF-8", true, "\xFF\xFE.vanvbank",
         "Unsupported file name|The path of the chosen file is not UTF-8 text, so the file cannot be used. Rename it "
         "or choose another file."},
    };
    const int banks = bridge->getBankCount();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        RecordingDialogs dialogs;
        // The answer goes to the dialogs here, since SmallFilesBridge uses the plug-in's own
        // choosers. The name that is not UTF-8 passes through the path unchanged, as raw bytes.
        dialogs.chosenPath = c.chosen.empty() ? std::string() : (root / c.chosen).string();
        SmallFilesBridge small(&instance->plugin(), kLimit);
        if (c.bank)
            small.importBank();
        else
            small.importVan5Sysex();
        // Comparing whole lists checks three things at once: the wording, that there is one box
        // and no second, and that a cancel has none.
        EXPECT_EQ(c.told.empty() ? std::vector<std::string> {} : std::vector<std::string> {c.told}, dialogs.warnings);
        EXPECT_EQ(banks, bridge->getBankCount());
    }
}

// No export writes a bank file larger than the import reads. One that would be larger fails with
// the reason, and the file it was to replace stays as it was; one at the limit replaces a larger
// file of the user's and imports back.
TEST_F(BridgeLibraryTest, AnExportNeverWritesABankFileTheImportRefuses)
{
    bridge->selectPreset(1, 0, 1);
    const juce::File measured = scratch.getRoot().getChildFile("measured.vanvbank");
    bridge->chosenPath = measured.getFullPathName().toStdString();
    // A first export with the normal limit shows how large this bank's file is; the cases below
    // place their limits around that size.
    bridge->exportBank();
    const std::string bankFile = bytesOf(measured);
    ASSERT_FALSE(bankFile.empty());
    // Removed so that it does not appear in the folder listings compared later.
    ASSERT_TRUE(measured.deleteFile());

    struct Case
    {
        const char* label;
        std::uint64_t limit;
        std::string told; // empty for nothing
    };
    // The pair pins the limit to the byte: a file of exactly the limit is written, and one byte
    // more than the limit is refused.
    const Case cases[] = {
        {"a limit one byte below the bank file's size", bankFile.size() - 1,
         "Export failed|The bank file would be larger than 64 MiB, the largest file an import reads, so nothing was "
         "written. Export smaller parts, such as single sub-banks, instead."},
        {"a limit of the bank file's size", bankFile.size(), ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const juce::File target = scratch.getRoot().getChildFile("User.vanvbank");
        // A hundred bytes longer than the new bank file. If the export wrote over it without
        // replacing it, the rest of the old contents would show in the comparison.
        const std::string older(bankFile.size() + 100, 'o');
        ASSERT_TRUE(target.replaceWithData(older.data(), older.size()));
        // Listed with the target already in place, so a temporary file left behind by either
        // outcome would make the two lists differ.
        const std::set<std::string> names = filesIn(scratch.getRoot());
        RecordingDialogs dialogs;
        dialogs.chosenPath = target.getFullPathName().toStdString();
        // The target exists, so the chooser asks whether to replace it; this is the answer yes.
        dialogs.replace = true;
        SmallFilesBridge small(&instance->plugin(), c.limit);
        small.exportBank();
        EXPECT_EQ(c.told.empty() ? std::vector<std::string> {} : std::vector<std::string> {c.told}, dialogs.warnings);
        EXPECT_EQ(c.told.empty() ? bankFile : older, bytesOf(target));
        EXPECT_EQ(names, filesIn(scratch.getRoot()));
        if (!c.told.empty())
            continue;
        const int banks = bridge->getBankCount();
        // Uses the same small limit as the export, so it proves that what one writes at the limit,
        // the other reads.
        small.importBank();
        EXPECT_EQ(banks + 1, bridge->getBankCount());
        EXPECT_TRUE(dialogs.warnings.empty());
    }
}

// A toolbar rename whose entry cannot take the new name (a folder move or the name file's rename
// fails, as on a failing disk) writes nothing, says so, and the names stay; one whose entry takes
// the new name but whose sound's file cannot be written says that the name changed and the sound
// was not saved, and the preset keeps its previous sound under the new name; the same rename with
// no failure renames.
TEST(BridgeRenameFailure, ARenameThatFailsSaysWhatChanged)
{
    struct Case
    {
        const char* label;
        // Also the index into the arrays of three names below: 0 for the bank, 1 for the sub-bank,
        // 2 for the preset.
        int level; // bank, sub-bank, preset
        const char* name;
    };
    // Aaa comes before its neighbours Keys, Pad and Tone, so the entry moves up in the list. Uzer
    // still follows Keys and Wood still follows Tone, so those two keep their positions.
    const Case cases[] = {
        {"a bank that sorts first", 0, "Aaa"},
        {"a bank that keeps its place", 0, "Uzer"},
        {"a sub-bank that sorts first", 1, "Aaa"},
        {"a preset that sorts first", 2, "Aaa"},
        {"a preset that keeps its place", 2, "Wood"},
    };
    // The values also index failingLabels, so the two lists must stay in the same order.
    enum Failing
    {
        kNoCall,
        kFirstRename,
        kSoundFile,
    };
    const char* const failingLabels[] = {"", ", its first rename failing", ", its sound's file failing"};
    // Five renames with three outcomes each make fifteen runs, each with a library and an instance
    // of its own, as a rename that succeeds would change the start of the next.
    for (const Case& c : cases)
        for (const Failing failing : {kFirstRename, kSoundFile, kNoCall})
        {
            SCOPED_TRACE(std::string(c.label) + failingLabels[failing]);
            const ScratchFolders scratch;
            const PresetLibraryFiles files(scratch.getUserData());
            files.writeBank(0, "Keys");
            files.writeSubBank(0, 0, "Main");
            files.writePreset(0, 0, 0, "K1", "VOLUME 5.000000e-01\n");
            files.writeBank(1, "User");
            files.writeSubBank(1, 0, "Pad");
            files.writePreset(1, 0, 0, "P1", "VOLUME 5.000000e-01\n");
            files.writeSubBank(1, 1, "Sub");
            files.writePreset(1, 1, 0, "Tone", "VOLUME 5.000000e-01\n");
            // The only preset with a different volume, so its file can be told from the others
            // when the contents are compared.
            files.writePreset(1, 1, 1, "Warm", "VOLUME 2.500000e-01\n");
            const std::filesystem::path save = scratch.getUserData().getChildFile("save").getFullPathName().toStdString();

            RecordingDialogs dialogs;
            const HostedInstance instance;
            // The library as the start left it, each entry with the mark it was given.
            const std::map<std::string, std::string> before = treeOf(save);
            VanthorInterface bridge(&instance.plugin());
            bridge.selectPreset(1, 1, 1);
            std::string names[3];
            bridge.getCurrentNames(names[0], names[1], names[2]);
            // Makes sure that the indices really mean Warm before any call is made to fail.
            ASSERT_EQ("Warm", names[2]);
            // Only the name at the tested level changes; the other two are passed on as they were,
            // so the save sees a single rename.
            std::string renamed[3] = {names[0], names[1], names[2]};
            renamed[c.level] = c.name;
            bridge.setCurrentNames(renamed[0].c_str(), renamed[1].c_str(), renamed[2].c_str());
            int answer = 0;
            if (failing == kFirstRename)
            {
                // Only the first call on a path under /save/ fails, and the later ones work, so
                // whatever is needed to put things back can succeed. The object lives in this
                // block, so the failures end before the results are read.
                const FileCallFailures failures("/save/", [](int count) { return count == 1; });
                answer = bridge.trySaveCurrentPreset();
                EXPECT_EQ(1, failures.failed());
            }
            else if (failing == kSoundFile)
            {
                // Chosen by path and not by number: the calls of the rename itself go through, and
                // the one that touches the sound's file fails.
                const FileCallFailures failures("/save/", [](int, const char* path) {
                    return std::string(path).find(FolderTree::kParameterFile) != std::string::npos;
                });
                answer = bridge.trySaveCurrentPreset();
                EXPECT_EQ(1, failures.failed());
            }
            else
                answer = bridge.trySaveCurrentPreset();

            std::string after[3];
            bridge.getCurrentNames(after[0], after[1], after[2]);
            // The name in the library's list at the current position, compared with the current
            // names kept for the editor. The two have to agree after a success as well as after a
            // failure.
            const std::string listed = c.level == 0 ? bridge.getBankName(bridge.getCurrentBank())
                                       : c.level == 1
                                           ? bridge.getSubBankName(bridge.getCurrentBank(), bridge.getCurrentSubBank())
                                           : bridge.getPresetName(bridge.getCurrentBank(), bridge.getCurrentSubBank(),
                                                                  bridge.getCurrentPreset());
            if (failing == kNoCall)
            {
                // 0 is the answer for a save with nothing to report. This run shows that the two
                // others fail because of the calls made to fail and not because of the names.
                EXPECT_EQ(0, answer);
                EXPECT_TRUE(dialogs.warnings.empty());
                EXPECT_EQ(c.name, after[c.level]);
                continue;
            }
            if (failing == kSoundFile)
            {
                EXPECT_EQ(VanthorV::kRenamedSoundNotSaved, answer);
                EXPECT_EQ(std::vector<std::string> {"Save failed|The name was changed, but the sound could not be "
                                                    "saved: the preset keeps its previous sound under its new name. "
                                                    "Check that the disk has room and that the preset folder can be "
                                                    "written to."},
                          dialogs.warnings);
                // The same number of files means that nothing was lost or left over, although the
                // name files may differ by now.
                const std::map<std::string, std::string> now = treeOf(save);
                ASSERT_EQ(before.size(), now.size());
                // at() throws if the path is gone, so this asks for the old sound at the very
                // place where it was.
                EXPECT_EQ(before.at("P1/B1/I1/Parametres"), now.at("P1/B1/I1/Parametres"));
                EXPECT_EQ(c.name, after[c.level]);
                EXPECT_EQ(c.name, listed);
                continue;
            }
            EXPECT_EQ(VanthorV::kNameNotChanged, answer);
            EXPECT_EQ(std::vector<std::string> {"Rename failed|The name could not be changed, so nothing was saved: "
                                                "the library keeps its previous names and files. Check that the "
                                                "disk has room and that the preset folder can be written to."},
                      dialogs.warnings);
            // Compares the whole tree, names and contents, so a rename that was only partly undone
            // would show.
            EXPECT_EQ(before, treeOf(save));
            // The name typed by the user is dropped as well: the current names return to what the
            // library still holds.
            EXPECT_EQ(names[c.level], after[c.level]);
            EXPECT_EQ(names[c.level], listed);
        }
}

// A save of the current sound and an export whose files cannot be written whole (the disk fills
// up: the file size limit of a child process cuts their writes short, the export's at its close)
// each show their failure box, once, and the files they were to replace stay as they were, with
// nothing left beside them.
TEST(BridgeWriteFailure, ASaveOrExportCutShortTellsTheUserAndKeepsTheOldFile)
{
    // Each action is a plain function on the bridge, so it can be run inside the child process
    // once everything else is prepared.
    struct Case
    {
        const char* label;
        void (*act)(ScriptedBridge& bridge);
        const char* warning;
    };
    const Case cases[] = {
        {"the toolbar's save", [](ScriptedBridge& bridge) { bridge.saveCurrentPreset(); }, "Save failed|"},
        {"save as, over the preset", [](ScriptedBridge& bridge) { bridge.saveAs(bridge.entryAt(0, 0, 0)); }, "Save failed|"},
        {"a save with a new name", [](ScriptedBridge& bridge) { bridge.trySaveCurrentPreset(); }, "Save failed|"},
        {"bank export", [](ScriptedBridge& bridge) { bridge.exportBank(); }, "Export failed|"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const ScratchFolders scratch;
        const PresetLibraryFiles files(scratch.getUserData());
        files.writeBank(0, "User");
        files.writeSubBank(0, 0, "U");
        files.writePreset(0, 0, 0, "u0", "VOLUME 5.000000e-01\n");
        const juce::File presetFile = files.presetFolder(0, 0, 0).getChildFile("Parametres");
        const juce::File exportFile = scratch.getRoot().getChildFile("User.vanvbank");
        // Gives the export something to lose; a bank file cut short must not take the place of
        // this text.
        ASSERT_TRUE(exportFile.replaceWithText("an older backup"));
        const std::string preset = bytesOf(presetFile);
        const std::string backup = bytesOf(exportFile);
        // The preset's folder as the start leaves it: with the mark it gives the preset.
        std::set<std::string> presetFolderNames = filesIn(files.presetFolder(0, 0, 0));
        presetFolderNames.insert(FolderTree::kEntryMarkFile);
        // Both listings are taken in the parent before the child starts, and compared after it has
        // ended.
        const std::set<std::string> exportFolderNames = filesIn(scratch.getRoot());

        // The size limit applies to a whole process, so the work is done in a child and the checks
        // below run in a parent that can still write freely.
        const childrun::Outcome outcome = childrun::run([&] {
            const RecordingDialogs dialogs;
            const HostedInstance instance;
            ScriptedBridge bridge(&instance.plugin());
            bridge.chosenPath = exportFile.getFullPathName().toStdString();
            bridge.selectPreset(0, 0, 0);
            bridge.setCurrentNames("User", "U", "u0");
            // Set only after the start and the selection, so that the files the instance writes
            // for itself are whole and only the action is cut short.
            childrun::limitFileSize(16);
            c.act(bridge);
            std::string warnings;
            // Each box ends in a line feed, which lets the parent count the boxes in a single
            // string.
            for (const std::string& warning : dialogs.warnings)
                warnings += warning + "\n";
            return warnings;
        });
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ(0u, outcome.answer.rfind(c.warning, 0)) << outcome.answer;
        // The first line feed is also the last character, so there was exactly one box. The check
        // above has already ruled out an empty answer.
        EXPECT_EQ(outcome.answer.size() - 1, outcome.answer.find('\n')) << "one box: " << outcome.answer;
        EXPECT_EQ(preset, bytesOf(presetFile));
        EXPECT_EQ(backup, bytesOf(exportFile));
        EXPECT_EQ(presetFolderNames, filesIn(files.presetFolder(0, 0, 0)));
        EXPECT_EQ(exportFolderNames, filesIn(scratch.getRoot()));
    }
}

// The editor closed while its chooser was open: the answer that comes afterwards imports and
// exports nothing, and the file is still closed and let go.
TEST_F(BridgeLibraryTest, AnAnswerAfterTheBridgeHasGoneDoesNothing)
{
    const juce::File bankFile = scratch.getRoot().getChildFile("out.vanvbank");
    bridge->chosenPath = bankFile.getFullPathName().toStdString();
    bridge->selectPreset(1, 0, 1);
    // Writes the file that both late answers will name, and it must still be the same at the end.
    bridge->exportBank();
    ASSERT_GT(bankFile.getSize(), 0);
    juce::MemoryBlock exported;
    ASSERT_TRUE(bankFile.loadFileAsData(exported));
    // Asked of the plug-in's database and not of the bridge, because the bridge is gone when the
    // number is compared.
    const int banks = VanthorV::getPresetDatabase()->getNumBanks();

    for (const bool import : {true, false})
    {
        SCOPED_TRACE(import ? "import" : "export");
        // Replaces the bridge of the fixture, or the empty place left by the round before, so that
        // each round closes a bridge of its own.
        bridge.emplace(&instance->plugin());
        bridge->chosenPath = bankFile.getFullPathName().toStdString();
        bridge->holdAnswers = true;
        if (import)
            bridge->importBank();
        else
            bridge->exportPreset();
        // A second pointer to the record keeps it and the held answer alive when the bridge and
        // its own pointer go.
        const SharedRequest request = bridge->request;
        ASSERT_TRUE(request->heldAnswer);
        bridge.reset();
        // Takes the answer out of the record before calling it. The record would otherwise go on
        // holding the callback and what it owns, while the file access holds the record, and
        // neither would be let go.
        std::exchange(request->heldAnswer, nullptr)();
        EXPECT_EQ(banks, VanthorV::getPresetDatabase()->getNumBanks());
        // The late import ends without a close() or abandon() call, while the late export makes
        // one such call.
        EXPECT_EQ(import ? 0 : 1, request->closes);
    }
    // The whole contents are compared, because a late export that did write would put a preset's
    // file in the place of the bank's.
    juce::MemoryBlock kept;
    bankFile.loadFileAsData(kept);
    EXPECT_TRUE(kept == exported) << "nothing was exported over the first export";
}

TEST(BridgeExportNameTest, SuggestedFileNamesHoldNoFolderSeparatorsOrDriveMarks)
{
    // Pairs a library name with the file name expected for it.
    struct Case
    {
        const char* name;
        const char* suggestion;
    };
    // Each slash, backslash and colon becomes one underscore and the rest stays, dots included: in
    // C:\Bank the colon and the backslash give two underscores in a row. An empty name stays
    // empty.
    for (const Case& c : {Case {"Pads", "Pads"}, Case {"../../etc/passwd", ".._.._etc_passwd"},
                          Case {"C:\\Bank", "C__Bank"}, Case {"a/b:c\\d", "a_b_c_d"}, Case {"", ""}})
        EXPECT_EQ(c.suggestion, VanthorInterface::exportFileName(c.name)) << c.name;
}
