/*
 * Runs whole sysex dumps through the importer and checks the result in three places: the in-memory
 * PresetDatabase, the files below save/, and the warnings caught by RecordingDialogs. A test
 * builds bytes with sysextest, import() puts them in a scratch file and calls the Van5 or VS
 * importer, and contentOf() or readFile() shows what was filed. Banks land in folders P, sub-banks
 * in B and presets in I, each followed by a number from 0. Banks pile up in the one database of a
 * test, so tests with several imports depend on their order.
 */
#include "RecordingDialogs.h"
#include "ScratchFolderTest.h"
#include "SysexDumpWriter.h"

#include "presets/CBank.h"
#include "presets/CCPFileIO.h"
#include "presets/CPreset.h"
#include "presets/CSubBank.h"
#include "presets/PresetDatabase.h"
#include "presets/PresetParameterFile.h"
#include "presets/ProgramRecord.h"
#include "presets/ProgramRecordLayout.h"
#include "presets/SysexImporter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using sysextest::Bytes;
using sysextest::concat;
using sysextest::van5Message;
using sysextest::van5MessageOfSize;
using sysextest::VsRecordPacker;

// One sub-bank with the names of its presets.
struct SubBankContent
{
    std::string name;
    std::vector<std::string> presets;

    // Compares the names in order, so a preset filed in the wrong slot fails as surely as a
    // missing one.
    bool operator==(const SubBankContent&) const = default;
};

// Lets a failed EXPECT_EQ print the content in readable form, such as Bank_1 { Preset_1 Preset_2
// }.
std::ostream& operator<<(std::ostream& out, const SubBankContent& content)
{
    out << content.name << " {";
    for (const std::string& preset : content.presets)
        out << " " << preset;
    return out << " }";
}

// The database is built on the settings of the base fixture, so it is created after the base SetUp
// and destroyed before the base TearDown drops the settings and deletes the folders.
class SysexImporterTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        database = std::make_unique<PresetDatabase>(settings());
    }

    void TearDown() override
    {
        database.reset();
        ScratchFolderTest::TearDown();
    }

    // Writes the dump as a file of the scratch folder and imports it under fileName.
    int import(const Bytes& dump, const std::string& fileName, bool vs)
    {
        // The scratch file is the same for each import and is overwritten; fileName goes to the
        // importer separately and affects only the naming of the bank.
        const std::filesystem::path path = temp() / "dump.syx";
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(dump.data()),
                                                    static_cast<std::streamsize>(dump.size()));
        std::unique_ptr<CCPFileIO> io(CCPFileIO::create(settings()));
        EXPECT_EQ(io->openAbsolute(path.c_str(), "rb"), 0);
        SysexImporter importer(*database, settings());
        const int result = vs ? importer.importVsSysex(io.get(), fileName.c_str())
                              : importer.importVan5Sysex(io.get(), fileName.c_str());
        io->close();
        return result;
    }

    std::vector<SubBankContent> contentOf(const std::string& bankName) const
    {
        std::vector<SubBankContent> content;
        const CBank* bank = database->getBank(database->findBank(bankName));
        // An unknown name gives an empty list, which matches none of the expected contents in
        // these tests.
        if (bank == nullptr)
            return content;
        for (int s = 0; s < bank->getNumSubBanks(); ++s)
        {
            const CSubBank* subBank = bank->getSubBank(s);
            SubBankContent entry {subBank->getName(), {}};
            for (int p = 0; p < subBank->getNumPresets(); ++p)
                entry.presets.push_back(subBank->getPreset(p)->getName());
            content.push_back(entry);
        }
        return content;
    }

    std::unique_ptr<PresetDatabase> database;
    // A plain member, so it is installed from before SetUp until after TearDown and also catches
    // warnings raised while the database is built or destroyed.
    RecordingDialogs dialogs;
};

// In the "title|message" form that RecordingDialogs stores; the wording is compared exactly.
const std::string kNoVan5Dump = "Import failed|The file holds no complete Van 5 program dump, so nothing was imported.";
const std::string kNoVsDump = "Import failed|The file holds no complete Van VS program dump, so nothing was imported.";

