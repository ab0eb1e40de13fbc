/*
 * Exercises bank file export and import on a hosted plugin, over a preset library built in scratch
 * folders. A test first writes its library to disk, then starts the plugin instance, and selects a
 * preset before an export, since the selection decides which bank, sub-bank or preset goes out.
 * Results are read back from three sides: the chunk tags of the exported file, the shared preset
 * database, and the text files an import leaves on disk. Refusals are judged by the warnings the
 * recording dialogs collected.
 */
#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/presets/RecordingDialogs.h"

#include "presets/CBank.h"
#include "presets/CCPFileIO.h"
#include "presets/CPreset.h"
#include "presets/CSubBank.h"
#include "presets/PresetDatabase.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>

namespace
{

using plugintest::BankFileBuilder;
using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

// Holds what the tests share. The instance is optional so that a test decides when the plugin
// starts: the library files must be on disk by then for the plugin to find them.
class BankFileTest : public ::testing::Test
{
protected:
    // The scratch member is declared before files, so it is already built when its user data
    // folder is handed on here; swapping the two declarations would read an object not yet
    // constructed.
    BankFileTest() : files(scratch.getUserData()) {}

    // Bank "Fix": two sub-banks of three presets, each with its own entries and one attribute.
    void writeLibrary()
    {
        // The preset name carries its place: "p12" is preset 2 of sub-bank 1, which lets later
        // checks tell from a name alone which preset was exported.
        files.writeBank(0, "Fix");
        for (int s = 0; s < 2; ++s)
        {
            files.writeSubBank(0, s, s == 0 ? "A" : "B");
            for (int p = 0; p < 3; ++p)
                files.writePreset(0, s, p, "p" + std::to_string(s) + std::to_string(p), parametres(s, p));
        }
    }

    // For s = 1 and p = 2 this gives the lines "@ATTR author=x1", "WIDTH_OSC2 1.5e-01" and
    // "WIDTH_OSC1 0.2". That makes three entries per preset, a number the expected chunk counts
    // below are built on; adding a line here changes all of them.
    static std::string parametres(int s, int p)
    {
        return "@ATTR author=x" + std::to_string(s) + "\nWIDTH_OSC2 " + std::to_string(s) + ".5e-01\nWIDTH_OSC1 0."
               + std::to_string(p) + "\n";
    }

    // The record a preset folder's "Parametres" file loads into.
    static ProgramRecord loaded(const juce::File& presetFolder)
    {
        return PresetLibraryFiles::readRecord(presetFolder.getChildFile("Parametres"));
    }

    static void expectSameSound(const ProgramRecord& expected, const ProgramRecord& actual)
    {
        // Values are compared by bit pattern, so 0.0 and -0.0 count as different and two identical
        // NaNs as equal, which a plain float comparison would judge the other way round.
        for (int index = 0; index <= 204; ++index)
        {
            SCOPED_TRACE("parameter " + std::to_string(index));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(expected.getParameter(index)),
                      std::bit_cast<std::uint32_t>(actual.getParameter(index)));
        }
    }

    VanthorV& plugin() { return instance->plugin(); }

    // The caller owns the returned file object. The check is an EXPECT because ASSERT macros need
    // a function returning void; a failed open is therefore reported and the test goes on.
    std::unique_ptr<CCPFileIO> open(const juce::File& file, const char* mode)
    {
        std::unique_ptr<CCPFileIO> io(CCPFileIO::create(plugin().getProductSettings()));
        EXPECT_EQ(0, io->openAbsolute(file.getFullPathName().toRawUTF8(), mode));
        return io;
    }

    // Type 0 exports the bank, 1 the sub-bank and 2 the preset, each taken from the current
    // selection. The file is closed before returning, so a test can read it back or import it at
    // once. The result is 0 on success and 1 in the failing cases tested below.
    int exportTo(const juce::File& file, int type)
    {
        std::unique_ptr<CCPFileIO> io = open(file, "wb");
        const int result = type == 0 ? plugin().exportBank(io.get())
                           : type == 1 ? plugin().exportSubBank(io.get())
                                       : plugin().exportPreset(io.get());
        io->close();
        return result;
    }

