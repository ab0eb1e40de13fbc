/*
 * Drives the toolbar of the editor without a host or a mouse: a scratch library is written to
 * disk, a hosted instance and its bridges are built on it, and a bar is drawn into a headless
 * frame. The tests then choose menu entries, type into the name fields or press buttons by setting
 * a control's value and calling valueChanged, and look for the effect in the bridge, the files or
 * the controls. What the bar shows is mostly read after an idle, as the modified mark and the MIDI
 * lamp are brought up to date there. Instance, bridges and bar hold on to each other, so they are
 * built in that order and reset in the reverse. Two tests open the real editor instead, for the
 * sound map window and for the pictures.
 */
#include "gui/editor/LearnMenuSupport.h"
#include "gui/editor/ToolbarMenu.h"
#include "gui/editor/VanthorBar.h"
#include "gui/framework/BitmapCache.h"
#include "plugin/ControlManager.h"
#include "presets/EntryName.h"
#include "presets/PresetDatabase.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/COnOffButton.h"
#include "platform/vstgui/COptionMenu.h"
#include "platform/vstgui/CTextEdit.h"
#include "soundmap/CPresetBrowserWindow.h"
#include "tests/gui/editor/BridgeTestSupport.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/gui/support/FakeClock.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/presets/RecordingDialogs.h"
#include "tests/support/DesktopAtoms.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

namespace
{

// A toolbar that keeps the messages it would show.
class RecordingBar : public VanthorBar
{
public:
    using VanthorBar::VanthorBar;
    // Texts in the order they came. Nothing empties the list by itself, so a test that checks one
    // rename after another clears it first.
    std::vector<std::string> messages;

protected:
    void showMessage(const char* text) override { messages.emplace_back(text); }
};

// The entries of a menu: "-" separators, "> " before sub-menus, "* " before the ticked entry.
std::vector<std::string> entriesOf(const COptionMenu& menu)
{
    std::vector<std::string> entries;
    // A current entry counts as ticked only if the menu has the check style; without it the index
    // says nothing about what is shown.
    const bool ticks = (menu.getStyle() & COptionMenu::kCheckStyle) != 0;
    for (long i = 0; i < menu.getNbEntries(); ++i)
    {
        std::string entry = menu.getEntryText(i);
        // The sub-menu mark goes on before the tick, so a loaded bank reads "* > Mine" and not ">
        // * Mine".
        if (menu.getSubMenu(i) != nullptr)
            entry = "> " + entry;
        if (ticks && i == menu.getCurrent() && entry != "-")
            entry = "* " + entry;
        entries.push_back(entry);
    }
    return entries;
}

using Entries = std::vector<std::string>;

// The ticked entries of a menu tree, each as the path of titles that leads to it.
void collectTicks(const COptionMenu& menu, const std::string& prefix, Entries& ticked)
{
    // An entry can be ticked in two ways, by its own check mark or as the current entry of a menu
    // with the check style, and both are collected. The parent is added before its sub-menu is
    // walked, so the paths come out from the top down: "Mine", "Mine/Basses", "Mine/Basses/Bass2".
    const bool ticks = (menu.getStyle() & COptionMenu::kCheckStyle) != 0;
    for (long i = 0; i < menu.getNbEntries(); ++i)
    {
        const std::string path = prefix + menu.getEntryText(i);
        if (menu.isCheckEntry(i) || (ticks && i == menu.getCurrent()))
            ticked.push_back(path);
        if (const COptionMenu* sub = menu.getSubMenu(i))
            collectTicks(*sub, path + "/", ticked);
    }
}

// Hands the instance a note-on for note 60 at velocity 100 on the first MIDI channel, straight
// through the host's event call on the calling thread. No audio block is rendered here.
void sendNote(HostedInstance& instance)
{
    vst::VstMidiEvent midi {};
    midi.type = vst::kVstMidiType;
    midi.byteSize = sizeof(midi);
    midi.midiData[0] = (char)0x90;
    midi.midiData[1] = 60;
    midi.midiData[2] = 100;
    vst::VstEvents events {};
    events.numEvents = 1;
    // The event list holds pointers to the general event type; the type field set above tells the
    // receiver that this one is a MIDI event. Both structures live on the stack, so they are valid
    // only during the dispatch.
    events.events[0] = reinterpret_cast<vst::VstEvent*>(&midi);
    instance.host.dispatch(vst::effProcessEvents, 0, 0, &events);
}

// A scratch library: a factory bank with two sub-banks and two user banks.
class VanthorBarTest : public ::testing::Test
{
protected:
    // The library has to be on disk before open() creates the instance that is to find it. A test
    // that needs other banks resets the three objects, changes the files and builds them again.
    VanthorBarTest() : files(scratch.getUserData())
    {
        writeLibrary();
        open();
    }

    // The numbers are places on disk: bank, sub-bank and preset. Bank 0 is the factory bank, and
    // its name shows in the menus as "Fix". The sizes matter to the tests: Basses has two presets
    // and so offers a delete entry, while Keys has one and does not.
    void writeLibrary()
    {
        files.writeBank(0, "Fix FACTORY");
        files.writeSubBank(0, 0, "Leads");
        files.writePreset(0, 0, 0, "Lead1", "");
        files.writePreset(0, 0, 1, "Lead2", "");
        files.writeSubBank(0, 1, "Pads");
        files.writePreset(0, 1, 0, "Pad1", "");
        files.writeBank(1, "Mine");
        files.writeSubBank(1, 0, "Basses");
        files.writePreset(1, 0, 0, "Bass1", "");
        files.writePreset(1, 0, 1, "Bass2", "");
        files.writeSubBank(1, 1, "Keys");
        files.writePreset(1, 1, 0, "Key1", "");
        files.writeBank(2, "Other");
        files.writeSubBank(2, 0, "Solo");
        files.writePreset(2, 0, 0, "Only", "");
    }

