/*
 * Tests the text form of preset parameters: the key table, the writer, the reader, and the token
 * entries that carry a preset through a bank file. A ProgramRecord is written to a scratch file
 * and read back, or hand-made text is read, and the result is compared by field, by whole record
 * or by text. The fixtures build on each other: the base one writes and reads records, and the
 * round-trip and entries fixtures add comparisons on top. Since the fixture tests reuse one file
 * name, each step replaces what the step before left on disk. Fields come in three forms, float,
 * int and encoded, and the form decides both how random values are made and how strictly they are
 * compared.
 */
#include "ScratchFolderTest.h"

#include "presets/CCPFileIO.h"
#include "presets/CJuceFileIO.h"
#include "presets/CPreset.h"
#include "presets/PresetKeyTable.h"
#include "presets/PresetParameterFile.h"
#include "presets/ProgramRecord.h"
#include "presets/ProgramRecordLayout.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

namespace
{

constexpr const char* kFileName = "Parametres";

class PresetParameterFileTest : public ScratchFolderTest
{
protected:
    // The ASSERTs return only from this helper, so the calling test goes on after a failure unless
    // it checks for one. There is no close here because write closes the file itself, which
    // AFailedWriteIsReportedAndEndsTheFile checks.
    void writeRecord(const ProgramRecord& record, const CPreset* preset = nullptr)
    {
        std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
        ASSERT_EQ(0, file->open(kFileName, "wb"));
        ASSERT_EQ(0, PresetParameterFile::write(*file, "Classics", "Pads", "Warm", preset, record));
    }

    void readRecord(ProgramRecord& record, CPreset* preset = nullptr)
    {
        std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
        ASSERT_EQ(0, file->open(kFileName, "rt"));
        PresetParameterFile::read(*file, record, preset);
        // A further close must report that nothing is open, which proves that read closed the file
        // itself.
        EXPECT_EQ(CCPFileIO::kNothingOpen, file->close());
    }

