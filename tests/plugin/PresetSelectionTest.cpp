/*
 * Runs a hosted plugin instance over a scratch preset library and checks which preset ends up
 * selected, what the current record holds and what lands in the files. A test writes its library
 * first and constructs the instance after it, so that construction finds the entries. It then
 * selects, edits, saves, deletes or sends MIDI through the instance, and compares the result with
 * the shared library database or with the files read back from disk.
 */
#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"

#include "presets/CBank.h"
#include "presets/CPreset.h"
#include "presets/CSubBank.h"
#include "presets/EntryName.h"
#include "presets/PresetDatabase.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

// Index of the parameter the tests write into the preset files; where presets differ in it,
// reading it back tells which one was loaded.
constexpr int kCutoff = 17;

// The values expected of each parameter that a preset file leaves out.
ProgramRecord defaults()
{
    ProgramRecord record;
    resetProgramRecord(record);
    return record;
}

// "Parametres" text that sets only the cutoff.
std::string cutoffOnly(float cutoff)
{
    ProgramRecord record = defaults();
    record.storeParameter(kCutoff, cutoff);
    return PresetLibraryFiles::linesOf(record, kCutoff);
}

// The instance is optional so that a test can fill the library before constructing it, and can
// destroy and construct it again to act out a project reload.
class PresetSelectionTest : public ::testing::Test
{
protected:
    PresetSelectionTest() : files(scratch.getUserData()) {}

    // Bank "Fix" with sub-banks "A" (one preset) and "B" (two presets), each preset its own cutoff.
    void writeLibrary()
    {
        files.writeBank(0, "Fix");
        files.writeSubBank(0, 0, "A");
        files.writePreset(0, 0, 0, "a0", cutoffOnly(kCutoffs[0]));
        files.writeSubBank(0, 1, "B");
        files.writePreset(0, 1, 0, "b0", cutoffOnly(kCutoffs[1]));
        files.writePreset(0, 1, 1, "b1", cutoffOnly(kCutoffs[2]));
    }

    // Dereferences the optional unchecked, so a test must call instance.emplace() first, and again
    // after a reset().
    VanthorV& plugin() { return instance->plugin(); }

    std::string recordPath()
    {
        // One byte longer than the path field and zeroed, so the text is terminated even when the
        // path fills the whole field.
        char path[ProgramRecord::kPresetPathSize + 1] = {};
        std::memcpy(path, plugin().getCurrentRecord().data() + ProgramRecord::kPresetPathOffset,
                    ProgramRecord::kPresetPathSize);
        return path;
    }

    // Values with many significant digits, so that a file written or read with too few of them
    // would change the loaded float.
    static constexpr float kCutoffs[3] = {0.123456789f, 0.7071067f, 0.3333333f};

    // Members are built in this order and destroyed in reverse: the file writer needs the scratch
    // folders, and the instance must be gone before the folders are.
    ScratchFolders scratch;
    PresetLibraryFiles files;
    std::optional<HostedInstance> instance;
};

TEST_F(PresetSelectionTest, LoadThroughAllAppliesTheFileBitForBitAndKeepsDefaultsElsewhere)
{
    writeLibrary();
    instance.emplace();

    // Construction ends on the first preset of "All": sub-bank "A", preset "a0".
    EXPECT_EQ(plugin().getNumBanks() - 1, plugin().getCurrentBankIndex());
    EXPECT_EQ(std::bit_cast<uint32_t>(kCutoffs[0]), std::bit_cast<uint32_t>(plugin().getParameter(kCutoff)));
    EXPECT_EQ("All/A/a0", recordPath());
    // Construction loads before the host opens the instance, so that load asks for no update.
    EXPECT_TRUE(instance->host.getRequestLog().getRequests(vst::audioMasterUpdateDisplay).empty());

    // Drops what construction logged, so that an update request found below can only come from
    // this selection.
    instance->host.getRequestLog().clear();
    plugin().selectPresetAt(0, 1, 1, true);
    // The path names the bank the preset was chosen through: "Fix" here, but "All" for the preset
    // that construction selected.
    EXPECT_EQ("Fix/B/b1", recordPath());
    EXPECT_EQ(std::bit_cast<uint32_t>(kCutoffs[2]), std::bit_cast<uint32_t>(plugin().getParameter(kCutoff)));
    EXPECT_FALSE(instance->host.getRequestLog().getRequests(vst::audioMasterUpdateDisplay).empty());
    // Synth mode (156) and MIDI channel (193) have stores of their own; the load sets omni.
    const ProgramRecord expected = defaults();
    for (int index = 0; index < 193; ++index)
    {
        if (index != kCutoff && index != 156)
        {
            EXPECT_EQ(expected.getParameter(index), plugin().getParameter(index)) << "parameter " << index;
        }
    }
}