    // The bridges are made from the instance's plug-in, and the bar takes pointers to both of
    // them. To take it all down again, reset the bar first, then the bridges, then the instance.
    void open()
    {
        instance.emplace();
        bridges.emplace(instance->plugin());
        bar.emplace(CRect {0, 0, 1010, 27}, &headless.frame(), BitmapCache::getBitmap(128), &bridges->bridge,
                    &bridges->gui);
    }

    // The tag must belong to a ToolbarMenu, as 206 (banks), 207 (sub-banks), 208 (presets) and
    // 5009 (save as) do, since the result of the cast is dereferenced at once.
    ToolbarMenu& menu(long tag) { return *dynamic_cast<ToolbarMenu*>(bar->getControl(tag)); }
    ToolbarMenu& subMenu(ToolbarMenu& parent, long index) { return *dynamic_cast<ToolbarMenu*>(parent.getSubMenu(index)); }
    // Acts as if the user had picked the entry in this very menu. The index counts separators as
    // well, so in a preset menu of "Bass1", "Bass2", "-", "New preset ..." the last one is 3.
    void choose(ToolbarMenu& holder, long index) { holder.chooseEntry(&holder, index); }
    std::vector<int> current()
    {
        VanthorInterface& bridge = bridges->bridge;
        return {bridge.getCurrentBank(), bridge.getCurrentSubBank(), bridge.getCurrentPreset()};
    }
    // Loads through the bridge and not through a menu, then idles the bar, so a test can read its
    // menus and fields right after the call.
    void select(int bank, int subBank, int preset)
    {
        bridges->bridge.selectPreset(bank, subBank, preset);
        bar->idle();
    }
    // Stands for the end of an edit: the text is put in the field and the bar is told. There is no
    // idle, so a test that wants to see the field after the rename has to idle the bar itself.
    void type(long tag, const std::string& text)
    {
        auto* field = static_cast<CTextEdit*>(bar->getControl(tag));
        field->setText(text.c_str());
        bar->valueChanged(field);
    }

    // The order of these members is also the order in which they need each other. Files is built
    // on the folder of scratch, and the three optionals at the end are destroyed first, bar before
    // bridges before instance, while clock, folders and frame still exist.
    FakeClock clock;
    ScratchFolders scratch;
    PresetLibraryFiles files;
    HeadlessFrame headless {1010, 27};
    std::optional<HostedInstance> instance;
    std::optional<LinkedBridges> bridges;
    std::optional<RecordingBar> bar;
};

} // namespace

TEST_F(VanthorBarTest, LibraryMenusListTheLibraryWithSeparatorsTicksAndTheirCommands)
{
    select(1, 0, 1);
    const int banks = bridges->bridge.getBankCount();
    ASSERT_EQ(4, banks) << "three banks and the pseudo-bank of all presets";
    const std::string all = bridges->bridge.getBankName(3);

    ToolbarMenu& bankMenu = menu(206);
    EXPECT_EQ(entriesOf(bankMenu), (Entries {"> Fix", "-", "* > Mine", "> Other", "-", "> " + all, "-", "New bank ...",
                                             "-", "Delete bank \"Mine\""}));
    // With four banks this is entry 7: the four banks and three separators (after the factory
    // bank, after the user banks, after "All") come before it. The delete entry follows one more
    // separator, which makes it 4 + 5 = 9.
    EXPECT_EQ(std::string("New bank ..."), bankMenu.getEntryText(banks + 3));
    EXPECT_EQ(std::string("Delete bank \"Mine\""), bankMenu.getEntryText(banks + 5));

    EXPECT_EQ(entriesOf(subMenu(bankMenu, 0)), (Entries {"> Leads", "> Pads"})) << "factory: no New or Delete";
    EXPECT_EQ(entriesOf(subMenu(subMenu(bankMenu, 0), 0)), (Entries {"Lead1", "Lead2"}));
    EXPECT_EQ(entriesOf(menu(207)), (Entries {"* > Basses", "> Keys", "-", "New subbank ...", "-", "Delete sub bank \"Basses\""}));
    EXPECT_EQ(entriesOf(menu(208)), (Entries {"Bass1", "* Bass2", "-", "New preset ...", "-", "Delete preset \"Bass2\""}));
    EXPECT_EQ(entriesOf(subMenu(menu(207), 1)), (Entries {"Key1", "-", "New preset ..."}))
        << "one preset: no delete entry; no tick outside the loaded sub-bank";
    // Entry 3 is "Other", because the separator after the factory bank takes index 1. It is
    // writable but not loaded, so it offers a new sub-bank, but neither a tick nor a delete entry.
    EXPECT_EQ(entriesOf(subMenu(bankMenu, 3)), (Entries {"> Solo", "-", "New subbank ..."}));

    ToolbarMenu& saveAs = menu(5009);
    // Only banks that can be written to are offered here, so "Fix" and "All" are absent and entry
    // 0 is "Mine". That shift against the bank menu is why the same bank has index 2 there and 0
    // here.
    EXPECT_EQ(entriesOf(saveAs), (Entries {"> Mine", "> Other", "-", "New bank ..."}));
    EXPECT_EQ(entriesOf(subMenu(saveAs, 0)), (Entries {"> Basses", "> Keys", "-", "New subbank ..."}));
    EXPECT_EQ(entriesOf(subMenu(subMenu(saveAs, 0), 0)), (Entries {"Bass1", "Bass2", "-", "New preset ..."}));

    // The check mark of the sub-bank arrow follows the current sub-bank.
    select(0, 1, 0);
    // Loading from the factory bank also takes the New and Delete entries out of the sub-bank
    // menu.
    EXPECT_EQ(entriesOf(menu(207)), (Entries {"> Leads", "* > Pads"}));
    EXPECT_EQ(entriesOf(menu(206)).front(), "* > Fix");
}

