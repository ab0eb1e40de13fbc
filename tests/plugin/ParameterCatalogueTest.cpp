/*
 * Pins down what ParameterCatalogue's static lookups return: names, display texts, the record
 * field behind an index, and range-held integers. The tests walk tables of literal expectations,
 * with a trace naming the failing row. Display checks build a fresh ProgramRecord, store values
 * into it and have the catalogue format one index. One set of display rows runs twice, under the
 * process's own locale and under a comma-decimal one. Tests of bounded writing fill the buffer
 * with '#' first, so a byte written past the given size shows up.
 */
#include "plugin/ParameterCatalogue.h"
#include "presets/ProgramRecord.h"
#include "presets/ProgramRecordLayout.h"
#include "tests/support/NonFiniteFloats.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{

// Gives each caller its own zero-initialised and then reset record, so a switch stored for one row
// cannot carry over into the next.
ProgramRecord defaultRecord()
{
    ProgramRecord record {};
    resetProgramRecord(record);
    return record;
}

// Formats into a 40-byte buffer and returns a std::string, which copies the text before the local
// array goes away. The copy stops at the terminator, so getDisplayText has to write one.
std::string displayText(int index, const ProgramRecord& record)
{
    char text[40];
    ParameterCatalogue::getDisplayText(index, record, text, sizeof text);
    return text;
}

// Sets a comma-decimal locale for the life of the object when one is installed.
class CommaLocale
{
public:
    CommaLocale()
    {
        // A null name only queries the locale. The result is copied into a std::string at once
        // because a later setlocale call may overwrite the C library's own storage.
        previous = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                                 "de_DE", "fr_FR"})
        {
            // setlocale returns null and leaves the locale unchanged when a name is not installed,
            // so the loop simply tries the next spelling.
            if (std::setlocale(LC_ALL, name) != nullptr)
            {
                active = true;
                return;
            }
        }
    }
    // The locale is shared by the whole process, so it is put back here, also when a failed ASSERT
    // or a skip leaves the test early. If no name was accepted, this sets the locale that is
    // already in force.
    ~CommaLocale() { std::setlocale(LC_ALL, previous.c_str()); }

    // Stays false when none of the names was accepted; the test must check it before relying on a
    // decimal comma.
    bool active = false;

private:
    std::string previous;
};

struct DisplayCase
{
    int index;
    float value;
    int switchIndex; // a second field to set first, -1 for none
    // Ignored when switchIndex is -1.
    float switchValue;
    // Compared character for character, including leading and trailing spaces.
    const char* expected;
};