TEST_F(PresetSelectionTest, SteppingWrapsAtBothEnds)
{
    writeLibrary();
    instance.emplace();
    plugin().selectPresetAt(0, 1, 0, true);

    // Sub-bank "B" has presets 0 and 1, so 2 is one past the end and comes back to 0, while -1
    // goes to the last one, 1.
    plugin().selectPreset(2);
    EXPECT_EQ(0, plugin().getCurrentPresetIndex());
    plugin().selectPreset(-1);
    EXPECT_EQ(1, plugin().getCurrentPresetIndex());
    EXPECT_EQ(kCutoffs[2], plugin().getParameter(kCutoff));
    // The argument is an index, not a step: from sub-bank 1, -1 still gives 1, the last one, where
    // a step back would give 0.
    plugin().selectSubBank(-1);
    EXPECT_EQ(1, plugin().getCurrentSubBankIndex());
    // The number of banks is one past the last bank index, so the bank wraps to 0 as well.
    plugin().selectPresetAt(plugin().getCachedNumBanks(), 0, 0, true);
    EXPECT_EQ(0, plugin().getCurrentBankIndex());
}

TEST_F(PresetSelectionTest, SaveRenamesTheLoadedEntriesAndWritesTheCurrentRecord)
{
    writeLibrary();
    instance.emplace();
    plugin().selectPresetAt(0, 0, 0, true);
    plugin().setParameter(kCutoff, 0.6180339f);
    // The order is bank, sub-bank, preset. The names and the cutoff set above belong to the
    // instance until the save carries them into the library.
    plugin().setCurrentNames("Mine", "Leads", "Bright");

    ASSERT_EQ(0, plugin().saveCurrentPreset());

    PresetDatabase* database = VanthorV::getPresetDatabase();
    const int bank = database->findBank("Mine");
    ASSERT_NE(-1, bank);
    const CBank* bankNode = database->getBank(bank);
    // The folders are found through the numbers the database nodes hold, since an entry's place in
    // the list need not be its folder number.
    const juce::File bankFolder = scratch.getUserData().getChildFile(database->bankFolderPath(bankNode->getFolderIndex()));
    EXPECT_EQ("Mine", PresetLibraryFiles::readFile(bankFolder.getChildFile("NomPreset")));
    // The indices are asked for after the save instead of being taken as the old 0, 0, 0, so the
    // checks still find the entries if the rename moves them.
    const int subBank = plugin().getCurrentSubBankIndex();
    EXPECT_EQ("Leads", plugin().getSubBankNameAt(plugin().getCurrentBankIndex(), subBank));
    EXPECT_EQ("Bright", plugin().getPresetNameAt(plugin().getCurrentBankIndex(), subBank,
                                                 plugin().getCurrentPresetIndex()));
    const CSubBank* subBankNode = bankNode->getSubBank(subBank);
    const ProgramRecord saved = PresetLibraryFiles::readRecord(
        bankFolder.getChildFile("B" + juce::String(subBankNode->getFolderNumber()))
            .getChildFile("I" + juce::String(subBankNode->getPreset(plugin().getCurrentPresetIndex())->getFolderNumber()))
            .getChildFile("Parametres"));
    EXPECT_EQ(0.6180339f, saved.getParameter(kCutoff));
    EXPECT_EQ("Mine/Leads/Bright", recordPath());
}