// Wherever a bank or sub-bank menu opens, only the loaded bank, sub-bank and preset carry ticks.
TEST_F(VanthorBarTest, TheMenusTickTheLoadedEntriesAndNothingElse)
{
    struct Case
    {
        int bank;
        int subBank;
        int preset;
        // Expected paths from the top down: the bank, the sub-bank, the preset. The checks of the
        // two smaller menus pick the second and third by position.
        Entries ticked;
    };
    // Bank 3 is the pseudo-bank of all presets, whose sub-banks are those of the real banks in a
    // row: Leads 0, Pads 1, Basses 2. A preset loaded through it ticks the path under "All" and
    // leaves "Mine" without a tick, although Basses belongs there.
    const Case cases[] = {
        {1, 0, 1, {"Mine", "Mine/Basses", "Mine/Basses/Bass2"}},
        {0, 1, 0, {"Fix", "Fix/Pads", "Fix/Pads/Pad1"}},
        {3, 2, 1, {"All", "All/Basses", "All/Basses/Bass2"}},
    };
    for (const Case& c : cases)
    {
        select(c.bank, c.subBank, c.preset);
        Entries ticked;
        collectTicks(menu(206), "", ticked);
        EXPECT_EQ(ticked, c.ticked);
        // The sub-bank and preset menus of the strip are those of the loaded bank and sub-bank.
        const auto below = [](const std::string& path) { return path.substr(path.find('/') + 1); };
        // These menus start one level lower, so the expected paths lose their first title:
        // "Mine/Basses/Bass2" becomes "Basses/Bass2", and cutting once more leaves "Bass2" for the
        // preset menu.
        Entries subBankTicks;
        collectTicks(menu(207), "", subBankTicks);
        EXPECT_EQ(subBankTicks, (Entries {below(c.ticked[1]), below(c.ticked[2])}));
        Entries presetTicks;
        collectTicks(menu(208), "", presetTicks);
        EXPECT_EQ(presetTicks, (Entries {below(below(c.ticked[2]))}));
    }
}

TEST_F(VanthorBarTest, MenuEntriesDoWhatTheyWereBuiltFor)
{
    select(1, 0, 1);
    // The current preset again: no reload, so no refresh reaches the views.
    RelayJournal journal;
    // The journal takes the bar's place as the listener, so an empty journal after choosing Bass2
    // again shows that no refresh was sent out. Choosing Bass1 then proves that the journal does
    // hear a real load.
    bridges->gui.setPresetModifListener(&journal);
    choose(menu(208), 1);
    EXPECT_TRUE(journal.entries.empty());
    choose(menu(208), 0);
    EXPECT_EQ(current(), (std::vector<int> {1, 0, 0}));
    EXPECT_FALSE(journal.entries.empty());
    // The bar has to be the listener again before the rest of the test, and the journal is a local
    // that is gone once the test ends.
    bridges->gui.setPresetModifListener(&*bar);
    bar->idle();

    // The save-as menu of "Mine" reads Basses, Keys, separator, "New subbank ...", so entry 3 adds
    // a sub-bank to the two already there.
    choose(subMenu(menu(5009), 0), 3);
    EXPECT_EQ(3, bridges->bridge.getSubBankCount(1)) << "save as into a new sub-bank";
    select(1, 0, 1);

    // "New preset ..." makes a folder with a name file on disk.
    choose(menu(208), 3);
    EXPECT_EQ(3, bridges->bridge.getPresetCount(1, 0));
    EXPECT_TRUE(files.presetFolder(1, 0, 2).getChildFile("NomInstrument").existsAsFile());
    bar->idle();
    // Three presets, a separator, "New preset ...", another separator and the delete entry make
    // seven.
    EXPECT_EQ(entriesOf(menu(208)).size(), 7u);

    ToolbarMenu& bankMenu = menu(206);
    choose(bankMenu, 7);
    EXPECT_EQ(5, bridges->bridge.getBankCount()) << "New bank ...";
}