// The record that loading the written "Parametres" file of a preset gives.
ProgramRecord loadWrittenPreset(ProductSettings* settings, const std::string& presetFolder)
{
    ProgramRecord record;
    // Reset first so that a key absent from the file leaves a defined value in the record.
    resetProgramRecord(record);
    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings));
    EXPECT_EQ(file->open((presetFolder + "/Parametres").c_str(), "rt"), 0);
    PresetParameterFile::read(*file, record, nullptr);
    return record;
}

// The key must be one the layout knows, because the result of findKey is dereferenced without a
// check.
float floatField(const ProgramRecord& record, const char* key)
{
    return record.getFloatAt(ProgramRecordLayout::findKey(key)->offset);
}

// A dump of 100 programs, announced by the program byte 0x64 (100). Name codes count from A = 0,
// and the trailing 31s do not appear in the imported name: program 37 has the code 37 % 26 = 11
// and is named by the letter L. The message is 4 + 100 * 164 + 1 = 16405 bytes long.
Bytes fullVsDump()
{
    std::vector<std::array<std::uint8_t, 82>> records;
    for (int n = 0; n < 100; ++n)
        records.push_back(VsRecordPacker().name({n % 26, 31, 31, 31, 31, 31, 31, 31}).record());
    return sysextest::vsMessage(0x64, records);
}

} // namespace