TEST_F(PresetSelectionTest, NamesFromOutsideBecomeValidEntryNames)
{
    writeLibrary();
    instance.emplace();
    plugin().selectPresetAt(0, 0, 0, true);
    const std::string longName(200, 'n');
    // Each name breaks another rule: the space and the '/' each become '_', and the 200 characters
    // are cut to kMaxEntryNameLength.
    plugin().setCurrentNames("Pads FACTORY", "a/b", longName.c_str());

    ASSERT_EQ(0, plugin().saveCurrentPreset());

    const int bank = VanthorV::getPresetDatabase()->findBank("Pads_FACTORY");
    ASSERT_NE(-1, bank);
    // The word FACTORY in a name given from outside must not leave the user with a bank that can't
    // be written.
    EXPECT_TRUE(plugin().isBankWritable(bank));
    EXPECT_EQ("a_b", plugin().getSubBankNameAt(bank, plugin().getCurrentSubBankIndex()));
    EXPECT_EQ(std::string(kMaxEntryNameLength, 'n'),
              plugin().getPresetNameAt(bank, plugin().getCurrentSubBankIndex(), plugin().getCurrentPresetIndex()));
    EXPECT_EQ("Pads_FACTORY/a_b/" + std::string(kMaxEntryNameLength, 'n'), recordPath());

    // The instance's own names must follow the library too; keeping the 200 characters here would
    // show a name that no entry has.
    std::string names[3];
    plugin().getCurrentNames(names[0], names[1], names[2]);
    EXPECT_EQ(std::string(kMaxEntryNameLength, 'n'), names[2]);
}

// Two presets of one name (left so by another installation): the save writes the one selected,
// and the selection stays on it.
TEST_F(PresetSelectionTest, SaveWritesTheSelectedPresetAmongNamesakes)
{
    files.writeBank(0, "Fix");
    files.writeSubBank(0, 0, "A");
    files.writePreset(0, 0, 0, "Twin", cutoffOnly(kCutoffs[0]));
    files.writePreset(0, 0, 1, "Twin", cutoffOnly(kCutoffs[1]));
    instance.emplace();
    plugin().selectPresetAt(0, 0, 1, true);
    // The whole text of the other namesake before the save, so that any change to its file shows,
    // not just one to the cutoff.
    const std::string first = PresetLibraryFiles::readFile(files.presetFolder(0, 0, 0).getChildFile("Parametres"));

    plugin().setParameter(kCutoff, 0.25f);
    ASSERT_EQ(0, plugin().saveCurrentPreset());

    EXPECT_EQ(first, PresetLibraryFiles::readFile(files.presetFolder(0, 0, 0).getChildFile("Parametres")));
    EXPECT_EQ(0.25f,
              PresetLibraryFiles::readRecord(files.presetFolder(0, 0, 1).getChildFile("Parametres")).getParameter(kCutoff));
    EXPECT_EQ(1, plugin().getCurrentPresetIndex());
    // Still two presets: the save wrote over the selected one and added none.
    EXPECT_EQ(2, plugin().getNumPresets(0, 0));
}