// A menu keeps the entries of the library it was built from. When the library changes before the
// user chooses (another process's change read at an idle while the menu is open, say), the entry
// chosen is still the one the menu showed, wherever it has moved in the lists.
TEST_F(VanthorBarTest, AMenuEntryChosenAfterTheLibraryChangedReachesTheEntryItShowed)
{
    struct Case
    {
        const char* label;
        // The menu holding the entry: a menu of the strip, and the sub-menus down from it.
        long tag;
        // Indexes to follow from the strip's menu downwards; {0, 0} under save as leads to Mine
        // and then Basses. An empty list means the strip's menu itself.
        std::vector<long> subMenus;
        long entry;
        // What the Basses sub-bank lists afterwards, with the added "Bass0" in front.
        std::vector<std::string> presetsAfter;
        const char* currentAfter;
        // The preset whose sound file must have content afterwards, or nullptr if both listed
        // presets must still have an empty one.
        const char* soundIn;
    };
    // Entry 5 of the preset menu is the delete entry, after Bass1, Bass2, separator, "New preset
    // ..." and separator. Had an index been used where a name is meant, the first case would load
    // Bass0, because that preset takes index 0 before the choice is made.
    const Case cases[] = {
        {"select Bass1", 208, {}, 0, {"Bass0", "Bass1", "Bass2"}, "Bass1", nullptr},
        {"delete the current Bass2", 208, {}, 5, {"Bass0", "Bass1"}, "Bass0", nullptr},
        {"save as over Bass1", 5009, {0, 0}, 0, {"Bass0", "Bass1", "Bass2"}, "Bass1", "Bass1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        bar.reset();
        bridges.reset();
        instance.reset();
        // The files go only after the instance is gone, and the library is written afresh, so a
        // preset deleted or saved over in one case is back for the next.
        scratch.getUserData().getChildFile("save").deleteRecursively();
        writeLibrary();
        open();
        select(1, 0, 1);
        // Gives the instance a sound that differs from the stored one, so that the save-as case
        // has something to write and the other two can show that they write nothing.
        instance->plugin().setParameter(0, 0.3f);
        // The menu is fetched before the library grows, and the bar gets no idle until the entry
        // is chosen. It therefore still lists Bass1 and Bass2 alone, which is the situation under
        // test.
        ToolbarMenu* holder = &menu(c.tag);
        for (const long index : c.subMenus)
            holder = &subMenu(*holder, index);

        // "Bass0" sorts before the presets the menu lists.
        std::string name = "Bass0";
        ASSERT_EQ(0, VanthorV::getPresetDatabase()->createPreset(name, 1, 0));
        choose(*holder, c.entry);

        std::vector<std::string> presets;
        for (int i = 0; i < bridges->bridge.getPresetCount(1, 0); ++i)
            presets.push_back(bridges->bridge.getPresetName(1, 0, i));
        EXPECT_EQ(c.presetsAfter, presets);
        EXPECT_EQ(c.currentAfter, bridges->bridge.getPresetName(1, 0, bridges->bridge.getCurrentPreset()));
        // Folder numbers, not list positions: Bass1 stays in folder 0 even though Bass0 has pushed
        // it to index 1 in the list.
        const std::map<std::string, juce::File> folders = {{"Bass1", files.presetFolder(1, 0, 0)},
                                                           {"Bass2", files.presetFolder(1, 0, 1)}};
        for (const auto& [preset, folder] : folders)
        {
            // The delete case may have removed the folder of Bass2, and then there is no sound
            // file to look at.
            if (folder.exists())
            {
                EXPECT_EQ(c.soundIn != nullptr && preset == c.soundIn,
                          PresetLibraryFiles::readFile(folder.getChildFile("Parametres")).size() > 0)
                    << preset;
            }
        }
    }
}

// With no writable bank, "New bank ..." sits right after the banks' separator; its entry
// still creates a bank.
TEST_F(VanthorBarTest, NewBankWorksWhenNoBankIsWritable)
{
    bar.reset();
    bridges.reset();
    instance.reset();
    // Both user banks are removed while no instance is open, so the new instance meets a library
    // that has just the factory bank in it.
    files.bankFolder(1).deleteRecursively();
    files.bankFolder(2).deleteRecursively();
    instance.emplace();
    bridges.emplace(instance->plugin());
    ASSERT_FALSE(bridges->bridge.isBankWritable(0));
    bar.emplace(CRect {0, 0, 1010, 27}, &headless.frame(), BitmapCache::getBitmap(128), &bridges->bridge, &bridges->gui);
    const int banks = bridges->bridge.getBankCount();
    ToolbarMenu& bankMenu = menu(206);
    // One place earlier than in the full library, where the entry stands at banks + 3: without
    // user banks there is one separator less in front of it.
    ASSERT_EQ(std::string("New bank ..."), bankMenu.getEntryText(banks + 2));
    choose(bankMenu, banks + 2);
    EXPECT_EQ(banks + 1, bridges->bridge.getBankCount());
}

TEST_F(VanthorBarTest, RenamesFollowTheNameRules)
{
    select(0, 0, 0);
    type(5001, "Other");
    // "Other" is also the name of an existing bank, yet the factory message is the single one
    // shown, so that refusal comes before the check for taken names.
    EXPECT_EQ(bar->messages, (Entries {VanthorBar::kFactoryRenameMessage}));

    select(1, 0, 0);
    struct Case
    {
        long field;
        std::string name;
        const char* message;
    };
    // Fields 5001, 5002 and 5003 hold the names of the bank, the sub-bank and the preset. A bank's
    // own present name counts as taken too. Names of 32 or more characters are turned down without
    // a message, which is why the bank name is checked after each case as well.
    const Case cases[] = {
        {5001, "My Bank", VanthorBar::kInvalidNameMessage},
        {5001, "", VanthorBar::kInvalidNameMessage},
        {5001, "Mine", VanthorBar::kNameTakenMessage},
        {5002, "Keys", VanthorBar::kNameTakenMessage},
        {5003, "Bass2", VanthorBar::kNameTakenMessage},
        {5001, std::string(32, 'a'), nullptr},
        {5001, std::string(40, 'a'), nullptr},
    };
    for (const Case& c : cases)
    {
        bar->messages.clear();
        type(c.field, c.name);
        EXPECT_EQ(bar->messages, c.message != nullptr ? Entries {c.message} : Entries {}) << c.name;
        EXPECT_EQ("Mine", bridges->bridge.getBankName(1)) << c.name;
    }

    bar->messages.clear();
    type(5001, "My_Bank");
    EXPECT_TRUE(bar->messages.empty());
    EXPECT_EQ("My_Bank", bridges->bridge.getBankName(1));
    bar->idle();
    EXPECT_EQ("My_Bank", static_cast<CTextEdit*>(bar->getControl(5001))->getText());
    juce::StringArray onDisk;
    // Looks through the name files of the whole library, since what counts is that the new name
    // reached the disk and not which folder holds it.
    for (const juce::File& file : scratch.getUserData().getChildFile("save").findChildFiles(juce::File::findFiles, true, "NomPreset"))
        onDisk.add(file.loadFileAsString().trim());
    EXPECT_TRUE(onDisk.contains("My_Bank")) << onDisk.joinIntoString(",");

    // 31 characters is the longest name accepted here; the cases above show that 32 leaves the
    // bank as it was.
    EXPECT_EQ(VanthorBar::kNameValid, VanthorBar::isValidName(std::string(31, 'Z')));
    EXPECT_EQ(VanthorBar::kNameValid, VanthorBar::isValidName("a&()+-._9"));
    EXPECT_EQ(VanthorBar::kNameInvalidCharacters, VanthorBar::isValidName("a/b"));
}

// Names of the greatest length beside names alike in their first 31 bytes: a bank, and a
// sub-bank of the bank, named by those 31 bytes alone. Renaming a preset leaves its bank and
// sub-bank whole, and after the host reloads the project, Save writes into the bank that was
// loaded.
TEST_F(VanthorBarTest, RenamingAPresetLeavesLongBankAndSubBankNamesWhole)
{
    bar.reset();
    bridges.reset();
    instance.reset();
    // The stem has 31 bytes and each ending has 10, so the long names have 41, which the
    // assertions below hold against the limit. Cut to 31 bytes, the long names would be equal to
    // the stem, and the two banks could not be told apart.
    const std::string stem(31, 'w');
    const std::string longBank = stem + "_Strings_A";
    const std::string longSubBank = stem + "_Ensemble1";
    ASSERT_EQ(kMaxEntryNameLength, longBank.size());
    ASSERT_EQ(kMaxEntryNameLength, longSubBank.size());
    files.writeBank(3, longBank);
    files.writeSubBank(3, 0, longSubBank);
    files.writePreset(3, 0, 0, "Violin", "");
    files.writeSubBank(3, 1, stem);
    files.writePreset(3, 1, 0, "Viola", "");
    files.writeBank(4, stem);
    files.writeSubBank(4, 0, "Solo");
    files.writePreset(4, 0, 0, "Cello", "");
    instance.emplace();
    bridges.emplace(instance->plugin());
    bar.emplace(CRect {0, 0, 1010, 27}, &headless.frame(), BitmapCache::getBitmap(128), &bridges->bridge, &bridges->gui);
    VanthorInterface& bridge = bridges->bridge;
    // Finds a bank's present index by name, the first match or -1. Tests look it up again after a
    // change, because the place in the list is not the folder number.
    const auto bankNamed = [&](const std::string& name) {
        for (int bank = 0; bank < bridge.getBankCount(); ++bank)
            if (bridge.getBankName(bank) == name)
                return bank;
        return -1;
    };
    const auto fieldText = [&](long tag) { return static_cast<CTextEdit*>(bar->getControl(tag))->getText(); };

    // the sub-banks are listed sorted: the stem first
    select(bankNamed(longBank), 1, 0);
    ASSERT_EQ(longSubBank, fieldText(5002));
    type(5003, "Violin2");
    bar->idle();

    const int bank = bankNamed(longBank);
    ASSERT_NE(-1, bank);
    EXPECT_NE(-1, bankNamed(stem));
    Entries banks;
    for (int b = 0; b < bridge.getBankCount(); ++b)
        banks.push_back(bridge.getBankName(b));
    // A set drops duplicates, so the sizes agree only if no two banks share a name.
    EXPECT_EQ(banks.size(), std::set<std::string>(banks.begin(), banks.end()).size()) << "bank names unique";
    EXPECT_EQ((Entries {stem, longSubBank}), (Entries {bridge.getSubBankName(bank, 0), bridge.getSubBankName(bank, 1)}));
    EXPECT_EQ("Violin2", bridge.getPresetName(bank, 1, 0));
    EXPECT_EQ((Entries {longBank, longSubBank, "Violin2"}), (Entries {fieldText(5001), fieldText(5002), fieldText(5003)}));
    // The comparison is with a C string, so it ends at the first zero byte and ignores what may
    // follow it in the file.
    EXPECT_EQ(longBank, files.bankFolder(3).getChildFile("NomPreset").loadFileAsString().toStdString().c_str());

    // The project keeps the sound and the names; the user wanders off; the host reloads it.
    constexpr int kCutoff = 17;
    // 0.125 is exact in binary, so it can be compared with EXPECT_EQ after the trip through the
    // file.
    bridge.setParameter(kCutoff, 0.125f);
    void* data = nullptr;
    const intptr_t size = instance->host.dispatch(vst::effGetChunk, 0, 0, &data);
    // Index 0 asks for the chunk of the whole bank of programs. The memory belongs to the plug-in,
    // so it is copied before the next load can change it.
    const std::string project(static_cast<const char*>(data), (std::size_t)size);
    // Moves to the bank that carries the stem alone. If the project kept only 31 bytes of the
    // name, the reload and the save after it would end up here.
    select(bankNamed(stem), 0, 0);
    instance->host.dispatch(vst::effSetChunk, 0, (intptr_t)project.size(), const_cast<char*>(project.data()));
    bar->getControl(5000)->setValue(1.0f);
    bar->valueChanged(bar->getControl(5000));

    // Loads the preset again, so that the value read below comes from the disk and not from the
    // sound still in memory.
    select(bankNamed(longBank), 1, 0);
    EXPECT_EQ("Violin2", bridge.getPresetName(bridge.getCurrentBank(), 1, 0));
    EXPECT_EQ(0.125f, bridge.getParameter(kCutoff)) << "saved into the bank that was loaded";
    select(bankNamed(stem), 0, 0);
    EXPECT_NE(0.125f, bridge.getParameter(kCutoff)) << "the other bank untouched";
}

TEST_F(VanthorBarTest, FixedMenusSetTheirParametersAndFollowThem)
{
    auto* channel = dynamic_cast<COptionMenu*>(bar->getControl(193));
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(std::string(" 5"), channel->getEntryText(5));
    // From menu to parameter: entry 5 sets the value 5. The checks after it go the other way, from
    // a changed parameter to the menu, where 12 is beyond the entries of menu 191 and shows as 4.
    channel->chooseEntry(channel, 5);
    EXPECT_EQ(5.0f, bridges->bridge.getParameter(193));

    auto* polyphony = dynamic_cast<COptionMenu*>(bar->getControl(192));
    EXPECT_EQ(10, polyphony->getNbEntries());
    bridges->gui.parameterChanged(192, 8.0f);
    EXPECT_EQ(8.0f, polyphony->getValue());
    bridges->gui.parameterChanged(191, 12.0f);
    EXPECT_EQ(4.0f, bar->getControl(191)->getValue()) << "kept to the menu's entries";

    // A synth mode button acts on release.
    CControl* vs = bar->getControl(5016);
    vs->setValue(1.0f);
    bar->valueChanged(vs);
    // Read between press and release. The last check on this value proves that the press alone had
    // not yet set the mode.
    const float before = bridges->bridge.getParameter(156);
    vs->setValue(0.0f);
    bar->valueChanged(vs);
    EXPECT_EQ(1.0f, bridges->bridge.getParameter(156));
    EXPECT_NE(before, 1.0f);
}

TEST_F(VanthorBarTest, TheLearnButtonAndConfigurationMenuSitInTheStripAndReachTheInstance)
{
    CControl* button = bar->getLearnMenu().getButton();
    COptionMenu* configs = bar->getLearnMenu().getMenu();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(configs, nullptr);
    EXPECT_TRUE(bar->isChild(button) && bar->isChild(configs));
    EXPECT_EQ((CRect {811, 1, 845, 25}), button->getViewSize());
    EXPECT_EQ((CRect {845, 1, 857, 25}), configs->getViewSize());
    EXPECT_EQ(std::string("New Config"), configs->getEntryText(0));
    ControlManager* manager = bridges->bridge.getControlManager();
    ASSERT_NE(manager, nullptr);
    // The stored configurations come after the fixed entries, so the menu's length is the index of
    // the first configuration plus their number.
    EXPECT_EQ(configs->getNbEntries(), LearnMenuSupport::kFirstConfigEntry + manager->getMapNames().size())
        << "the stored configurations follow";
    button->setValue(1.0f);
    bar->valueChanged(button);
    EXPECT_TRUE(manager->isLearning());
    button->setValue(0.0f);
    bar->valueChanged(button);
    EXPECT_FALSE(manager->isLearning());
}

// The mark comes with the first change of the sound after a load, from whichever thread the
// change arrives on; the player's wheels, a value set again and the load itself set none. A load
// and a save clear it.
TEST_F(VanthorBarTest, TheModifiedMarkFollowsChangesOfTheSound)
{
    constexpr int kCutoff = 17;
    VanthorInterface& bridge = bridges->bridge;
    vst::AEffect* effect = instance->host.getEffect();
    instance->plugin().getControlManager().createMap("Live");
    // Ties controller 20 to the cutoff in the map just created. The learned-controller case sends
    // 0xB0, 20, 127 and counts on this line.
    bridge.assignControl(1, 20, kCutoff);
    // Long enough for a controller's glide to reach its target.
    const auto onAudioThread = [&](std::array<uint8_t, 3> message) {
        // The join makes sure the change has arrived before the test idles the bar. A thousand
        // blocks of 32 come to 32000 samples.
        std::thread audio([&] {
            instance->host.queueMidi(message[0], message[1], message[2], 0);
            for (int block = 0; block < 1000; ++block)
                instance->host.processBlock(32);
        });
        audio.join();
    };
    struct Case
    {
        const char* label;
        std::function<void()> change;
        // Whether the change must bring up the mark. The wheels do alter what is heard, but they
        // are playing and not editing, so their cases expect none.
        bool marks;
    };
    const Case cases[] = {
        {"a control of the editor", [&] { bridge.setParameter(kCutoff, 0.3f); }, true},
        {"host automation from another thread",
         [&] { std::thread([&] { effect->setParameter(effect, 19, 0.9f); }).join(); }, true},
        {"a matrix line", [&] { bridge.setIntParameter(195, 5); }, true},
        {"a learned controller on the audio thread", [&] { onAudioThread({0xB0, 20, 127}); }, true},
        {"the modulation wheel", [&] { onAudioThread({0xB0, 1, 100}); }, false},
        {"the pitch wheel", [&] { onAudioThread({0xE0, 0, 0}); }, false},
        {"the value it has", [&] { bridge.setParameter(kCutoff, bridge.getParameter(kCutoff)); }, false},
    };
    const auto presetField = [&] { return static_cast<CTextEdit*>(bar->getControl(5003))->getText(); };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Loads the preset again for each case, so a mark left by the case before cannot pass for
        // one set by this case.
        select(1, 0, 1);
        ASSERT_EQ("Bass2", presetField()) << "a load clears the mark";
        c.change();
        // The mark reaches the name field at an idle, also when the change was made on another
        // thread.
        bar->idle();
        EXPECT_EQ(c.marks ? "* Bass2" : "Bass2", presetField());
    }

    bridge.setParameter(kCutoff, 0.7f);
    bar->idle();
    ASSERT_EQ("* Bass2", presetField());
    CControl* save = bar->getControl(5000);
    save->setValue(1.0f);
    bar->valueChanged(save);
    bar->idle();
    EXPECT_EQ("Bass2", presetField()) << "a save clears the mark";
}