    std::vector<std::string> writtenLines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(readFile(kFileName));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

// Gives the tests a known start. The bytes are zeroed before the reset so that any byte the reset
// leaves alone still has a fixed value; the memcmp checks over whole records depend on that.
ProgramRecord defaultRecord()
{
    ProgramRecord record;
    std::memset(record.data(), 0, ProgramRecord::kSize);
    resetProgramRecord(record);
    return record;
}

// An unknown key fails the test but yields offset 0, so the remaining checks still run instead of
// dereferencing a null field.
std::size_t offsetOf(const char* key)
{
    const RecordField* field = ProgramRecordLayout::findKey(key);
    EXPECT_NE(nullptr, field) << key;
    return field != nullptr ? field->offset : 0;
}

TEST(PresetKeyTableTest, FormsOfTheKeys)
{
    struct Case
    {
        const char* key;
        int form;
        int index;
    };
    // Indices above 204, such as 208 and 216, belong to keys that are found by name but lie
    // outside the 0 to 204 range the writer covers. MATRIX_LINE_12 follows the last int key and
    // must be unknown here, and the lookup is case-sensitive.
    const Case cases[] = {
        {"WIDTH_OSC1", PresetKeyTable::kFloatForm, 0},
        {"COARSE_TUNE_OSC1", PresetKeyTable::kEncodedForm, 1},
        {"VOICE_DETUNE", PresetKeyTable::kEncodedForm, 136},
        {"MATRIX_LINE_11", PresetKeyTable::kIntForm, 204},
        {"FOOT_WHEEL_CONTROL", PresetKeyTable::kFloatForm, 216},
        {"INSTRUMENT_MENU", PresetKeyTable::kFloatForm, 208},
        {"MATRIX_LINE_12", PresetKeyTable::kNotAKey, -1},
        {"width_osc1", PresetKeyTable::kNotAKey, -1},
        {"", PresetKeyTable::kNotAKey, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        // Starts at a value no case expects, so a miss has to set the index to -1 rather than
        // leave it untouched.
        int index = 99;
        EXPECT_EQ(c.form, PresetKeyTable::findParameterByName(c.key, &index));
        EXPECT_EQ(c.index, index);
    }

    // Counts the parameters by form, using the negated form code as the slot, so the codes met
    // here must lie between 0 and -3. The counts add up to 174 + 11 + 20 = 205, one for each index
    // from 0 to 204, and slot 0 must stay empty.
    int forms[4] = {};
    for (int i = 0; i <= 204; ++i)
    {
        ProgramRecord record = defaultRecord();
        std::string key;
        float floatValue;
        int intValue;
        PresetKeyTable::getParameterKeyAndValue(record, i, key, floatValue, intValue);
        forms[-PresetKeyTable::findParameterByName(key, nullptr)]++;
    }
    EXPECT_EQ(0, forms[0]);
    EXPECT_EQ(174, forms[1]);
    EXPECT_EQ(11, forms[2]);
    EXPECT_EQ(20, forms[3]);
}

TEST_F(PresetParameterFileTest, DefaultRecordWritesHeaderAttributesAndEveryParameter)
{
    CPreset preset;
    preset.addAttribute("mood=dark");
    preset.addAttribute("tag=a=b");
    writeRecord(defaultRecord(), &preset);

    const std::vector<std::string> lines = writtenLines();
    // The 174 float and 11 int parameters take one line each and the 20 encoded ones take four, so
    // 174 + 11 + 4 * 20 = 265. Three header lines make 268, and the two attributes add the rest.
    ASSERT_EQ(268u + 2u, lines.size());
    EXPECT_EQ("Nom du fichier      : Classics", lines[0]);
    EXPECT_EQ("Nom de la banque    : Pads", lines[1]);
    EXPECT_EQ("Nom de l'instrument : Warm", lines[2]);
    EXPECT_EQ("@ATTR mood=dark", lines[3]);
    EXPECT_EQ("@ATTR tag=a=b", lines[4]);
    EXPECT_EQ("WIDTH_OSC1 5.000000e-01", lines[5]);
    // An encoded value is spread over four consecutive lines that repeat its key, and the order of
    // the parts matters. These four stand for the default, 0.5.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ("COARSE_TUNE_OSC1 " + std::to_string(std::vector<int> {91, 123, 319, 400}[k]), lines[6 + k]);
    EXPECT_EQ("MATRIX_LINE_11 0", lines.back());
    // Splitting with getline hides whether the last line was ended, so this is checked on the raw
    // text.
    EXPECT_EQ('\n', readFile(kFileName).back());

    const std::string text = readFile(kFileName);
    // The line ends around each text make it match a whole line, not the tail of a longer key or
    // the start of a longer number.
    for (const char* line : {"\nPITCH_BEND_RANGE 5.909091e-01\n", "\nMATRIX_LINE_5 64\n", "\nTEMPS_POINT2_ENV1 3.000000e-01\n"})
        EXPECT_NE(std::string::npos, text.find(line)) << line;
}

// File access whose writes fail from a given write on, as on a full disk.
class FailingWriteFileIO : public CJuceFileIO
{
public:
    FailingWriteFileIO(ProductSettings* settings, int failingWrite) : CJuceFileIO(settings), failingWrite(failingWrite) {}

    int write(const void* data, int size, int count) override
    {
        // Counts the refused calls too. With failingWrite 4, calls 1 to 3 reach the real file and
        // call 4 is refused; a fifth attempt would raise the counter to 5 and show that the writer
        // had not stopped.
        return ++writes >= failingWrite ? kWriteRefused : CJuceFileIO::write(data, size, count);
    }

    int writes = 0;

private:
    const int failingWrite;
};

TEST_F(PresetParameterFileTest, AFailedWriteIsReportedAndEndsTheFile)
{
    // The counter must end up equal to each of these numbers, so the writer has to make at least
    // 200 write calls for a default record.
    for (int failingWrite : {1, 4, 200})
    {
        SCOPED_TRACE(failingWrite);
        FailingWriteFileIO file(settings(), failingWrite);
        ASSERT_EQ(0, file.open(kFileName, "wb"));
        EXPECT_EQ(CCPFileIO::kWriteRefused,
                  PresetParameterFile::write(file, "Classics", "Pads", "Warm", nullptr, defaultRecord()));
        EXPECT_EQ(failingWrite, file.writes) << "nothing is written after the failure";
        EXPECT_EQ(CCPFileIO::kNothingOpen, file.close()) << "the file is closed all the same";
    }
}

// Random values of every form: encoded fields take any bit pattern, NaN payloads, negative
// zero and subnormals among them; float fields take normal numbers of both signs.
void fillRandom(ProgramRecord& record, std::mt19937& random)
{
    const std::uint32_t specials[] = {0x80000000u, 0x00000001u, 0x807FFFFFu, 0x7FC00001u, 0xFFBADBADu, 0x7F800000u,
                                      0xFF800000u, 0x7F7FFFFFu};
    std::uniform_real_distribution<float> normal(-1000.0f, 1000.0f);
    for (int index = 0; index <= 204; ++index)
    {
        std::string key;
        float floatValue;
        int intValue;
        // Called for the key only; the two values are ignored. The key then gives the form, which
        // decides the setter used below.
        PresetKeyTable::getParameterKeyAndValue(record, index, key, floatValue, intValue);
        const RecordField* field = ProgramRecordLayout::fieldForParameter(index);
        switch (PresetKeyTable::findParameterByName(key, nullptr))
        {
        case PresetKeyTable::kEncodedForm:
        {
            // One draw in four takes a special pattern, since plain random bits would rarely hit
            // values such as negative zero or infinity.
            const std::uint32_t bits = random() % 4 == 0 ? specials[random() % std::size(specials)]
                                                          : static_cast<std::uint32_t>(random());
            record.setFloatAt(field->offset, std::bit_cast<float>(bits));
            break;
        }
        case PresetKeyTable::kIntForm:
            record.setIntAt(field->offset, static_cast<std::int32_t>(random()));
            break;
        default:
            record.setFloatAt(field->offset, random() % 8 == 0 ? -0.0f : normal(random));
            break;
        }
    }
}

// Compares only the fields of parameters 0 to 204, each by the rule of its form, and stops at the
// first difference.
void expectSameValues(const ProgramRecord& written, const ProgramRecord& read)
{
    for (int index = 0; index <= 204; ++index)
    {
        const RecordField* field = ProgramRecordLayout::fieldForParameter(index);
        std::string key;
        float floatValue;
        int intValue;
        PresetKeyTable::getParameterKeyAndValue(written, index, key, floatValue, intValue);
        const int form = PresetKeyTable::findParameterByName(key, nullptr);
        if (form == PresetKeyTable::kFloatForm)
        {
            // Float fields are written with seven significant digits, as in 5.909091e-01, so they
            // come back rounded. That rounding is at most 5e-7 of the value, within the 1e-6
            // allowed. For an expected zero the tolerance is zero as well, so the value read must
            // be zero, of either sign.
            const float expected = written.getFloatAt(field->offset);
            ASSERT_NEAR(expected, read.getFloatAt(field->offset), std::fabs(expected) * 1e-6f) << key;
        }
        else
        {
            // Encoded fields are compared as integers, bit for bit. As floats, a NaN would differ
            // from itself and negative zero would equal zero.
            ASSERT_EQ(written.getIntAt(field->offset), read.getIntAt(field->offset)) << key;
        }
    }
}

class PresetParameterRoundTripTest : public PresetParameterFileTest
{
protected:
    void roundTrip(int records)
    {
        // The fixed seed repeats the same sequence on each run, so the record number in a failure
        // trace can be found again.
        std::mt19937 random(1234);
        for (int i = 0; i < records; ++i)
        {
            ProgramRecord written = defaultRecord();
            fillRandom(written, random);
            writeRecord(written);
            ProgramRecord read;
            // Fills the target with a pattern instead of defaults, so a parameter the reader fails
            // to store shows up as a difference rather than passing by luck.
            std::memset(read.data(), 0xAB, ProgramRecord::kSize);
            readRecord(read);
            SCOPED_TRACE(i);
            expectSameValues(written, read);
            // A failed ASSERT leaves only the helper it is in, so the loop has to stop itself;
            // otherwise one fault would be reported for each remaining record.
            if (HasFatalFailure())
                return;
        }
    }
};

TEST_F(PresetParameterRoundTripTest, RandomRecordsComeBack)
{
    roundTrip(1000);
}

TEST_F(PresetParameterRoundTripTest, RandomRecordsComeBackUnderADecimalCommaLocale)
{
    // the process locale comes back whatever way the test ends
    struct LocaleRestorer
    {
        // Copied into a string because a later setlocale call may overwrite the text the returned
        // pointer refers to.
        std::string previous = std::setlocale(LC_ALL, nullptr);
        ~LocaleRestorer() { std::setlocale(LC_ALL, previous.c_str()); }
    } restorer;
    const char* chosen = nullptr;
    // Locale names differ between systems. A failed setlocale returns null and leaves the locale
    // as it was, so the names can be tried in turn.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8", "de_DE", "fr_FR"})
        if ((chosen = std::setlocale(LC_ALL, name)) != nullptr)
            break;
    if (chosen == nullptr)
        GTEST_SKIP() << "no decimal-comma locale installed";
    // Makes sure the chosen locale really uses a comma; with a point the test would only repeat
    // the one above.
    ASSERT_STREQ(",", std::localeconv()->decimal_point);

    roundTrip(200);
}

TEST_F(PresetParameterFileTest, ReaderEdgeCases)
{
    const std::string overlong(1000, 'X');
    struct Case
    {
        const char* label;
        std::string text;
        // Whether the two main reads are given a preset to take the attributes; the comparison
        // read does the opposite.
        bool withPreset;
        std::vector<std::pair<const char*, float>> floats;
        std::vector<std::pair<const char*, int>> ints;
        // Expected attributes as key=value, in file order. Cases without a preset expect none,
        // since the preset is then never passed to those reads.
        std::vector<std::string> attributes;
    };
    // The defaults tell whether a value was taken: WIDTH_OSC1 and COARSE_TUNE_OSC1 start at 0.5
    // and SAW_OSC1 at 1.0. So WIDTH_OSC1 at 0.5 after a file that gives 2.5e-01 means reading
    // stopped before it. The encoded parts 91, 123, 1727, 400 give 1.0 and differ from the
    // default's only in the third, 319. MATRIX_LINE_12 has a place in the record layout but is no
    // key to the reader, so it stays 0 though the file says 5. In the overlong case, "k=" plus
    // kTokenSize - 3 characters makes kTokenSize - 1, which leaves room for the terminator.
    const std::vector<Case> cases = {
        {"no header", "WIDTH_OSC1 2.500000e-01\n", false, {{"WIDTH_OSC1", 0.25f}}, {}, {}},
        {"header lines and comments are skipped as lines",
         "# WIDTH_OSC1 9\nNom du fichier      : WIDTH_OSC1 8\nWIDTH_OSC1 2.5e-01\n",
         false,
         {{"WIDTH_OSC1", 0.25f}},
         {},
         {}},
        {"a comment after the first parameter is read word by word",
         "SAW_OSC1 0\n# note WIDTH_OSC1 7.5e-01\n",
         false,
         {{"SAW_OSC1", 0.0f}, {"WIDTH_OSC1", 0.75f}},
         {},
         {}},
        {"unknown keys and their values are ignored",
         "UNKNOWN_KEY 12\nWIDTH_OSC1 2.5e-01\nMATRIX_LINE_12 5\nSAW_OSC1 0\n",
         false,
         {{"WIDTH_OSC1", 0.25f}, {"SAW_OSC1", 0.0f}},
         {{"MATRIX_LINE_12", 0}},
         {}},
        {"trailing float value without a line end is not stored",
         "WIDTH_OSC1 2.5e-01\nSAW_OSC1 0.25",
         false,
         {{"WIDTH_OSC1", 0.25f}, {"SAW_OSC1", 1.0f}},
         {},
         {}},
        {"trailing int value without a line end is stored", "MATRIX_LINE_1 -42", false, {}, {{"MATRIX_LINE_1", -42}}, {}},
        {"trailing encoded value without a line end is stored",
         "COARSE_TUNE_OSC1 91\nCOARSE_TUNE_OSC1 123\nCOARSE_TUNE_OSC1 1727\nCOARSE_TUNE_OSC1 400",
         false,
         {{"COARSE_TUNE_OSC1", 1.0f}},
         {},
         {}},
        {"encoded value missing its last line is not stored",
         "COARSE_TUNE_OSC1 91\nCOARSE_TUNE_OSC1 123\nCOARSE_TUNE_OSC1 1727\n",
         false,
         {{"COARSE_TUNE_OSC1", 0.5f}},
         {},
         {}},
        {"float key without a number reads 0", "WIDTH_OSC1 abc\nSAW_OSC1 0\n", false,
         {{"WIDTH_OSC1", 0.0f}, {"SAW_OSC1", 0.0f}}, {}, {}},
        {"int key with an empty line stops", "MATRIX_LINE_1\nWIDTH_OSC1 2.5e-01\n", false,
         {{"WIDTH_OSC1", 0.5f}}, {}, {}},
        {"three-digit exponents and keys that are never written",
         "WIDTH_OSC1 2.500000e-001\nFICHIER_MENU 7.5e-01\nFOOT_WHEEL_CONTROL 1.25e+000\nMIDI_CHANNEL 3\n",
         false,
         {{"WIDTH_OSC1", 0.25f}, {"FICHIER_MENU", 0.75f}, {"FOOT_WHEEL_CONTROL", 1.25f}, {"MIDI_CHANNEL", 3.0f}},
         {},
         {}},
        {"@ATTR twice keeps the first value",
         "Nom du fichier      : B\n@ATTR mood=dark\n@ATTR mood=bright\n@ATTR tag==x\nWIDTH_OSC1 2.5e-01\n",
         true,
         {{"WIDTH_OSC1", 0.25f}},
         {},
         {"mood=dark", "tag==x"}},
        {"@ATTR without a preset is read as with one", "@ATTR mood = dark\nWIDTH_OSC1 2.5e-01\n", false,
         {{"WIDTH_OSC1", 0.5f}}, {}, {}},
        {"@ATTR without '=' stops reading", "@ATTR broken\nWIDTH_OSC1 2.5e-01\n", true, {{"WIDTH_OSC1", 0.5f}}, {},
         {}},
        {"@ATTR followed by a key reads that key, then stops", "@ATTR WIDTH_OSC1 2.5e-01\nSAW_OSC1 0\n", true,
         {{"WIDTH_OSC1", 0.25f}, {"SAW_OSC1", 1.0f}}, {}, {}},
        {"overlong tokens are cut, not overrun",
         "@ATTR k=" + overlong + "\n" + overlong + " 5\nWIDTH_OSC1 2.5e-01\n",
         true,
         {{"WIDTH_OSC1", 0.25f}},
         {},
         {"k=" + overlong.substr(0, PresetParameterFile::kTokenSize - 3)}},
        {"empty file", "", true, {{"WIDTH_OSC1", 0.5f}}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        writeFile(kFileName, c.text);
        ProgramRecord record = defaultRecord();
        CPreset preset;
        // Reads the same file twice into the same record and preset. The second pass must change
        // nothing: no attribute may appear twice, and the record must still equal one that was
        // read once.
        for (int pass = 0; pass < 2; ++pass)
            readRecord(record, c.withPreset ? &preset : nullptr);
        // Whoever takes the attributes, the values read are the same.
        ProgramRecord other = defaultRecord();
        CPreset otherPreset;
        readRecord(other, c.withPreset ? nullptr : &otherPreset);
        EXPECT_EQ(0, std::memcmp(record.data(), other.data(), ProgramRecord::kSize));

        // Exact comparison works because the expected values, such as 0.25, 0.75 and 1.25, have
        // exact binary forms.
        for (const auto& [key, value] : c.floats)
            EXPECT_EQ(value, record.getFloatAt(offsetOf(key))) << key;
        for (const auto& [key, value] : c.ints)
            EXPECT_EQ(value, record.getIntAt(offsetOf(key))) << key;
        std::vector<std::string> attributes;
        for (int i = 0; i < preset.getNumAttributes(); ++i)
            attributes.push_back(preset.getAttribute(i)->getKey() + "=" + preset.getAttribute(i)->getValue());
        EXPECT_EQ(c.attributes, attributes);
    }
}

// A bank file carries a preset as the entries that readEntries takes from its file, and an import
// writes them back with textOfEntries. Whatever the file holds, the imported file must load into
// the record the original loads into, and a second export gives the same text again.
class PresetParameterEntriesTest : public PresetParameterFileTest
{
protected:
    struct Loaded
    {
        ProgramRecord record;
        std::vector<std::string> attributes;
    };

    // Starts from a default record, so a parameter the text does not set has the same value in
    // both loads being compared.
    Loaded load(const std::string& text)
    {
        writeFile(kFileName, text);
        Loaded loaded {defaultRecord(), {}};
        CPreset preset;
        readRecord(loaded.record, &preset);
        for (int i = 0; i < preset.getNumAttributes(); ++i)
            loaded.attributes.push_back(preset.getAttribute(i)->getKey() + "=" + preset.getAttribute(i)->getValue());
        return loaded;
    }

    // The text an export and an import make of a file's text.
    std::string throughABankFile(const std::string& text)
    {
        writeFile(kFileName, text);
        std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
        // EXPECT is used because ASSERT cannot appear in a function that returns a value.
        EXPECT_EQ(0, file->open(kFileName, "rb"));
        CPreset entries;
        PresetParameterFile::readEntries(*file, entries);
        return PresetParameterFile::textOfEntries(entries);
    }

    // Takes the reader itself as the reference: no expected values are listed, only that the text
    // and its imported form load alike. The last check asks that one pass already settles the
    // text, so that a further pass changes nothing.
    void expectSameLoad(const std::string& text)
    {
        const Loaded original = load(text);
        const std::string imported = throughABankFile(text);
        const Loaded again = load(imported);
        EXPECT_EQ(0, std::memcmp(original.record.data(), again.record.data(), ProgramRecord::kSize));
        EXPECT_EQ(original.attributes, again.attributes);
        EXPECT_EQ(imported, throughABankFile(imported));
    }
};

TEST_F(PresetParameterEntriesTest, DamagedAndHandEditedFilesKeepWhatLoadingReads)
{
    const std::string overlong(1000, 'X');
    struct Case
    {
        const char* label;
        std::string text;
    };
    // Reading goes by tokens once the first parameter is met, so stray words can matter. In
    // "SAW_OSC1 0" followed by "# note WIDTH_OSC1 7.5e-01" the comment sets WIDTH_OSC1 to 0.75,
    // and the imported text has to keep that effect.
    const Case cases[] = {
        {"an extra token after a float", "WIDTH_OSC1 2.5e-01 extra\nSAW_OSC1 0\nWIDTH_OSC2 7.5e-01\n"},
        {"an extra token after an encoded part",
         "COARSE_TUNE_OSC1 91 x\nCOARSE_TUNE_OSC1 123\nCOARSE_TUNE_OSC1 1727 y z\nCOARSE_TUNE_OSC1 400\nSAW_OSC1 0\n"},
        {"an int with text after its number", "MATRIX_LINE_1 12abc def\nWIDTH_OSC1 2.5e-01\n"},
        {"a float value that is a key", "WIDTH_OSC1 SAW_OSC1\nWIDTH_OSC2 2.5e-01\n"},
        {"unknown keys with values that are keys", "UNKNOWN WIDTH_OSC1 3e-01\nSAW_OSC1 0\n"},
        {"header, comments and attributes",
         "Nom du fichier      : B\n# WIDTH_OSC1 9\n@ATTR mood=dark\n@ATTR mood=x\nWIDTH_OSC1 2.5e-01\n"},
        {"a comment after the first value", "SAW_OSC1 0\n# note WIDTH_OSC1 7.5e-01\n"},
        {"an attribute without '=' stops reading", "@ATTR broken\nWIDTH_OSC1 2.5e-01\n"},
        {"a float at the very end is not read", "WIDTH_OSC1 2.5e-01\nSAW_OSC1 0.25"},
        {"an encoded value without its last part", "COARSE_TUNE_OSC1 91\nCOARSE_TUNE_OSC1 123\nCOARSE_TUNE_OSC1 1727\n"},
        {"overlong tokens", "@ATTR k=" + overlong + "\n" + overlong + " 5\nWIDTH_OSC1 " + overlong + "\n"},
        {"control bytes and carriage returns", "WIDTH_OSC1\x01 2.5e-01\r\nSAW_OSC1\t0\r\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        expectSameLoad(c.text);
    }
}

TEST_F(PresetParameterEntriesTest, RandomRecordsWithStrayTokensKeepWhatLoadingReads)
{
    std::mt19937 random(99);
    // Apart from plain junk, these are tokens the reader could take for something: float and int
    // keys, a number, the attribute mark, a comment sign and the first word of a header line.
    const char* strays[] = {"junk", "WIDTH_OSC1", "7", "@ATTR", "#", "Nom", "MATRIX_LINE_2"};
    for (int i = 0; i < 50; ++i)
    {
        SCOPED_TRACE(i);
        ProgramRecord written = defaultRecord();
        fillRandom(written, random);
        writeRecord(written);
        std::istringstream in(readFile(kFileName));
        std::string text;
        // About one line in ten gets a stray token at its end, roughly 27 of the 268 lines in each
        // file.
        for (std::string line; std::getline(in, line);)
            text += line + (random() % 10 == 0 ? std::string(" ") + strays[random() % std::size(strays)] : "") + "\n";
        expectSameLoad(text);
        // Checks for any failure, not just a fatal one, because expectSameLoad reports its
        // differences with EXPECT.
        if (HasFailure())
            return;
    }
}

TEST(PresetParameterEntries, ImportWritesOneValueTokenPerLine)
{
    struct Case
    {
        const char* label;
        // A list of pairs and not a map, because the four parts of an encoded value repeat one key
        // and their order counts.
        std::vector<std::pair<std::string, std::string>> entries;
        std::string text;
    };
    // Only the first token of a value survives, so "5.0e-01 CUTOFF_FILTER 9" gives 5.0e-01 and
    // cannot bring a second key into the text. Entries with a blank value, a key outside the
    // table, or an attribute without '=' are dropped. An encoded value is written only when all
    // four parts are there: with two parts of CUTOFF_FILTER neither line appears, and the SAW_OSC1
    // entry after them is still written.
    const Case cases[] = {
        {"blanks, a line end and a control byte after a float",
         {{"WIDTH_OSC1", "5.0e-01 CUTOFF_FILTER 9\n\x01"}},
         "WIDTH_OSC1 5.0e-01\n"},
        {"leading blanks", {{"MATRIX_LINE_1", "  12abc def"}}, "MATRIX_LINE_1 12abc\n"},
        {"no value", {{"WIDTH_OSC1", " \t"}, {"SAW_OSC1", "0"}}, "SAW_OSC1 0\n"},
        {"no key of the table", {{"VOLUME", "5"}, {"Nom", "x"}, {"SAW_OSC1", "0"}}, "SAW_OSC1 0\n"},
        {"attributes need '='", {{"@ATTR", "mood"}, {"@ATTR", " mood=dark x"}}, "@ATTR mood=dark\n"},
        {"an encoded value of four parts",
         {{"CUTOFF_FILTER", "1 x"}, {"CUTOFF_FILTER", "2"}, {"CUTOFF_FILTER", "3"}, {"CUTOFF_FILTER", "4"}},
         "CUTOFF_FILTER 1\nCUTOFF_FILTER 2\nCUTOFF_FILTER 3\nCUTOFF_FILTER 4\n"},
        {"an encoded value cut short leaves nothing",
         {{"CUTOFF_FILTER", "1"}, {"CUTOFF_FILTER", "2"}, {"SAW_OSC1", "0"}},
         "SAW_OSC1 0\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        CPreset preset;
        // Entries are added straight to a preset in memory, so this test needs no file and can
        // hold values that readEntries would split into tokens.
        for (const auto& [key, value] : c.entries)
            preset.addParam(new PresetParam(key.c_str(), value.c_str()));
        EXPECT_EQ(c.text, PresetParameterFile::textOfEntries(preset));
    }
}

} // namespace