// A bank whose name file holds a '/' is known by a valid name, so the preset path that a host
// stores with the project splits back into the same names, and a save after reloading the
// project writes the preset that was loaded.
TEST_F(PresetSelectionTest, ABankNamedWithASlashSurvivesAProjectReloadAndASave)
{
    files.writeBank(0, "Lead/Pads");
    files.writeSubBank(0, 0, "Sub");
    files.writePreset(0, 0, 0, "Tone", cutoffOnly(kCutoffs[0]));
    instance.emplace();
    plugin().selectPresetAt(0, 0, 0, true);
    EXPECT_EQ("Lead_Pads/Sub/Tone", recordPath());
    // This value goes into the chunk but not into the file, which keeps 0.123456789. Finding 0.25
    // in the file at the end therefore proves that the chunk was restored and then saved to this
    // preset.
    plugin().setParameter(kCutoff, 0.25f);
    void* data = nullptr;
    const int32_t size = (int32_t)instance->host.dispatch(vst::effGetChunk, 0, 0, &data);
    ASSERT_GT(size, 0);
    // Copied out because the data belongs to the instance, which is destroyed before the chunk is
    // given back.
    const std::vector<char> chunk((char*)data, (char*)data + size);
    instance.reset();

    instance.emplace();
    plugin().selectPresetAt(0, 0, 0, true);
    // Counted before the chunk is restored: if the stored path failed to match the bank, a save
    // that made a new one would raise this count.
    const int banks = VanthorV::getPresetDatabase()->getNumBanks();
    instance->host.dispatch(vst::effSetChunk, 0, size, (void*)chunk.data());
    ASSERT_EQ(0, plugin().saveCurrentPreset());

    EXPECT_EQ(banks, VanthorV::getPresetDatabase()->getNumBanks());
    EXPECT_EQ("Lead_Pads/Sub/Tone", recordPath());
    EXPECT_EQ(0.25f,
              PresetLibraryFiles::readRecord(files.presetFolder(0, 0, 0).getChildFile("Parametres")).getParameter(kCutoff));
}

TEST_F(PresetSelectionTest, DeletingTheCurrentSubBankLoadsTheFirstPresetOfTheFirstSubBank)
{
    writeLibrary();
    instance.emplace();
    plugin().selectPresetAt(0, 1, 1, true);

    plugin().deleteSubBank(plugin().entryAt(0, 1));

    EXPECT_EQ(0, plugin().getCurrentBankIndex());
    EXPECT_EQ(0, plugin().getCurrentSubBankIndex());
    EXPECT_EQ(0, plugin().getCurrentPresetIndex());
    // The cutoff shows that "a0" was really loaded, not merely that the indices moved to it.
    EXPECT_EQ(kCutoffs[0], plugin().getParameter(kCutoff));
    EXPECT_EQ(1, plugin().getNumSubBanks(0));
}

TEST_F(PresetSelectionTest, DeletingAnotherPresetKeepsTheCurrentOne)
{
    writeLibrary();
    instance.emplace();
    plugin().selectPresetAt(0, 1, 1, true);

    // Removes "b0" from in front of the selected "b1", which moves from index 1 to 0; the name
    // check tells a selection that followed its preset from one that was just reset.
    plugin().deletePreset(plugin().entryAt(0, 1, 0));

    EXPECT_EQ(0, plugin().getCurrentPresetIndex());
    EXPECT_EQ("b1", plugin().getPresetNameAt(0, 1, plugin().getCurrentPresetIndex()));
}

TEST_F(PresetSelectionTest, SelectionInsideAnEmptySubBankStaysFinite)
{
    writeLibrary();
    files.writeSubBank(0, 2, "Empty");
    instance.emplace();
    ASSERT_EQ(0, plugin().getNumPresets(0, 2));

    // Index 5 lies outside a sub-bank with no presets, and the calls after it try to wrap around a
    // count of zero.
    plugin().selectPresetAt(0, 2, 5, true);
    plugin().selectPreset(3);
    plugin().selectPreset(-1);

    // Dividing a position by a count of zero would give NaN or infinity, which would then reach
    // the host as a parameter value.
    for (int index : {206, 207, 208})
        EXPECT_TRUE(std::isfinite(plugin().getParameter(index))) << "selector " << index;
    EXPECT_EQ(0.0f, plugin().getParameter(208));
    EXPECT_EQ(0, plugin().getCurrentPresetIndex());
}

TEST_F(PresetSelectionTest, SaveAsNewBankCreatesAndSelectsIt)
{
    writeLibrary();
    instance.emplace();
    plugin().selectPresetAt(0, 0, 0, true);
    const int before = VanthorV::getPresetDatabase()->getNumBanks();

    plugin().saveAsNewBank();

    EXPECT_EQ(before + 1, VanthorV::getPresetDatabase()->getNumBanks());
    // The new bank's name and index are not assumed; it is enough that the selection has left
    // "Fix" and that the bank's first sub-bank holds one preset.
    EXPECT_NE("Fix", plugin().getBankNameAt(plugin().getCurrentBankIndex()));
    EXPECT_EQ(1, plugin().getNumPresets(plugin().getCurrentBankIndex(), 0));
}