    // Gives no result back: a test learns the outcome from the database, the files on disk or the
    // recorded dialogs.
    void importFrom(const juce::File& file)
    {
        std::unique_ptr<CCPFileIO> io = open(file, "rb");
        plugin().importBankFile(io.get());
        io->close();
    }

    // A bank's index in the database and the number of its folder are separate values, so the name
    // is turned into an index first and the folder number is asked of the bank itself. Without a
    // bank, -1 is passed on instead of following a null pointer.
    juce::File bankFolderOf(const std::string& name)
    {
        PresetDatabase* database = VanthorV::getPresetDatabase();
        const CBank* bank = database->getBank(database->findBank(name));
        return scratch.getUserData().getChildFile(database->bankFolderPath(bank != nullptr ? bank->getFolderIndex() : -1));
    }

    juce::File outside(const char* name) const { return scratch.getRoot().getChildFile(name); }

    // Members are destroyed in reverse order, so the instance goes first, while the dialogs and
    // the folders it works with still exist.
    ScratchFolders scratch;
    PresetLibraryFiles files;
    RecordingDialogs dialogs;
    std::optional<HostedInstance> instance;
};

TEST_F(BankFileTest, ExportedBankCountsItsChunksAndImportsBackWithTheSameSound)
{
    writeLibrary();
    instance.emplace();
    plugin().selectPresetAt(0, 0, 0, true);
    const juce::File bankFile = outside("fix.vanvbank");

    ASSERT_EQ(0, exportTo(bankFile, 0));

    const std::vector<std::string> tags = plugintest::chunkTags(bankFile);
    // Guards the range below, which would run past the end with fewer than three tags.
    ASSERT_GE(tags.size(), 3u);
    EXPECT_EQ((std::vector<std::string> {"VANT", "BANK", "NBSB"}), std::vector<std::string>(tags.begin(), tags.begin() + 3));
    // Three leading chunks, two per sub-bank (name, preset count), two per preset (name, entry
    // count) and two per entry (key, value): 3 + 4 + 12 + 36 = 55.
    EXPECT_EQ(3u + 2 * 2 + 6 * 2 + 2 * (6 * 3), tags.size());

    importFrom(bankFile);
    // "Fix" is still in the library, so the imported copy gets a digit after its name. The second
    // import of the same file further down finds "Fix0" taken too and becomes "Fix1".
    ASSERT_NE(-1, VanthorV::getPresetDatabase()->findBank("Fix0"));
    const juce::File imported = bankFolderOf("Fix0");
    for (int s = 0; s < 2; ++s)
        for (int p = 0; p < 3; ++p)
        {
            SCOPED_TRACE("sub-bank " + std::to_string(s) + " preset " + std::to_string(p));
            const juce::File folder =
                imported.getChildFile("B" + juce::String(s)).getChildFile("I" + juce::String(p));
            expectSameSound(loaded(files.presetFolder(0, s, p)), loaded(folder));
            // Comparing parameters says nothing about attributes, so the text is checked as well:
            // the attribute has to survive the round trip and stay at the head of the file.
            const std::vector<std::string> tokens =
                PresetLibraryFiles::tokens(PresetLibraryFiles::readFile(folder.getChildFile("Parametres")));
            ASSERT_GE(tokens.size(), 2u);
            EXPECT_EQ("@ATTR", tokens[0]);
            EXPECT_EQ("author=x" + std::to_string(s), tokens[1]);
        }
    EXPECT_TRUE(plugin().isBankWritable(VanthorV::getPresetDatabase()->findBank("Fix0")));

    importFrom(bankFile);
    EXPECT_NE(-1, VanthorV::getPresetDatabase()->findBank("Fix1"));
}