const DisplayCase kDisplayCases[] = {
    {0, 0.0f, -1, 0, "0.00"},
    {0, 1.0f, -1, 0, "0.99"},
    {1, 0.0f, -1, 0, "-24 semi-tone"},
    {1, 0.5f, -1, 0, "+0 semi-tone"},
    {4, 0.503937f, -1, 0, "+0 semi-tone"},
    {4, 1.0f, -1, 0, "+24 semi-tone"},
    {3, 0.5f, -1, 0, "+50 %"},
    {5, 0.5f, -1, 0, "79"},
    {5, 1.0f, -1, 0, "127"},
    {7, 0.0f, -1, 0, "-24 semi-tone"},
    {16, 1.0f, -1, 0, "+24 semi-tone"},
    {17, 1.0f, -1, 0, "8499.20 Hz"},
    {18, 0.0f, -1, 0, "-100 %"},
    {19, 0.5f, -1, 0, "5.00"},
    {20, 0.0f, -1, 0, "0.00 semi-tone"},
    {21, 1.0f, -1, 0, "1.00 (Tuned)"},
    {21, 0.5f, -1, 0, "0.20"},
    {22, 1.0f, -1, 0, "99"},
    {25, 1.0f, -1, 0, "11000.00 ms"},
    {26, 0.125f, -1, 0, "0.12"},
    {28, 0.0f, -1, 0, "1.50 ms"},
    {33, 1.0f, -1, 0, "40000 ms"},
    {51, 0.0f, 116, 1.0f, "tempo / 08 "},
    {51, 0.5f, 116, 1.0f, "tempo * 02 "},
    {51, 0.5f, 116, 0.0f, "1.00 Hz"},
    {52, 0.0f, 120, 1.0f, "0 (tempo / 08)"},
    {53, 1.0f, 121, 0.0f, "99 (31.50 Hz)"},
    {53, 1.0f, 120, 1.0f, "99 (31.50 Hz)"},
    {54, 0.2333f, -1, 0, " 76 % Lfo   23 % Noise"},
    {55, 0.5f, -1, 0, " 50 %"},
    {97, 0.5f, -1, 0, "50.00 %"},
    {103, 0.0f, -1, 0, "-1.00"},
    {106, 1.0f, -1, 0, "3.00"},
    {107, 0.5f, -1, 0, "+0 %"},
    {108, 0.5f, -1, 0, "square On"},
    {108, 0.49f, -1, 0, "square Off"},
    {114, 1.0f, -1, 0, "lowfreq On"},
    {120, 1.0f, -1, 0, ""},
    {122, 1.0f, -1, 0, "On"},
    {131, 0.5f, -1, 0, "Type 2"},
    {131, 0.9f, -1, 0, "Type 3"},
    {132, 0.45f, 134, 1.0f, "Tempo"},
    {132, 0.3f, 134, 1.0f, "Tempo/4.0"},
    {133, 1.0f, 134, 1.0f, "Tempo*9.0"},
    {133, 1.0f, 134, 0.0f, "3000.00 ms"},
    {139, 0.5f, -1, 0, "On"},
    {143, 1.0f, -1, 0, ""},
    {144, 0.0f, -1, 0, "+/- 1 semi-tone"},
    {144, 0.5f, -1, 0, "+/- 6 semi-tone"},
    {144, 1.0f, -1, 0, "+/- 12 semi-tone"},
    {156, 2.0f, -1, 0, ""},
    {161, 1.0f, -1, 0, "1.00"},
    {166, 3.0f, -1, 0, "3.00 ms"},
    {180, 1.0f, -1, 0, "99 (40525 ms)"},
    {192, 0.09375f, -1, 0, "0.09"},
    {193, 16.0f, -1, 0, "16.00"},
    {194, 5.0f, -1, 0, ""},
    {216, 1.0f, -1, 0, "1.00"},
    {217, 1.0f, -1, 0, ""},
};

void checkDisplayCases()
{
    for (const DisplayCase& c : kDisplayCases)
    {
        SCOPED_TRACE("index " + std::to_string(c.index) + " value " + std::to_string(c.value));
        ProgramRecord record = defaultRecord();
        if (c.switchIndex >= 0)
            record.storeParameter(c.switchIndex, c.switchValue);
        // The tested value goes in after the switch, and both must be stored before formatting,
        // since the text can depend on the two together.
        record.storeParameter(c.index, c.value);
        // The std::string operand makes this compare contents, not pointers. EXPECT rather than
        // ASSERT lets the remaining rows run after a mismatch.
        EXPECT_EQ(c.expected, displayText(c.index, record));
    }
}

} // namespace