// Whatever starts a load, the loaded preset shows without the mark, even where the load adapts
// the program to the editor's mode.
TEST_F(VanthorBarTest, EveryLoadClearsTheModifiedMark)
{
    constexpr long kPreceding = 5006;
    constexpr long kNext = 5007;
    const auto presetField = [&] { return static_cast<CTextEdit*>(bar->getControl(5003))->getText(); };
    // A full click, press and release, so the arrow is back at 0 for the next one.
    const auto kick = [&](long tag) {
        CControl* arrow = bar->getControl(tag);
        arrow->setValue(1.0f);
        bar->valueChanged(arrow);
        arrow->setValue(0.0f);
        bar->valueChanged(arrow);
    };
    struct Case
    {
        const char* label;
        std::function<void()> load;
        const char* loaded;
    };
    const Case cases[] = {
        {"the next-preset arrow", [&] { kick(kNext); }, "Bass2"},
        {"the preceding-preset arrow", [&] { kick(kPreceding); }, "Bass1"},
        {"the preset menu", [&] { select(1, 0, 1); }, "Bass2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Starts from the other preset, so that the load really changes something: for "Bass2" the
        // start is index 0, which is Bass1, and the field then has to read "* Bass1".
        select(1, 0, c.loaded == std::string("Bass2") ? 0 : 1);
        bridges->bridge.setParameter(17, 0.3f);
        bar->idle();
        ASSERT_EQ(std::string("* ") + (c.loaded == std::string("Bass2") ? "Bass1" : "Bass2"), presetField());
        c.load();
        // Two idles, so a mark that came back only after the first would be caught as well.
        bar->idle();
        bar->idle();
        EXPECT_EQ(c.loaded, presetField());
        EXPECT_FALSE(instance->plugin().isPresetModified());
    }
}

// The Save button writes the sound into the preset it was loaded from, wherever the user chose it:
// through "All" too, where every start leaves the instance. A factory preset keeps its sound, and
// the user is told why.
TEST_F(VanthorBarTest, SaveWritesTheLoadedPresetOrTellsWhyAFactoryPresetKeepsItsSound)
{
    constexpr int kCutoff = 17;
    constexpr int kAll = 3;
    VanthorInterface& bridge = bridges->bridge;
    // Guards the indexes used in the cases: if the sub-banks of "All" were listed in another
    // order, the test stops here instead of saving into the wrong preset.
    ASSERT_EQ("Leads", bridge.getSubBankName(kAll, 0));
    ASSERT_EQ("Basses", bridge.getSubBankName(kAll, 2));
    struct Case
    {
        const char* label;
        int bank;
        int subBank;
        int preset;
        // Where the sound of the chosen preset is stored. The cases that go through "All" name the
        // same file as the direct ones, because that pseudo-bank has no files of its own here.
        juce::File file;
        bool writable;
    };
    const juce::File bass2 = files.presetFolder(1, 0, 1).getChildFile("Parametres");
    const juce::File lead2 = files.presetFolder(0, 0, 1).getChildFile("Parametres");
    const Case cases[] = {
        {"a user preset", 1, 0, 1, bass2, true},
        {"a user preset chosen through All", kAll, 2, 1, bass2, true},
        {"a factory preset", 0, 0, 1, lead2, false},
        {"a factory preset chosen through All", kAll, 0, 1, lead2, false},
    };
    const auto presetField = [&] { return static_cast<CTextEdit*>(bar->getControl(5003))->getText(); };
    // Grows by 0.125 in each case, giving 0.375, 0.5, 0.625 and 0.75. All are exact as floats, and
    // as they differ, the second case cannot pass on what the first one saved.
    float cutoff = 0.25f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Made anew for each case, so the warnings counted below belong to this save alone.
        RecordingDialogs dialogs;
        select(c.bank, c.subBank, c.preset);
        const std::string before = PresetLibraryFiles::readBytes(c.file);
        cutoff += 0.125f;
        bridge.setParameter(kCutoff, cutoff);
        CControl* save = bar->getControl(5000);
        save->setValue(1.0f);
        bar->valueChanged(save);
        bar->idle();

        const std::string name = c.writable ? "Bass2" : "Lead2";
        if (c.writable)
        {
            EXPECT_EQ(cutoff, PresetLibraryFiles::readRecord(c.file).getParameter(kCutoff));
            // The streamed text is evaluated only when the check fails, and then the list has at
            // least one warning to show.
            EXPECT_TRUE(dialogs.warnings.empty()) << dialogs.warnings.front();
            EXPECT_EQ(name, presetField()) << "a save clears the mark";
        }
        else
        {
            // Compares the whole file byte by byte, so a refused save may not touch any part of
            // it.
            EXPECT_EQ(before, PresetLibraryFiles::readBytes(c.file));
            ASSERT_EQ(1u, dialogs.warnings.size());
            EXPECT_NE(std::string::npos, dialogs.warnings.front().find("factory bank")) << dialogs.warnings.front();
            EXPECT_EQ("* " + name, presetField()) << "the sound is still unsaved";
        }
        EXPECT_EQ(cutoff, bridge.getParameter(kCutoff)) << "the sound plays on";
    }
}