TEST_F(BankFileTest, SingleSubBankAndSinglePresetExportsCountOne)
{
    writeLibrary();
    instance.emplace();
    plugin().selectPresetAt(0, 1, 2, true);
    const juce::File subBankFile = outside("sub.vanvbank");
    const juce::File presetFile = outside("preset.vanvbank");

    ASSERT_EQ(0, exportTo(subBankFile, 1));
    ASSERT_EQ(0, exportTo(presetFile, 2));

    // One sub-bank with three presets of three entries: 3 + 2 + 6 + 18 = 29 chunks. The single
    // preset gives 3 + 2 + 2 + 6 = 13.
    EXPECT_EQ(3u + 2 + 3 * 2 + 2 * 3 * 3, plugintest::chunkTags(subBankFile).size());
    EXPECT_EQ(3u + 2 + 2 + 2 * 3, plugintest::chunkTags(presetFile).size());
    importFrom(presetFile);
    // A single preset still travels inside a bank and a sub-bank. The bank keeps the name "Fix",
    // hence "Fix0" here, and the preset, third of the second sub-bank at the source, lands in the
    // first place of both levels.
    const juce::File imported = bankFolderOf("Fix0");
    EXPECT_EQ("p12", PresetLibraryFiles::readFile(imported.getChildFile("B0/I0/NomInstrument")));
}

// "All", the bank an instance starts in, has no folder of its own: its exports take the bank,
// sub-bank or preset where the current preset lies.
TEST_F(BankFileTest, ExportsFromAllTakeWhereTheCurrentPresetLies)
{
    writeLibrary();
    instance.emplace();
    // "All" is addressed by the index one past the last real bank, so this number has to be taken
    // again whenever a bank is added.
    const int all = VanthorV::getPresetDatabase()->getNumBanks();
    plugin().selectPresetAt(all, 1, 2, true);
    // Makes sure that positions under "All" match those of bank 0 here; the expected counts and
    // the name checked at the end rely on it.
    ASSERT_EQ("p12", plugin().getPresetNameAt(all, 1, 2));
    struct Case
    {
        const char* file;
        int type;
        std::size_t chunks;
    };
    // The same 55, 29 and 13 chunks as when exporting with the bank itself selected.
    const Case cases[] = {{"all-bank.vanvbank", 0, 3u + 2 * 2 + 6 * 2 + 2 * (6 * 3)},
                          {"all-sub.vanvbank", 1, 3u + 2 + 3 * 2 + 2 * 3 * 3},
                          {"all-preset.vanvbank", 2, 3u + 2 + 2 + 2 * 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(0, exportTo(outside(c.file), c.type));
        EXPECT_EQ(c.chunks, plugintest::chunkTags(outside(c.file)).size());
    }
    importFrom(outside("all-preset.vanvbank"));
    EXPECT_EQ("p12", PresetLibraryFiles::readFile(bankFolderOf("Fix0").getChildFile("B0/I0/NomInstrument")));
}

TEST_F(BankFileTest, ExportWithoutAFileOrFromAMissingTreeFails)
{
    writeLibrary();
    instance.emplace();
    plugin().selectPresetAt(0, 0, 0, true);
    EXPECT_EQ(1, plugin().exportBank(nullptr));

    // The removed file belongs to preset 1 while preset 0 is selected: one unreadable neighbour is
    // enough to fail the export of the whole bank.
    files.presetFolder(0, 0, 1).getChildFile("Parametres").deleteFile();
    EXPECT_EQ(1, exportTo(outside("broken.vanvbank"), 0));
}

// A refused bank file creates nothing and is told once, with its reason.
TEST_F(BankFileTest, RefusedFilesCreateNothing)
{
    struct Case
    {
        const char* name;
        BankFileBuilder file;
        const char* told;
    };
    BankFileBuilder wrongTag;
    wrongTag.add("VANT", "0000");
    wrongTag.add("NBSB", "Fix");
    BankFileBuilder truncated = BankFileBuilder::simpleBank("Cut");
    // A chunk is at least its six header bytes long, so dropping five bytes always ends the file
    // inside the last chunk, not on a boundary.
    truncated.bytes.resize(truncated.bytes.size() - 5);
    // every chunk after the first carries the tag of its place; one that does not is refused
    const auto retagged = [](std::size_t chunk, const std::string& tag) {
        BankFileBuilder file = BankFileBuilder::simpleBank("Retagged");
        // Walks over the chunks ahead of the wanted one. A header is four tag bytes and a two-byte
        // length, high byte first, so length bytes 1 and 4 mean 260 bytes of content and a step of
        // 266.
        std::size_t at = 0;
        for (std::size_t n = 0; n < chunk; ++n)
            at += 6 + (std::size_t)(unsigned char)file.bytes[at + 4] * 256 + (unsigned char)file.bytes[at + 5];
        file.bytes.replace(at, 4, tag);
        return file;
    };
    // entries whose text would make a parameter file larger than any the library reads
    std::vector<std::pair<std::string, std::string>> longEntries;
    // One line of text is 14 characters of key, a blank, 200 digits and a line end, 216 bytes;
    // 6000 of them make 1,296,000, above the 1,048,576 of 1 MiB.
    for (int entry = 0; entry < 6000; ++entry)
        longEntries.push_back({"VOLUME_GENERAL", std::string(200, '7')});
    // Three refusals are told apart: a second chunk that is not BANK, a file that breaks off or
    // strays from the chunk order later on, and a well-formed file whose bank cannot be stored.
    const char* const corrupted = "Import failed|Your file seems to be corrupted !";
    const char* const damaged = "Import failed|The file could not be read whole as a bank file: it is damaged or "
                                "cut short, so nothing was imported.";
    const char* const notStored = "Import failed|The bank could not be written to the preset library, so nothing "
                                  "was imported. Check that the disk has room and that the preset folder can be "
                                  "written to.";
    const Case cases[] = {
        {"second chunk is not BANK", wrongTag, corrupted},
        {"a parameter file of over 1 MiB", BankFileBuilder::simpleBank("Long", longEntries), notStored},
        {"ends inside a chunk", truncated, damaged},
        {"third chunk is not NBSB", retagged(2, "NBPR"), damaged},
        {"sub-bank name under another tag", retagged(3, "PRST"), damaged},
        {"preset count under another tag", retagged(4, "NBPA"), damaged},
        {"preset name under another tag", retagged(5, "SBNK"), damaged},
        {"entry count under another tag", retagged(6, "NBPR"), damaged},
        {"key under another tag", retagged(7, "PARV"), damaged},
        {"value under another tag", retagged(8, "PARA"), damaged},
    };

    writeLibrary();
    instance.emplace();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The dialogs live as long as the test, so warnings of the previous case would otherwise
        // be counted in this one.
        dialogs.warnings.clear();
        const juce::File bankFile = outside("bad.vanvbank");
        c.file.writeTo(bankFile);
        const int banks = VanthorV::getPresetDatabase()->getNumBanks();

        importFrom(bankFile);

        EXPECT_EQ(banks, VanthorV::getPresetDatabase()->getNumBanks());
        // The database count alone would miss a folder left half written, so the disk is checked
        // too. Folder 0 belongs to "Fix", which makes 1 the next number.
        EXPECT_FALSE(files.bankFolder(1).exists());
        // Comparing the whole list also fails on a second warning or on none.
        EXPECT_EQ(std::vector<std::string> {c.told}, dialogs.warnings);
    }
}