TEST_F(PresetSelectionTest, ProgramChangeSelectsAndLoadsThePreset)
{
    writeLibrary();
    instance.emplace();
    plugin().selectPresetAt(0, 1, 0, true);

    // Status 0xC0 is a program change on the first MIDI channel; program 1 means index 1 in the
    // current sub-bank "B", which is "b1".
    instance->host.queueMidi(0xC0, 1, 0, 0);
    instance->host.processBlock(64);
    // The load may still be under way when the block returns, so checking without this wait could
    // read the previous preset.
    while (plugin().isPresetLoadPending())
        std::this_thread::yield();

    EXPECT_EQ(1, plugin().getCurrentPresetIndex());
    EXPECT_EQ(kCutoffs[2], plugin().getParameter(kCutoff));
}

// A MIDI program change reads a preset from the library's snapshot, a menu load from its file:
// either way the file's header gives the same record, up to the attribute line that ends the
// reading.
TEST_F(PresetSelectionTest, ProgramChangeAndMenuLoadReadEveryHeaderAlike)
{
    struct Case
    {
        const char* label;
        std::string header;
        // False where the header ends the reading before the cutoff line, which leaves the
        // parameter at its default.
        bool cutoffRead;
    };
    // In the fifth case "mood=dark" is accepted and the next line, with no '=', ends the reading;
    // in the last one a bare "@ATTR" does not, and the cutoff is still read.
    const std::vector<Case> cases = {
        {"no header", "", true},
        {"name lines and a comment", "Nom du fichier      : Fix\nNom de la banque    : H\n# note\n", true},
        {"an attribute", "@ATTR author=Jo\n", true},
        {"an attribute with spaces around '='", "@ATTR author = Jo\n", false},
        {"a good attribute, then one without '='", "@ATTR mood=dark\n@ATTR author\n", false},
        {"the attribute word before the first key", "@ATTR\n", true},
    };
    files.writeBank(0, "Fix");
    files.writeSubBank(0, 0, "H");
    // Preset 0 is a place to come back to between loads, with a cutoff of its own, so case i is
    // found at preset i + 1.
    files.writePreset(0, 0, 0, "a_other", cutoffOnly(kCutoffs[1]));
    for (std::size_t i = 0; i < cases.size(); ++i)
        files.writePreset(0, 0, (int)i + 1, "h" + std::to_string(i), cases[i].header + cutoffOnly(kCutoffs[0]));
    instance.emplace();

    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].label);
        const int preset = (int)i + 1;
        plugin().selectPresetAt(0, 0, preset, true);
        ProgramRecord loaded;
        // A copy, because the selections that follow replace the current record.
        loaded.copyFrom(plugin().getCurrentRecord());

        // Leaves the preset first; otherwise a program change that did nothing would still pass
        // the checks below.
        plugin().selectPresetAt(0, 0, 0, true);
        instance->host.queueMidi(0xC0, (uint8_t)preset, 0, 0);
        instance->host.processBlock(64);
        while (plugin().isPresetLoadPending())
            std::this_thread::yield();

        ASSERT_EQ(preset, plugin().getCurrentPresetIndex());
        // Compares the whole record, the preset path included, so a difference in any field
        // between the two ways of loading shows.
        EXPECT_EQ(0, std::memcmp(loaded.data(), plugin().getCurrentRecord().data(), ProgramRecord::kSize));
        const float defaultCutoff = defaults().getParameter(kCutoff);
        // Equal records alone would not do: both ways could misread a header alike, so each is
        // also held against the expected cutoff.
        EXPECT_EQ(cases[i].cutoffRead ? kCutoffs[0] : defaultCutoff, plugin().getParameter(kCutoff));
        EXPECT_EQ(cases[i].cutoffRead ? kCutoffs[0] : defaultCutoff, loaded.getParameter(kCutoff));
    }
}

} // namespace