TEST_F(VanthorBarTest, MidiLampStaysLitHalfASecondAfterTheLastActivity)
{
    CControl* lamp = bar->getControl(5012);
    bar->idle();
    EXPECT_EQ(0.0f, lamp->getValue());
    sendNote(*instance);
    bar->idle();
    EXPECT_EQ(1.0f, lamp->getValue());
    clock.advance(400);
    bar->idle();
    EXPECT_EQ(1.0f, lamp->getValue());
    // Brings the time since the note to 501 ms, just past the half second, while the check before
    // it at 400 ms still found the lamp lit.
    clock.advance(101);
    bar->idle();
    EXPECT_EQ(0.0f, lamp->getValue());

    // Steady MIDI keeps it lit past the half second.
    for (int step = 0; step < 10; ++step)
    {
        // Ten notes 100 ms apart cover a whole second. Each one starts the half second again, so
        // the lamp stays on throughout.
        sendNote(*instance);
        clock.advance(100);
        bar->idle();
        EXPECT_EQ(1.0f, lamp->getValue()) << "step " << step;
    }
}

TEST(VanthorBarWindowTest, SoundMapButtonShowsAndHidesOneWindowWhichTheBrowserCanClose)
{
    DesktopAtoms atoms;
    // The browser is a real desktop window, so without a display the test is skipped and does not
    // fail.
    if (!atoms.isAvailable())
        GTEST_SKIP() << "no display";
    ScratchFolders folders;
    HostedInstance instance;
    VanthorEditor& editor = editorOf(instance);
    ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
    VanthorBar* bar = editor.getToolbar();
    ASSERT_NE(bar, nullptr);
    CControl* button = bar->getControl(221);

    // Flips the button as a mouse click would and then tells the bar, which shows or hides the
    // window to match the new value.
    auto click = [&] {
        button->setValue(button->getValue() > 0.5f ? 0.0f : 1.0f);
        bar->valueChanged(button);
    };
    click();
    CPresetBrowserWindow* window = bar->getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(1.0f, button->getValue());
    click();
    // Hiding keeps the window object: the same pointer comes back, and the third click shows it
    // again.
    EXPECT_EQ(window, bar->getWindow());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(0.0f, button->getValue());
    click();
    EXPECT_EQ(window, bar->getWindow()) << "one window, shown again";
    EXPECT_TRUE(window->isVisible());

    window->closeButtonPressed();
    EXPECT_EQ(0.0f, button->getValue());

    // The browser's own close command goes through the plug-in to the toolbar.
    click();
    ASSERT_TRUE(window->isVisible());
    // Unlike hiding, this leaves the bar without a window at once, so the test asks the bar again
    // and no longer uses the old pointer. The click after the idle has to produce a new one.
    instance.plugin().closeBrowserWindow();
    EXPECT_EQ(nullptr, bar->getWindow());
    EXPECT_EQ(0.0f, button->getValue());
    instance.host.dispatch(vst::effEditIdle);
    click();
    EXPECT_NE(nullptr, bar->getWindow());
    instance.host.dispatch(vst::effEditClose);
}