// The program number divided by 8 picks the sub-bank and the remainder the preset, both named from
// 1: program 9 gives Bank_2 and Preset_2, program 39 gives Bank_5 and Preset_8. A good message has
// 49 data bytes, the number and 48 nibbles, so the one with 50 is reported on stdout and skipped
// while the import still succeeds.
TEST_F(SysexImporterTest, Van5ProgramsAreFiledEightToASubBank)
{
    const Bytes dump = concat({van5Message(0, {}), van5Message(9, {}), van5MessageOfSize(50), van5Message(39, {})});
    testing::internal::CaptureStdout();
    EXPECT_EQ(import(dump, "van5.syx", false), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bad data size for import (50 should be 50) \n");

    // Sub-banks that received no program are left out, which is why Bank_5 is the third one and
    // lies in folder B2 below.
    const std::vector<SubBankContent> expected = {
        {"Bank_1", {"Preset_1"}}, {"Bank_2", {"Preset_2"}}, {"Bank_5", {"Preset_8"}}};
    EXPECT_EQ(contentOf("van5.syx"), expected);
    EXPECT_TRUE(database->isBankWritable(database->findBank("van5.syx")));

    // written as a bank folder of ordinary name files and "Parametres" files
    EXPECT_STREQ(readFile("save/P0/NomPreset").c_str(), "van5.syx");
    EXPECT_STREQ(readFile("save/P0/B2/NomBanque").c_str(), "Bank_5");
    EXPECT_STREQ(readFile("save/P0/B2/I0/NomInstrument").c_str(), "Preset_8");
    const std::string parameters = readFile("save/P0/B2/I0/Parametres");
    // Searching backwards from position 0 can match only at the start, so this tests the opening
    // lines of the file and leaves the rest open.
    EXPECT_EQ(parameters.rfind("SYNTH_MODE 0\nNBR_VOICES 4\nMODE_JEUX 0\nSQUARE_OSC1 0.000000e+00\n", 0), 0u)
        << parameters;
}

// Program 5 comes three times and would be Preset_6 each time. Later ones get a number appended,
// from 0 up: Preset_60, then Preset_61. All three are kept, in the order of the dump, and an empty
// file name makes the bank "Default".
TEST_F(SysexImporterTest, RepeatedProgramsAndAnEmptyFileNameGetUniqueNames)
{
    sysextest::Van5Record second {};
    second[8] = 100; // CUTOFF_FILTER, so the two presets differ
    ASSERT_EQ(import(concat({van5Message(5, {}), van5Message(5, second), van5Message(5, {})}), "", false), 0);

    const std::vector<SubBankContent> expected = {{"Bank_1", {"Preset_6", "Preset_60", "Preset_61"}}};
    EXPECT_EQ(contentOf("Default"), expected);
    EXPECT_EQ(readFile("save/P0/B0/I1/NomInstrument"), "Preset_60");
    // The names alone would not show a mix-up, so the parameter files must differ too: the second
    // program's values have to sit beside its own name.
    EXPECT_NE(readFile("save/P0/B0/I1/Parametres"), readFile("save/P0/B0/I0/Parametres"));
}

// The library was changed on disk after it was read (another process added a bank in the next
// folder): the imports take folders past it, and the bank there stays as it is.
TEST_F(SysexImporterTest, AFolderTheLibraryDoesNotKnowIsNeverWrittenInto)
{
    ASSERT_EQ(import(van5Message(0, {}), "first.syx", false), 0);
    writeFile("save/P1/NomPreset", "Foreign");
    writeFile("save/P1/B0/NomBanque", "Kept");
    writeFile("save/P1/B0/I0/NomInstrument", "Mine");
    writeFile("save/P1/B0/I0/Parametres", "WIDTH_OSC1 2.5e-01\n");
    const std::vector<std::string> files = {"save/P1/NomPreset", "save/P1/B0/NomBanque", "save/P1/B0/I0/NomInstrument",
                                            "save/P1/B0/I0/Parametres"};
    std::vector<std::string> before;
    for (const std::string& file : files)
        before.push_back(readFile(file));

    EXPECT_EQ(import(sysextest::vsMessage(1, {VsRecordPacker().record()}), "late.syx", true), 0);
    EXPECT_EQ(import(van5Message(0, {}), "late.syx", false), 0);

    // The first import and the two late ones; the bank in P1 was put there behind the database's
    // back and is not counted.
    EXPECT_EQ(database->getNumBanks(), 3);
    EXPECT_TRUE(dialogs.warnings.empty());
    for (std::size_t n = 0; n < files.size(); ++n)
        EXPECT_EQ(readFile(files[n]), before[n]) << files[n];
    // NomPreset ends in a NUL byte, added here by hand because a string literal compared as a C
    // string would stop before it. Folder numbers skip P1, whereas the name suffix depends on the
    // names already taken.
    EXPECT_EQ(readFile("save/P2/NomPreset"), std::string("late.syx") + '\0');
    EXPECT_EQ(readFile("save/P3/NomPreset"), std::string("late.syx.1") + '\0');
}

// Several dumps go into one database under separate bank names. They show that a message may end
// at its F7 or at the F0 of the next message, that bytes outside a message and messages with other
// headers are skipped, and that a message of the wrong size does not stop the ones after it. At 63
// data bytes a wrong size is still reported; at 64 the message is dropped without a word.
TEST_F(SysexImporterTest, Van5ScanningFindsMessagesAmongOtherBytes)
{
    struct Case
    {
        const char* label;
        Bytes dump;
        std::vector<SubBankContent> expected;
        std::string output;
    };
    // Loses its F7 in the second case below, so the F0 of program 8 has to close it. Program 3
    // becomes Preset_4 of Bank_1, program 8 the first preset of Bank_2.
    const Bytes unended = van5Message(3, {});
    const Case cases[] = {
        {"noise before, between and after",
         concat({{0x00, 0x7F, 0xF7}, van5Message(1, {}), {0x12}, van5Message(2, {}), {0x42}}),
         {{"Bank_1", {"Preset_2", "Preset_3"}}}, ""},
        {"a message ended by the start of the next",
         concat({Bytes(unended.begin(), unended.end() - 1), van5Message(8, {})}),
         {{"Bank_1", {"Preset_4"}}, {"Bank_2", {"Preset_1"}}}, ""},
        {"other headers are passed over", concat({{0xF0, 0x01, 0x0A, 0x01}, {0xF0, 0x02, 0x01}, van5Message(16, {})}),
         {{"Bank_3", {"Preset_1"}}}, ""},
        {"64 data bytes drop the message silently", concat({van5MessageOfSize(64), van5Message(5, {})}),
         {{"Bank_1", {"Preset_6"}}}, ""},
        {"63 data bytes are reported", concat({van5MessageOfSize(63), van5Message(5, {})}),
         {{"Bank_1", {"Preset_6"}}}, "Bad data size for import (63 should be 50) \n"},
        {"program 127", van5Message(127, {}), {{"Bank_16", {"Preset_8"}}}, ""},
    };
    int imported = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A new name for each case keeps the earlier banks out of the lookup and avoids a suffix.
        const std::string name = "case" + std::to_string(++imported);
        testing::internal::CaptureStdout();
        EXPECT_EQ(import(c.dump, name, false), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
        EXPECT_EQ(contentOf(name), c.expected);
    }
}

// VS programs are filed by tens, with sub-bank names counted from 0, unlike the Van5 ones: program
// 37 is preset 7 of Bank_3, in folder B3/I7.
TEST_F(SysexImporterTest, VsFullDumpGivesAHundredNamedPresets)
{
    EXPECT_EQ(import(fullVsDump(), "vs.syx", true), 0);
    const std::vector<SubBankContent> content = contentOf("vs.syx");
    ASSERT_EQ(content.size(), 10u);
    for (int a = 0; a < 10; ++a)
    {
        SCOPED_TRACE(a);
        EXPECT_EQ(content[a].name, "Bank_" + std::to_string(a));
        ASSERT_EQ(content[a].presets.size(), 10u);
        for (int b = 0; b < 10; ++b)
        {
            const int n = 10 * a + b;
            // The name starts with the two-digit program number, zero included, so program 4 is
            // "04-E" and program 37 is "37-L".
            const std::string name = std::to_string(a) + std::to_string(b) + "-" + std::string(1, 'A' + n % 26);
            EXPECT_EQ(content[a].presets[b], name);
        }
    }
    EXPECT_STREQ(readFile("save/P0/B3/I7/NomInstrument").c_str(), "37-L");
}

// A program byte below 100 stands for one program with that number. The stray byte and the Van5
// header in front are passed over, and the second message is ignored: had program 5 been read, a
// Bank_0 would appear too. The codes 1, 17, 0, 18, 18 spell BRASS.
TEST_F(SysexImporterTest, VsSingleProgramAndOnlyTheFirstMessage)
{
    const Bytes first = sysextest::vsMessage(37, {VsRecordPacker().name({1, 17, 0, 18, 18, 31, 31, 31}).record()});
    const Bytes second = sysextest::vsMessage(5, {VsRecordPacker().record()});
    EXPECT_EQ(import(concat({{0x11, 0xF0, 0x01, 0x01}, first, second}), "one.syx", true), 0);
    const std::vector<SubBankContent> expected = {{"Bank_3", {"37-BRASS"}}};
    EXPECT_EQ(contentOf("one.syx"), expected);
}

// Both formats share one set of bank names, so the VS import continues the numbering the Van5
// imports began.
TEST_F(SysexImporterTest, SameFileTwiceGetsASuffix)
{
    ASSERT_EQ(import(van5Message(0, {}), "pads.syx", false), 0);
    ASSERT_EQ(import(van5Message(0, {}), "pads.syx", false), 0);
    ASSERT_EQ(import(sysextest::vsMessage(1, {VsRecordPacker().record()}), "pads.syx", true), 0);
    EXPECT_EQ(database->getNumBanks(), 3);
    EXPECT_NE(database->findBank("pads.syx"), -1);
    EXPECT_NE(database->findBank("pads.syx.1"), -1);
    EXPECT_NE(database->findBank("pads.syx.2"), -1);
    // the folders hold the final names
    std::vector<std::string> names;
    for (int bank = 0; bank < 3; ++bank)
        names.push_back(readFile("save/P" + std::to_string(bank) + "/NomPreset").c_str());
    EXPECT_EQ(names, (std::vector<std::string> {"pads.syx", "pads.syx.1", "pads.syx.2"}));
}

// The replacement works byte by byte: the accented letter takes two bytes in UTF-8 and so becomes
// two underscores, and with the slash after it the second one gives three. The result is cut to 32
// characters, extension included: 26 letters and the digits 0 to 5 remain of the last name.
TEST_F(SysexImporterTest, BankNameKeepsOnlyAllowedCharacters)
{
    struct Case
    {
        const char* fileName;
        const char* expected;
    };
    const Case cases[] = {
        {"(A)&b+1_-.syx", "(A)&b+1_-.syx"},
        {"My (best) demo", "My_(best)_demo"},
        {"my dump!.syx", "my_dump_.syx"},
        {"\xC3\xA9t\xC3\xA9/x\\y.syx", "__t___x_y.syx"},
        {"abcdefghijklmnopqrstuvwxyz0123456789.syx", "abcdefghijklmnopqrstuvwxyz012345"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(SysexImporter::bankNameFromFileName(c.fileName), c.expected);
    }
    ASSERT_EQ(import(van5Message(0, {}), "my dump!.syx", false), 0);
    EXPECT_NE(database->findBank("my_dump_.syx"), -1);
}

// A dump without a usable message must leave no trace: the result is -1, one warning is shown, no
// bank is added and no folder P0 is made. For VS this is all or nothing, as one bad byte or a
// missing end discards the whole message, even when 99 programs before it are complete.
TEST_F(SysexImporterTest, TruncatedOrMalformedDumpsAddNothing)
{
    const Bytes full = fullVsDump();
    const Bytes program = sysextest::vsMessage(3, {VsRecordPacker().record()});
    Bytes statusInData = program;
    // Skips the 4 header bytes and replaces nibble 100 of 164, so the end marker turns up in the
    // middle of the record.
    statusInData[4 + 100] = 0xF7;
    const Bytes van5 = van5Message(4, {});
    struct Case
    {
        const char* label;
        Bytes dump;
        bool vs;
        std::string output;
    };
    // The second Van5 case holds all 49 data bytes and lacks just the F7: the end of the file does
    // not close a message, though the start of another one would. Removing 2 bytes from the full
    // VS dump takes its F7 and the last nibble of program 99.
    const Case cases[] = {
        {"empty Van5 file", {}, false, ""},
        {"Van5 file ends inside a message", Bytes(van5.begin(), van5.end() - 1), false, ""},
        {"Van5 file ends inside a header", {0xF0, 0x01}, false, ""},
        {"Van5 file of wrong sizes only", concat({van5MessageOfSize(48), van5MessageOfSize(12)}), false,
         "Bad data size for import (48 should be 50) \nBad data size for import (12 should be 50) \n"},
        {"Van5 file without messages", {0x01, 0x02, 0xF7}, false, ""},
        {"empty VS file", {}, true, ""},
        {"VS file without its message", van5, true, ""},
        {"VS file ends after its header", {0xF0, 0x01, 0x0A}, true, ""},
        {"VS dump cut in its 100th program", Bytes(full.begin(), full.end() - 2), true, ""},
        {"VS dump cut in its first program", Bytes(full.begin(), full.begin() + 100), true, ""},
        {"VS program with a status byte inside", statusInData, true, ""},
        {"VS program byte is a status byte", {0xF0, 0x01, 0x0A, 0xF7}, true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The recorder keeps adding to its list, so it is emptied here for the comparison below to
        // demand exactly one warning from this case.
        dialogs.warnings.clear();
        testing::internal::CaptureStdout();
        EXPECT_EQ(import(c.dump, "broken.syx", c.vs), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
        EXPECT_EQ(dialogs.warnings, std::vector<std::string> {c.vs ? kNoVsDump : kNoVan5Dump}) << "the user is told";
        EXPECT_EQ(database->getNumBanks(), 0);
        EXPECT_FALSE(exists("save/P0"));
    }
}

// A null file is answered with -1 by both importers before any bank is made.
TEST_F(SysexImporterTest, NoFileGivesMinusOne)
{
    SysexImporter importer(*database, settings());
    EXPECT_EQ(importer.importVan5Sysex(nullptr, "x.syx"), -1);
    EXPECT_EQ(importer.importVsSysex(nullptr, "x.syx"), -1);
    EXPECT_EQ(database->getNumBanks(), 0);
}

// A failed write must not leave a bank in memory that has no files behind it, and the user gets a
// different message from the one for an unusable dump.
TEST_F(SysexImporterTest, BankThatCannotBeWrittenIsNotAdded)
{
    // the library folder is a plain file, so no bank folder can be made in it
    std::filesystem::remove_all(userData() / "save");
    // Works only once the folder of that name is gone, since a stream cannot open a directory for
    // writing.
    writeFile("save", "not a folder");
    EXPECT_EQ(import(van5Message(0, {}), "van5.syx", false), -1);
    EXPECT_EQ(database->getNumBanks(), 0);
    EXPECT_EQ(database->findBank("van5.syx"), -1);
    EXPECT_EQ(dialogs.warnings,
              std::vector<std::string> {"Import failed|The dump could not be written to the preset library, so "
                                        "nothing was imported. Check that the disk has room and that the preset "
                                        "folder can be written to."});
}

// Takes values the whole way: packed into a record, imported, written as "Parametres" and loaded
// again. Van5 presets come back with SYNTH_MODE 0, VS presets with 1.
TEST_F(SysexImporterTest, WrittenPresetsLoadWithTheImportedValues)
{
    sysextest::Van5Record van5 {};
    van5[0] = 0x80;       // SQUARE_OSC1 on
    van5[8] = 127;        // CUTOFF_FILTER
    // One byte carries two parameters: the top bit is the switch, and the lower seven bits hold
    // 96, which loads as 1.0.
    van5[21] = 0x80 | 96; // LOFREQ_OSC2 on, COARSE_TUNE_OSC1 at the top
    van5[23] = 64;        // FINE_TUNE_OSC2
    ASSERT_EQ(import(van5Message(0, van5), "van5.syx", false), 0);
    const ProgramRecord fromVan5 = loadWrittenPreset(settings(), "save/P0/B0/I0");
    EXPECT_EQ(floatField(fromVan5, "SYNTH_MODE"), 0.0f);
    EXPECT_EQ(floatField(fromVan5, "NBR_VOICES"), 4.0f);
    EXPECT_EQ(floatField(fromVan5, "MODE_JEUX"), 0.0f);
    EXPECT_EQ(floatField(fromVan5, "SQUARE_OSC1"), 1.0f);
    EXPECT_EQ(floatField(fromVan5, "SAW_OSC1"), 0.0f);
    EXPECT_EQ(floatField(fromVan5, "LOFREQ_OSC2"), 1.0f);
    EXPECT_EQ(floatField(fromVan5, "CUTOFF_FILTER"), 1.0f);
    EXPECT_EQ(floatField(fromVan5, "COARSE_TUNE_OSC1"), 1.0f);
    // Compared exactly, so the form of the product matters: 64.0f / 127.0f may round differently
    // from multiplying by the rounded reciprocal.
    EXPECT_EQ(floatField(fromVan5, "FINE_TUNE_OSC2"), 64.0f * (1.0f / 127.0f));

    // The name takes 8 * 5 bits from bit 490, up to bit 529, and the four fields lie outside that
    // range, so neither call overwrites the other.
    const auto vs = VsRecordPacker()
                        .set({{297, 7, 0x40}, {332, 7, 0x40}, {598, 10, 0x3FF}, {404, 7, 99}})
                        .name({7, 4, 11, 11, 14, 31, 31, 31})
                        .record();
    ASSERT_EQ(import(sysextest::vsMessage(42, {vs}), "vs.syx", true), 0);
    const int bank = database->findBank("vs.syx");
    ASSERT_NE(bank, -1);
    // Program 42 belongs to the tens group 4 but is the only one imported, so it sits at index 0
    // of the first sub-bank, and in B0/I0 on disk.
    EXPECT_EQ(database->getPresetName(bank, 0, 0), "42-HELLO");
    // The bank index serves as the folder number, which holds here because both imports took the
    // next free folder; a folder skipped earlier would make the two differ.
    const ProgramRecord fromVs = loadWrittenPreset(settings(), "save/P" + std::to_string(bank) + "/B0/I0");
    EXPECT_EQ(floatField(fromVs, "SYNTH_MODE"), 1.0f);
    EXPECT_EQ(floatField(fromVs, "MIXER_ENV_ON"), 1.0f);
    EXPECT_FLOAT_EQ(floatField(fromVs, "MIXER_ENV_PX0"), 62.0f / 127.0f);
    EXPECT_EQ(floatField(fromVs, "MIXER_ENV_PY0"), 0.0f);
    EXPECT_EQ(floatField(fromVs, "PORTAMENTO"), 1.0f);
    EXPECT_EQ(floatField(fromVs, "PORTAMENTO_ON"), 0.5f);
    EXPECT_EQ(fromVs.getIntAt(ProgramRecordLayout::findKey("MATRIX_LINE_1")->offset), 19583);
}