// What an export writes, an import takes, down to a sub-bank without presets.
TEST_F(BankFileTest, AnExportedSubBankWithoutPresetsImports)
{
    writeLibrary();
    // Placed last, after the two filled sub-banks, so the checks below show that the empty one
    // keeps its place and name and that the filled ones keep their presets.
    files.writeSubBank(0, 2, "Hollow");
    instance.emplace();
    plugin().selectPresetAt(0, 0, 0, true);
    const juce::File bankFile = outside("hollow.vanvbank");
    ASSERT_EQ(0, exportTo(bankFile, 0));

    importFrom(bankFile);

    const int bank = VanthorV::getPresetDatabase()->findBank("Fix0");
    ASSERT_NE(-1, bank);
    ASSERT_EQ(3, plugin().getNumSubBanks(bank));
    EXPECT_EQ("Hollow", plugin().getSubBankNameAt(bank, 2));
    EXPECT_EQ(0, plugin().getNumPresets(bank, 2));
    EXPECT_EQ(3, plugin().getNumPresets(bank, 0));
    EXPECT_EQ("Hollow", PresetLibraryFiles::readFile(bankFolderOf("Fix0").getChildFile("B2/NomBanque")));
}

// A bank file may hold names twice or not at all: they are made unique as new entries are, so a
// save reaches the preset that is selected and no other.
TEST_F(BankFileTest, ImportedNamesAreUniqueAndASaveWritesTheSelectedPreset)
{
    writeLibrary();
    instance.emplace();
    BankFileBuilder file;
    file.add("VANT", "0000");
    file.add("BANK", "");
    file.add("NBSB", "02");
    for (const char* subBank : {"", ""})
    {
        file.add("SBNK", subBank);
        file.add("NBPR", "03");
        for (const char* preset : {"A", "A", ""})
        {
            file.add("PRST", preset);
            file.add("NBPA", "01");
            file.add("PARA", "WIDTH_OSC1");
            file.add("PARV", "5.000000e-01");
        }
    }
    const juce::File bankFile = outside("twins.vanvbank");
    file.writeTo(bankFile);

    importFrom(bankFile);

    const int bank = VanthorV::getPresetDatabase()->findBank("Default0");
    // Names only have to differ among siblings: the bank, its first sub-bank and that sub-bank's
    // third preset are all called "Default0" without clashing.
    ASSERT_NE(-1, bank);
    EXPECT_EQ("Default0", plugin().getSubBankNameAt(bank, 0));
    EXPECT_EQ("Default1", plugin().getSubBankNameAt(bank, 1));
    EXPECT_EQ("A", plugin().getPresetNameAt(bank, 0, 0));
    EXPECT_EQ("A0", plugin().getPresetNameAt(bank, 0, 1));
    EXPECT_EQ("Default0", plugin().getPresetNameAt(bank, 0, 2));

    const juce::File folder = bankFolderOf("Default0").getChildFile("B0");
    // Presets 0 and 1 came in under the same name, so a save that looked its target up by that
    // name could hit the first. Its text is kept here to prove it stays untouched while the second
    // receives the change.
    const std::string first = PresetLibraryFiles::readFile(folder.getChildFile("I0/Parametres"));
    plugin().selectPresetAt(bank, 0, 1, true);
    plugin().setParameter(0, 0.25f);
    ASSERT_EQ(0, plugin().saveCurrentPreset());
    EXPECT_EQ(first, PresetLibraryFiles::readFile(folder.getChildFile("I0/Parametres")));
    // 0.25 has an exact binary form, so plain equality holds after the trip through text.
    EXPECT_EQ(0.25f, loaded(folder.getChildFile("I1")).getParameter(0));
    EXPECT_EQ(1, plugin().getCurrentPresetIndex());
}