namespace
{

// A menu drawn as its popup shows it, entry under entry.
juce::Image pictureOf(const COptionMenu& menu)
{
    constexpr int kWidth = 220;
    constexpr int kItemHeight = 20;
    constexpr int kSeparatorHeight = 8;
    juce::LookAndFeel_V4 look;
    // The 8 pixels are the margins, 4 above and 4 below, which is why drawing starts at y = 4.
    // Four entries and two separators give 8 + 80 + 16 = 104. Both loops must use the same
    // heights, or the last entries would fall outside the picture.
    int height = 8;
    for (long i = 0; i < menu.getNbEntries(); ++i)
        height += std::string(menu.getEntryText(i)) == "-" ? kSeparatorHeight : kItemHeight;
    juce::Image image(juce::Image::ARGB, kWidth, height, true);
    juce::Graphics g(image);
    look.drawPopupMenuBackground(g, kWidth, height);
    const bool ticks = (menu.getStyle() & COptionMenu::kCheckStyle) != 0;
    int y = 4;
    for (long i = 0; i < menu.getNbEntries(); ++i)
    {
        const std::string text = menu.getEntryText(i);
        const bool separator = text == "-";
        const int itemHeight = separator ? kSeparatorHeight : kItemHeight;
        // Every entry is drawn as enabled and not highlighted; the tick follows the same rule as
        // in entriesOf.
        look.drawPopupMenuItem(g, {0, y, kWidth, itemHeight}, separator, true, false, ticks && i == menu.getCurrent(),
                               menu.getSubMenu(i) != nullptr, juce::String::fromUTF8(text.c_str()), {}, nullptr, nullptr);
        y += itemHeight;
    }
    return image;
}

// Pictures side by side, tops aligned.
juce::Image besideEachOther(const std::vector<juce::Image>& pictures)
{
    int width = 0;
    int height = 0;
    for (const juce::Image& picture : pictures)
    {
        // Each picture brings a gap of 4 pixels to its right, the last one too. The drawing loop
        // below has to step by the same amount.
        width += picture.getWidth() + 4;
        height = std::max(height, picture.getHeight());
    }
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    int x = 0;
    for (const juce::Image& picture : pictures)
    {
        g.drawImageAt(picture, x, 0);
        x += picture.getWidth() + 4;
    }
    return image;
}

} // namespace