TEST(ParameterCatalogueTest, NamesOfTheCatalogue)
{
    struct Case
    {
        int index;
        const char* longName;
        const char* shortName;
    };
    // Spelling and trailing spaces are part of the expected names. An index can have a long name
    // and still get the numbered short form, as 108 does with "Param 108". Long names may repeat:
    // 64 and 95 share one, and only VsPan1 and VsPan32 tell them apart. Indexes outside the
    // catalogue, such as -1 and 100000, give an empty long name, not null.
    const Case cases[] = {
        {0, "Osc A Width", "WidthO1"},
        {2, "Osc B Width ", "WidthO2"},
        {5, "WaveOsc A Num ", "WidtWav1"},
        {14, "WaveOsc D Num ", "WidtWav4"},
        {17, "Filter CutOff ", "CutOFilt"},
        {18, "Fine Filter CutOff ", "FinCFilt"},
        {22, "VS Filter CutOff ", "CutFiltV"},
        {41, "4 points Envelope1 Time 4 Alternate", "TP4AEnv1"},
        {52, "Lfo1 Freq", "SpeedLfo1"},
        {53, "Lfo2 Freq", "SpeedLfo2"},
        {57, "MixerPad X ", "PadX"},
        {58, "MixerPad Y ", "PadY"},
        {64, "Vs VCA Pan", "VsPan1"},
        {95, "Vs VCA Pan", "VsPan32"},
        {107, "General Tune", "GenTune"},
        {108, "Osc A Square", "Param 108"},
        {143, "Corase Pitch Bend", "Param 143"},
        {144, "Pitch Bend Range", "PitRange"},
        {155, "Mod Matrix Amount line 11", "MtxAmt11"},
        {156, "", "Param 156"},
        {184, "Mixer Envelope time 4 Alternate", "MixEnvT4A"},
        {193, "Midi Channel", "Param 193"},
        {216, "Foot Expression", "FootExp"},
        {217, "", "Param 217"},
        {222, "", "Param 222"},
        {223, "", "Param 223"},
        {100000, "", "Param 100000"},
        {-1, "", "Param -1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("index " + std::to_string(c.index));
        EXPECT_STREQ(c.longName, ParameterCatalogue::getLongName(c.index));
        char shortName[32];
        ParameterCatalogue::getShortName(c.index, shortName, sizeof shortName);
        EXPECT_STREQ(c.shortName, shortName);
        EXPECT_STREQ(" ", ParameterCatalogue::getLabel(c.index));
    }

    // Every long name fits the 40-byte text the instance hands out.
    for (int index = 0; index < ParameterCatalogue::kNumParameters; ++index)
        EXPECT_LT(std::strlen(ParameterCatalogue::getLongName(index)), 40u) << index;
}

TEST(ParameterCatalogueTest, ShortNamesAreCutToTheHostBuffer)
{
    char buffer[12];
    std::memset(buffer, '#', sizeof buffer);
    // The size counts the terminator: 9 leaves room for eight characters, so "SpeedLfo1" loses its
    // last one, and buffer[9] must keep its '#'.
    ParameterCatalogue::getShortName(52, buffer, 9);
    EXPECT_STREQ("SpeedLfo", buffer);
    EXPECT_EQ('#', buffer[9]);

    ParameterCatalogue::getShortName(184, buffer, 9);
    EXPECT_STREQ("MixEnvT4", buffer);
    // Seven characters fit in nine bytes, so this name comes back whole, with nothing left of the
    // longer one written before it.
    ParameterCatalogue::getShortName(150, buffer, 9);
    EXPECT_STREQ("MtxAmt6", buffer);

    std::memset(buffer, '#', sizeof buffer);
    ParameterCatalogue::getShortName(108, buffer, 1);
    EXPECT_EQ('\0', buffer[0]);
    EXPECT_EQ('#', buffer[1]);
    // With size 0 the terminator from the previous call must still stand at buffer[0], and the '#'
    // after it must survive.
    ParameterCatalogue::getShortName(108, buffer, 0);
    EXPECT_EQ('\0', buffer[0]);
    EXPECT_EQ('#', buffer[1]);
}

TEST(ParameterCatalogueTest, DisplayTextsOfStoredValues)
{
    checkDisplayCases();
}

TEST(ParameterCatalogueTest, DisplayTextsKeepThePointUnderACommaLocale)
{
    CommaLocale locale;
    if (!locale.active)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Confirms that the locale really changes number formatting; otherwise the rows would pass
    // without exercising the comma.
    ASSERT_STREQ(",", std::localeconv()->decimal_point);
    checkDisplayCases();
}

TEST(ParameterCatalogueTest, ExtremeStoredValuesStayInsideTheBuffer)
{
    // Printed with two decimals, 1e38 takes 42 characters, more than the 40-byte buffer holds, so
    // these values force the cut as well as the non-finite cases.
    const float values[] = {1e38f, -1e38f, kNaN, -kNaN, kInf, -kInf, 3.4e38f, -0.0f};
    // Goes two indexes past the end, so storing and formatting are also exercised for indexes the
    // catalogue does not have.
    for (int index = 0; index < ParameterCatalogue::kNumParameters + 2; ++index)
    {
        for (float value : values)
        {
            for (float sync : {0.0f, 1.0f})
            {
                ProgramRecord record = defaultRecord();
                for (int syncIndex : {116, 120, 121, 134})
                    record.storeParameter(syncIndex, sync);
                // Stored after the sync switches, so that when index is itself one of them the
                // extreme value is the one that remains.
                record.storeParameter(index, value);
                for (std::size_t size : {std::size_t(40), std::size_t(6)})
                {
                    // Larger than the biggest size passed, so text[size] is a valid byte to
                    // inspect for an overrun.
                    char text[48];
                    std::memset(text, '#', sizeof text);
                    ParameterCatalogue::getDisplayText(index, record, text, size);
                    ASSERT_LT(std::strlen(text), size) << index << " " << value;
                    ASSERT_EQ('#', text[size]) << index << " " << value;
                }
            }
        }
    }
}

TEST(ParameterCatalogueTest, EntriesCarryTheRecordField)
{
    struct Case
    {
        int index;
        int offset; // -1: no field
        const char* key;
        ValueKind kind;
        ParamCurve::Curve curve;
    };
    // Offsets do not rise with the index (108 lies at 44, 17 at 136), so they cannot be worked out
    // from it. In these rows only normalised entries have a curve. Index 100003 is past the end
    // and still yields an entry: editorOnly, without a field, carrying the index asked for.
    const Case cases[] = {
        {0, 36, "WIDTH_OSC1", ValueKind::normalised, ParamCurve::Curve::pulseWidth},
        {17, 136, "CUTOFF_FILTER", ValueKind::normalised, ParamCurve::Curve::van5Cutoff},
        {25, 172, "DECAY_ENV_FILTER", ValueKind::normalised, ParamCurve::Curve::decayTime},
        {41, 232, "TEMPS_POINT4A_ENV1", ValueKind::normalised, ParamCurve::Curve::loopEnvTime},
        {107, 856, "TUNE_GENERAL", ValueKind::normalised, ParamCurve::Curve::masterTune},
        {108, 44, "SQUARE_OSC1", ValueKind::onSwitch, ParamCurve::Curve::none},
        {139, 672, "PORTAMENTO_ON", ValueKind::threeState, ParamCurve::Curve::none},
        {156, 1052, "SYNTH_MODE", ValueKind::smallInteger, ParamCurve::Curve::none},
        {157, 500, "SOURCE_AUDIO1", ValueKind::sourceChoice, ParamCurve::Curve::none},
        {163, 552, "NOISE_ON_FILTER_VS", ValueKind::aboveHalfSwitch, ParamCurve::Curve::none},
        {190, 164, "VS_FILTER_TYPE", ValueKind::smallInteger, ParamCurve::Curve::none},
        {193, 1048, "MIDI_CHANNEL", ValueKind::smallInteger, ParamCurve::Curve::none},
        {198, 576, "MATRIX_LINE_5", ValueKind::matrixMask, ParamCurve::Curve::none},
        {205, -1, nullptr, ValueKind::editorOnly, ParamCurve::Curve::none},
        {207, 864, "BANQUE_MENU", ValueKind::selector, ParamCurve::Curve::none},
        {216, 712, "FOOT_WHEEL_CONTROL", ValueKind::aboveHalfSwitch, ParamCurve::Curve::none},
        {218, -1, nullptr, ValueKind::preference, ParamCurve::Curve::none},
        {100003, -1, nullptr, ValueKind::editorOnly, ParamCurve::Curve::none},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("index " + std::to_string(c.index));
        const ParameterEntry entry = ParameterCatalogue::entry(c.index);
        EXPECT_EQ(c.index, entry.index);
        EXPECT_EQ(c.kind, entry.kind);
        EXPECT_EQ(c.curve, entry.curve);
        if (c.offset < 0)
        {
            EXPECT_EQ(nullptr, entry.field);
            continue;
        }
        // Must be an ASSERT, as the next lines dereference the pointer.
        ASSERT_NE(nullptr, entry.field);
        EXPECT_EQ(c.offset, entry.field->offset);
        EXPECT_STREQ(c.key, entry.field->key);
    }
}

TEST(ParameterCatalogueTest, IntegerValuesAreHeldToTheirRange)
{
    struct Case
    {
        int index;
        float value;
        int expected;
    };
    // Values are limited to the index's range and lose their fraction toward zero: for 156, 1.9
    // gives 1 and 7.0 gives 2; for 194, -5.5 gives -5, not -6. NaN gives 0. Converting NaN or 1e30
    // straight to int is undefined in C++, so both must be handled before the cast; 194 then
    // yields the largest int, while 188 stops at 4.
    const Case cases[] = {
        {156, 1.9f, 1},  {156, 7.0f, 2},   {166, 6.5f, 6},   {167, 9.0f, 7},
        {186, -1.0f, 0}, {187, 7.9f, 7},   {188, 1e30f, 4},  {190, 3.5f, 3},
        {191, 4.0f, 4},  {192, 12.7f, 9},  {192, kNaN, 0},   {193, 16.9f, 16},
        {193, -3.0f, 0}, {194, -5.5f, -5}, {194, 1e30f, std::numeric_limits<int>::max()},
        {17, kNaN, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("index " + std::to_string(c.index) + " value " + std::to_string(c.value));
        EXPECT_EQ(c.expected, ParameterCatalogue::integerValue(c.index, c.value));
    }
}