// A "Parametres" file that loading reads fine though it is not as a save writes it (an extra
// token on a line, hand-edited) and bank-file values with blanks, line ends and control bytes:
// an export and an import keep what loading reads, and a second round changes nothing more.
TEST_F(BankFileTest, ExportAndImportKeepTheSoundOfOddFilesAndValues)
{
    ProgramRecord record {};
    resetProgramRecord(record);
    // Sevenths such as 3/7 have no finite decimal or binary form, so the comparison fails if the
    // text carries too few digits to restore the same float.
    for (int index = 0; index <= 193; ++index)
        record.storeParameter(index, (float)(index % 7) / 7.0f);
    record.setMatrixLine(0, 4242);
    std::string text = PresetLibraryFiles::fullText(record);
    // The blank at the end of each key keeps "MATRIX_LINE_1" from matching a longer name such as
    // "MATRIX_LINE_10". The token goes in just before the line end; a key missing from the text
    // would make insert throw.
    for (const std::string key : {"WIDTH_OSC1 ", "CUTOFF_FILTER ", "MATRIX_LINE_1 "})
        text.insert(text.find('\n', text.find(key)), " extra");
    files.writeBank(0, "Odd");
    files.writeSubBank(0, 0, "S");
    files.writePreset(0, 0, 0, "Edited", text);
    instance.emplace();
    plugin().selectPresetAt(0, 0, 0, true);

    const juce::File first = outside("first.vanvbank");
    ASSERT_EQ(0, exportTo(first, 0));
    importFrom(first);
    const juce::File once = bankFolderOf("Odd0").getChildFile("B0/I0");
    // The first round may tidy the text, so only the sound is compared. The second starts from
    // tidied text and has to reproduce it byte for byte.
    expectSameSound(loaded(files.presetFolder(0, 0, 0)), loaded(once));

    plugin().selectPresetAt(VanthorV::getPresetDatabase()->findBank("Odd0"), 0, 0, true);
    const juce::File second = outside("second.vanvbank");
    ASSERT_EQ(0, exportTo(second, 0));
    importFrom(second);
    // The digit is appended to the full name, not counted up: "Odd0" is taken, so its own copy
    // becomes "Odd00".
    const juce::File twice = bankFolderOf("Odd00").getChildFile("B0/I0");
    EXPECT_EQ(PresetLibraryFiles::readFile(once.getChildFile("Parametres")),
              PresetLibraryFiles::readFile(twice.getChildFile("Parametres")));

    // Only the first token of a value is kept, with blanks before it skipped. The second value
    // holds "WIDTH_OSC2 1" after a line end; written out unchanged it would become a line of its
    // own, ahead of the real WIDTH_OSC2 entry with 7.5e-01.
    const BankFileBuilder damaged = BankFileBuilder::simpleBank(
        "Damaged",
        {{"WIDTH_OSC1", "2.5e-01 CUTOFF_FILTER\n\x01 9"}, {"SAW_OSC1", "\t0\r\nWIDTH_OSC2 1"}, {"WIDTH_OSC2", "7.5e-01"}});
    const juce::File damagedFile = outside("damaged.vanvbank");
    damaged.writeTo(damagedFile);
    importFrom(damagedFile);
    const juce::File imported = bankFolderOf("Damaged").getChildFile("B0/I0");
    EXPECT_EQ("WIDTH_OSC1 2.5e-01\nSAW_OSC1 0\nWIDTH_OSC2 7.5e-01\n",
              PresetLibraryFiles::readFile(imported.getChildFile("Parametres")));
}