// Pictures of the strip with its generated artwork and of its open library menus.
TEST_F(VanthorBarTest, PicturesOfTheStripAndItsMenus)
{
    select(1, 0, 1);
    // The editor opened below has a toolbar of its own, so the fixture's bar goes first and then
    // the bridges it points to. The instance stays, with the preset selected above.
    bar.reset();
    bridges.reset();
    VanthorEditor& editor = editorOf(*instance);
    ASSERT_EQ(instance->host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
    instance->host.dispatch(vst::effEditIdle);
    const juce::Image strip = editor.getFrame()->render().getClippedImage({0, 0, VanthorBar::kWidth, VanthorBar::kHeight});
    writeTestPicture(strip, "toolbar");
    EXPECT_EQ(strip.getPixelAt(89, 6), juce::Colour(41, 39, 40)) << "name field background";

    VanthorBar& toolbar = *editor.getToolbar();
    auto& bankMenu = *toolbar.getBankMenu();
    auto& subBanks = *dynamic_cast<COptionMenu*>(toolbar.getControl(207));
    auto& presets = *dynamic_cast<COptionMenu*>(toolbar.getControl(208));
    auto& saveAs = *toolbar.getSaveAsMenu();
    // Beside the four menus of the strip come two levels of save as: the sub-banks of its first
    // bank and the presets of that bank's first sub-bank.
    writeTestPicture(besideEachOther({pictureOf(bankMenu), pictureOf(subBanks), pictureOf(presets), pictureOf(saveAs),
                                      pictureOf(*saveAs.getSubMenu(0)), pictureOf(*saveAs.getSubMenu(0)->getSubMenu(0))}),
                     "toolbar-menus");
    std::vector<juce::Image> fixed;
    for (long tag : {5013, 5014, 193, 192, 191})
        fixed.push_back(pictureOf(*dynamic_cast<COptionMenu*>(toolbar.getControl(tag))));
    writeTestPicture(besideEachOther(fixed), "toolbar-value-menus");
    instance->host.dispatch(vst::effEditClose);
}