TEST_F(BankFileTest, BankNameWithPathPartsStaysInsideItsOwnFolder)
{
    writeLibrary();
    instance.emplace();
    const juce::File bankFile = outside("escape.vanvbank");
    BankFileBuilder::simpleBank("../../x").writeTo(bankFile);

    importFrom(bankFile);

    // Each slash becomes an underscore while the dots stay, and the name stored in the folder is
    // the same cleaned one the database lists.
    EXPECT_NE(-1, VanthorV::getPresetDatabase()->findBank(".._.._x"));
    EXPECT_EQ(".._.._x", PresetLibraryFiles::readFile(bankFolderOf(".._.._x").getChildFile("NomPreset")));
    // The folders around the library are checked as well, since a name used as a path would create
    // "x" outside the bank's own folder.
    EXPECT_FALSE(scratch.getRoot().getChildFile("x").exists());
    EXPECT_FALSE(scratch.getRoot().getParentDirectory().getChildFile("x").exists());
    EXPECT_FALSE(scratch.getUserData().getChildFile("x").exists());
}

TEST_F(BankFileTest, ImportGoesToTheFolderTheDatabaseNumbersItWith)
{
    writeLibrary();
    instance.emplace();
    const juce::File bankFile = outside("pads.vanvbank");
    BankFileBuilder::simpleBank("Pads").writeTo(bankFile);

    importFrom(bankFile);
    const int bank = VanthorV::getPresetDatabase()->findBank("Pads");
    ASSERT_NE(-1, bank);
    EXPECT_EQ("Tone", plugin().getPresetNameAt(bank, 0, 0));
    EXPECT_EQ("Pads", PresetLibraryFiles::readFile(bankFolderOf("Pads").getChildFile("NomPreset")));

    // A bank folder the database does not know (left by another session) is never written into:
    // the import takes a folder past it.
    files.writeBank(2, "Foreign");
    // This folder reaches the disk only after the instance has started, so the database has no
    // entry for it. Choosing a number from the database alone could pick an occupied folder; the
    // last two checks show that both names in it are unchanged.
    files.writeSubBank(2, 0, "Kept");
    BankFileBuilder::simpleBank("Late").writeTo(bankFile);
    importFrom(bankFile);
    ASSERT_NE(-1, VanthorV::getPresetDatabase()->findBank("Late"));
    EXPECT_EQ("Late", PresetLibraryFiles::readFile(bankFolderOf("Late").getChildFile("NomPreset")));
    EXPECT_EQ("Foreign", PresetLibraryFiles::readFile(files.bankFolder(2).getChildFile("NomPreset")));
    EXPECT_EQ("Kept", PresetLibraryFiles::readFile(files.subBankFolder(2, 0).getChildFile("NomBanque")));
}

} // namespace
