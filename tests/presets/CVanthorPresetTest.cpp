/*
 * Checks how Van5 and VS dump records become preset parameters. Most tests build a record with a
 * few chosen bits, import it into a fresh preset and read the result back by key, while others
 * walk the entries by index because their order matters too. A value may be stored as one text or
 * as four encoded integers, and the shared helpers hide that difference from the case tables. One
 * further test imports bit patterns and pseudo-random records to check value ranges.
 */
#include "SysexDumpWriter.h"

#include "presets/CVanthorPreset.h"
#include "presets/NumberText.h"
#include "presets/PresetKeyTable.h"
#include "presets/PresetValueEncoder.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

using sysextest::VsRecordPacker;

// Every value text stored under key, in entry order.
std::vector<std::string> valuesOf(const CPreset& preset, const std::string& key)
{
    // A key may occur several times, since an encoded value takes four entries under the same key.
    std::vector<std::string> values;
    for (int i = 0; i < preset.getNumParams(); ++i)
        if (preset.getParam(i)->getKey() == key)
            values.push_back(preset.getParam(i)->getValue());
    return values;
}

// The stored value of key compared with expected: four encoded integers must decode to it bit for
// bit, a float entry must be its "%e" text.
void expectValue(const CPreset& preset, const std::string& key, float expected)
{
    const std::vector<std::string> values = valuesOf(preset, key);
    // The number of entries tells the two forms apart, so a case table need not say which one a
    // key uses.
    if (values.size() == 4)
    {
        PresetValueEncoder::Encoded encoded {};
        for (std::size_t i = 0; i < 4; ++i)
            encoded[i] = std::stoi(values[i]);
        EXPECT_EQ(PresetValueEncoder::instance().decode(encoded), expected) << key;
        return;
    }
    ASSERT_EQ(values.size(), 1u) << key;
    // Comparing "%e" texts means seven significant digits have to agree, which is why rounded
    // constants such as 0.0254381f work as expected values.
    EXPECT_EQ(values[0], NumberText::formatExponent(expected)) << key;
}

std::string onlyValue(const CPreset& preset, const std::string& key)
{
    const std::vector<std::string> values = valuesOf(preset, key);
    // A fatal ASSERT is not possible in a function that returns a value, so the check only records
    // the failure and an empty string is returned if the key is absent.
    EXPECT_EQ(values.size(), 1u) << key;
    return values.empty() ? std::string() : values[0];
}

} // namespace

TEST(CVanthorPresetVan5Test, FixedEntriesComeFirstAndEveryByteGivesItsEntries)
{
    CVanthorPreset preset;
    // Even an all-zero record yields the full set of entries, so the count below can be exact.
    preset.importVan5Dump({});
    ASSERT_GE(preset.getNumParams(), 3);
    EXPECT_EQ(preset.getParam(0)->getKey(), "SYNTH_MODE");
    EXPECT_EQ(preset.getParam(0)->getValue(), "0");
    EXPECT_EQ(preset.getParam(1)->getKey(), "NBR_VOICES");
    EXPECT_EQ(preset.getParam(1)->getValue(), "4");
    EXPECT_EQ(preset.getParam(2)->getKey(), "MODE_JEUX");
    EXPECT_EQ(preset.getParam(2)->getValue(), "0");
    // 22 switches and 24 values; six of the values are encoded as four entries each
    EXPECT_EQ(preset.getNumParams(), 3 + 22 + 18 + 6 * 4);
    // byte 0: its switch, then its value
    EXPECT_EQ(preset.getParam(3)->getKey(), "SQUARE_OSC1");
    EXPECT_EQ(preset.getParam(4)->getKey(), "ATTACK_ENV_FILTER");
}

TEST(CVanthorPresetVan5Test, ConvertsSwitchesValuesAndCoarseTune)
{
    struct Case
    {
        const char* label;
        int byte;
        std::uint8_t value;
        const char* key;
        float expected;
    };
    // One byte carries two parameters: the top bit is a switch and the low seven bits are a value.
    // In byte 1, 0x7F turns SAW_OSC1 off and gives DECAY_ENV_FILTER 127/127 = 1, while 0x80 | 64
    // in byte 3 still gives 64/127. Coarse tune has its own scale, which is already at 1 from 96
    // upwards. The cutoff is an encoded key and is compared bit for bit, so 127 has to give
    // exactly 1.
    const Case cases[] = {
        {"switch on", 0, 0x80, "SQUARE_OSC1", 1.0f},
        {"switch off", 1, 0x7F, "SAW_OSC1", 0.0f},
        {"7-bit value", 1, 0x7F, "DECAY_ENV_FILTER", 1.0f},
        {"value with switch set", 3, 0x80 | 64, "RELEASE_ENV_FILTER", 64.0f * (1.0f / 127.0f)},
        {"encoded cutoff 127 is exactly 1", 8, 127, "CUTOFF_FILTER", 1.0f},
        {"encoded cutoff 1", 8, 1, "CUTOFF_FILTER", 1.0f / 127.0f},
        {"coarse tune 0", 21, 0, "COARSE_TUNE_OSC1", 0.0f},
        {"coarse tune steps in pairs", 21, 3, "COARSE_TUNE_OSC1", 0.0254381f},
        {"coarse tune 48", 21, 48, "COARSE_TUNE_OSC1", 0.500776f},
        {"coarse tune 95", 21, 95, "COARSE_TUNE_OSC1", 0.987838f},
        {"coarse tune 96 is the top", 21, 96, "COARSE_TUNE_OSC1", 1.0f},
        {"coarse tune 127 is the top", 22, 127, "COARSE_TUNE_OSC2", 1.0f},
        {"coarse tune of oscillator 2", 22, 10, "COARSE_TUNE_OSC2", 0.109093f},
        {"fine tune is no coarse tune", 23, 96, "FINE_TUNE_OSC2", 96.0f * (1.0f / 127.0f)},
        {"last switch", 21, 0x80, "LOFREQ_OSC2", 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        sysextest::Van5Record record {};
        record[static_cast<std::size_t>(c.byte)] = c.value;
        CVanthorPreset preset;
        preset.importVan5Dump(record);
        expectValue(preset, c.key, c.expected);
    }
}

TEST(CVanthorPresetVan5Test, FloatKeysUseTheExponentForm)
{
    sysextest::Van5Record record {};
    // Only the top bit of byte 0 is set, so one switch is on and its neighbour off, and both must
    // show the exponent form.
    record[0] = 0x80;
    CVanthorPreset preset;
    preset.importVan5Dump(record);
    EXPECT_EQ(onlyValue(preset, "SQUARE_OSC1"), "1.000000e+00");
    EXPECT_EQ(onlyValue(preset, "SAW_OSC1"), "0.000000e+00");
    EXPECT_EQ(valuesOf(preset, "CUTOFF_FILTER").size(), 4u);
}

TEST(CVanthorPresetVsTest, FixedEntriesComeFirst)
{
    CVanthorPreset preset;
    preset.importVsDump(VsRecordPacker().record());
    // The order differs from the Van5 import: the voice count comes before the mode, and there is
    // a fourth fixed entry.
    const char* expected[][2] = {{"NBR_VOICES", "7"}, {"SYNTH_MODE", "1"}, {"MODE_JEUX", "0"}, {"MIXER_ENV_ON", "1"}};
    // Five entries are required because the last check dereferences entry 4.
    ASSERT_GE(preset.getNumParams(), 5);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(preset.getParam(i)->getKey(), expected[i][0]);
        EXPECT_EQ(preset.getParam(i)->getValue(), expected[i][1]);
    }
    EXPECT_EQ(preset.getParam(4)->getKey(), "WIDTH_OSC_TABLE1");
}

TEST(CVanthorPresetVsTest, NamesFromCharacterCodes)
{
    struct Case
    {
        const char* label;
        std::initializer_list<int> codes;
        const char* expected;
    };
    // A name is eight codes: 0 gives A, 25 gives Z, 26 to 30 give the digits 1 to 5, and 31 is a
    // blank, written as "_". Trimming takes blanks from the end only and leaves at least one
    // character, so an all-blank name becomes "_" and not an empty text.
    const Case cases[] = {
        {"trailing blanks go", {7, 4, 11, 11, 14, 31, 31, 31}, "HELLO"},
        {"all blanks keep one", {31, 31, 31, 31, 31, 31, 31, 31}, "_"},
        {"inner blanks stay", {0, 31, 25, 31, 31, 31, 31, 31}, "A_Z"},
        {"digits", {26, 27, 28, 29, 30, 0, 1, 2}, "12345ABC"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        CVanthorPreset preset;
        preset.importVsDump(VsRecordPacker().name(c.codes).record());
        EXPECT_STREQ(preset.getProgramName(), c.expected);
    }
}

TEST(CVanthorPresetVsTest, ConvertsFieldsToValues)
{
    struct Case
    {
        const char* label;
        VsRecordPacker::Field field;
        const char* key;
        float expected;
    };
    // Each field is a bit position, a width and a raw value. Pans are signed 7-bit numbers scaled
    // as (v + 64) / 127, so 0x7F is -1 and gives 63/127. Eight-bit amounts are signed and scaled
    // as (v + 99) / 198: 200 is -56 and gives 43/198. For a positive amount bit 6 is dropped, so
    // 100 counts as 36 and gives 135/198. A field can hold more than its parameter allows, and
    // such values are clamped: -128 would give -29/198 and is held to 0.
    const Case cases[] = {
        {"wave 0", {0, 7, 0}, "WIDTH_OSC_TABLE1", 1.0f / 190.0f},
        {"wave 32 is wave 0", {0, 7, 32}, "WIDTH_OSC_TABLE1", 1.0f / 190.0f},
        {"wave 31", {7, 7, 31}, "WIDTH_OSC_TABLE2", 63.0f / 190.0f},
        {"wave 126", {21, 7, 126}, "WIDTH_OSC_TABLE4", 189.0f / 190.0f},
        {"wave 127 is held to 1", {21, 7, 127}, "WIDTH_OSC_TABLE4", 1.0f},
        {"coarse tune", {28, 5, 23}, "COARSE_TUNE_OSC_TABLE1", 95.0f / 96.0f},
        {"coarse tune 31 is held to 1", {28, 5, 31}, "COARSE_TUNE_OSC_TABLE1", 1.0f},
        {"level 127 is held to 1", {249, 7, 127}, "NIVEAU_POINT4_ENV1", 1.0f},
        {"lfo wave 7 is held to 4", {100, 3, 7}, "VS_LFO2_WAVE", 4.0f},
        {"loop mode 7 is held to 6", {367, 3, 7}, "MIXER_ENV_LOOP_MODE", 6.0f},
        {"amount -128 is held to 0", {582, 8, 128}, "MATRIX_AMOUNT5", 0.0f},
        {"fine tune", {69, 7, 99}, "FINE_TUNE_OSC_TABLE4", 1.0f},
        {"lfo wave", {100, 3, 4}, "VS_LFO2_WAVE", 4.0f},
        {"envelope level", {249, 7, 50}, "NIVEAU_POINT4_ENV1", 50.0f / 99.0f},
        {"loop repeat", {370, 3, 7}, "MIXER_ENV_LOOP_REPEAT", 7.0f},
        {"pan -64", {434, 7, 0x40}, "VS_VCA_PAN1", 0.0f},
        {"pan 63", {483, 7, 0x3F}, "VS_VCA_PAN8", 1.0f},
        {"pan -1", {441, 7, 0x7F}, "VS_VCA_PAN2", 63.0f / 127.0f},
        {"amount 2", {559, 7, 33}, "MATRIX_AMOUNT2", 33.0f / 99.0f},
        {"negative amount", {566, 8, 200}, "MATRIX_AMOUNT3", 43.0f / 198.0f},
        {"positive amount ignores bit 6", {590, 8, 100}, "MATRIX_AMOUNT6", 135.0f / 198.0f},
        {"portamento", {404, 7, 99}, "PORTAMENTO", 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        CVanthorPreset preset;
        // Setting a single field per record ties a failure to that field's position or conversion.
        preset.importVsDump(VsRecordPacker().set(c.field.bit, c.field.width, c.field.value).record());
        expectValue(preset, c.key, c.expected);
    }
}

// Whatever bits a dump carries, every value a VS program gives lies in its parameter's range:
// 0..1, or 0..n for the small integers (loop modes 0..6, repeats 0..7, LFO waves 0..4).
TEST(CVanthorPresetVsTest, EveryConvertedValueLiesInItsRange)
{
    // Upper limits for keys that may exceed 1; a key not listed here is held to 0..1.
    const std::map<std::string, float> largest = {
        {"VS_LFO1_WAVE", 4.0f},        {"VS_LFO2_WAVE", 4.0f},          {"VS_ENV1_LOOP_MODE", 6.0f},
        {"VS_ENV2_LOOP_MODE", 6.0f},   {"MIXER_ENV_LOOP_MODE", 6.0f},   {"VS_ENV1_LOOP_REPEAT", 7.0f},
        {"VS_ENV2_LOOP_REPEAT", 7.0f}, {"MIXER_ENV_LOOP_REPEAT", 7.0f}, {"SYNTH_MODE", 2.0f},
        {"MODE_JEUX", 4.0f},           {"NBR_VOICES", 9.0f},
    };
    // The fixed seed makes the same records on each run, so the record number in a failure message
    // is enough to reproduce it.
    std::mt19937 random(7);
    std::vector<SysexDumpReader::VsRecord> records;
    // All bits clear, all bits set, and the two alternating patterns; these become records 0 to 3,
    // ahead of the random ones.
    for (const std::uint8_t fill : {0x00, 0xFF, 0xAA, 0x55})
    {
        SysexDumpReader::VsRecord record;
        record.fill(fill);
        records.push_back(record);
    }
    for (int n = 0; n < 100; ++n)
    {
        SysexDumpReader::VsRecord record;
        for (std::uint8_t& byte : record)
            byte = static_cast<std::uint8_t>(random());
        records.push_back(record);
    }
    for (std::size_t n = 0; n < records.size(); ++n)
    {
        SCOPED_TRACE("record " + std::to_string(n));
        CVanthorPreset preset;
        preset.importVsDump(records[n]);
        for (int i = 0; i < preset.getNumParams(); ++i)
        {
            const std::string& key = preset.getParam(i)->getKey();
            // The key's form decides how its text is read: integer entries are not range-checked,
            // encoded ones are joined from four entries, and the rest are parsed as a number.
            const int form = PresetKeyTable::findParameterByName(key, nullptr);
            if (form == PresetKeyTable::kIntForm)
                continue;
            float value = 0.0f;
            if (form == PresetKeyTable::kEncodedForm)
            {
                PresetValueEncoder::Encoded encoded {};
                for (std::size_t k = 0; k < 4; ++k)
                    encoded[k] = std::stoi(preset.getParam(i + (int)k)->getValue());
                value = PresetValueEncoder::instance().decode(encoded);
                // Skips the other three parts; together with the loop's own step this lands on the
                // entry after the group. Without it, the next round would start decoding in the
                // middle of a value.
                i += 3;
            }
            else
            {
                value = (float)NumberText::parseDouble(preset.getParam(i)->getValue());
            }
            const auto limit = largest.find(key);
            EXPECT_GE(value, 0.0f) << key;
            EXPECT_LE(value, limit != largest.end() ? limit->second : 1.0f) << key;
        }
    }
}

TEST(CVanthorPresetVsTest, UnisonPortamentoAndChorusSwitches)
{
    CVanthorPreset off;
    off.importVsDump(VsRecordPacker().record());
    // "Off" takes two shapes: the unison and chorus switches and the detune are stored as 0,
    // whereas legato, the portamento switch and the chorus mix have no entry at all.
    expectValue(off, "UNISSON", 0.0f);
    expectValue(off, "VOICE_DETUNE", 0.0f);
    EXPECT_TRUE(valuesOf(off, "LEGATO_ON").empty());
    EXPECT_TRUE(valuesOf(off, "PORTAMENTO_ON").empty());
    expectValue(off, "ON_CHORUS", 0.0f);
    EXPECT_TRUE(valuesOf(off, "DRY_WET_CHORUS").empty());

    CVanthorPreset on;
    on.importVsDump(VsRecordPacker().set({{401, 3, 4}, {404, 7, 1}, {411, 2, 2}}).record());
    expectValue(on, "UNISSON", 1.0f);
    expectValue(on, "VOICE_DETUNE", 0.5f);
    expectValue(on, "LEGATO_ON", 1.0f);
    // This switch is stored as 0.5 when on, unlike the others here, which are stored as 1.
    expectValue(on, "PORTAMENTO_ON", 0.5f);
    expectValue(on, "ON_CHORUS", 1.0f);
    expectValue(on, "DRY_WET_CHORUS", 0.5f);
}

TEST(CVanthorPresetVsTest, MatrixLinesSpreadTheirBits)
{
    struct Case
    {
        const char* label;
        VsRecordPacker::Field field;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"line 1 all bits", {598, 10, 0x3FF}, "MATRIX_LINE_1", "19583"},
        {"line 1 bit 4 is line bit 6", {598, 10, 0x010}, "MATRIX_LINE_1", "64"},
        {"line 2 bit 7 is line bit 9", {608, 10, 0x080}, "MATRIX_LINE_2", "512"},
        {"line 3 bit 12 is line bit 14", {618, 15, 0x1000}, "MATRIX_LINE_3", "16384"},
        {"line 3 ignores bits 13 and 14", {618, 15, 0x6000}, "MATRIX_LINE_3", "0"},
        {"line 4", {633, 5, 0x1F}, "MATRIX_LINE_4", "24752"},
        {"line 5 bit 0 is line bit 6", {638, 4, 0x1}, "MATRIX_LINE_5", "64"},
        {"line 6", {642, 2, 0x3}, "MATRIX_LINE_6", "16399"},
        {"line 8", {644, 3, 0x3}, "MATRIX_LINE_8", "2560"},
        {"line 8 bit 2 adds nothing", {644, 3, 0x4}, "MATRIX_LINE_8", "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        CVanthorPreset preset;
        preset.importVsDump(VsRecordPacker().set(c.field.bit, c.field.width, c.field.value).record());
        EXPECT_EQ(onlyValue(preset, c.key), c.expected);
    }
}

TEST(CVanthorPresetVsTest, MatrixAmount8FollowsLine8)
{
    CVanthorPreset without;
    without.importVsDump(VsRecordPacker().record());
    EXPECT_TRUE(valuesOf(without, "MATRIX_AMOUNT8").empty());
    EXPECT_TRUE(valuesOf(without, "MATRIX_LINE_7").empty());

    CVanthorPreset with;
    with.importVsDump(VsRecordPacker().set(644, 3, 0x4).record());
    expectValue(with, "MATRIX_AMOUNT8", 1.0f);
}

TEST(CVanthorPresetVsTest, MixPointsTurnIntoThePluginPlane)
{
    struct Case
    {
        const char* label;
        int point;
        std::uint32_t x;
        std::uint32_t y;
        float expectedX;
        float expectedY;
    };
    // Coordinates are signed 7-bit numbers, so 0x40 is -64, 0x7F is -1 and 0x3F is 63; results are
    // steps from 0 to 127 divided by 127. The turn carries the corners of the square to the
    // middles of its edges: (63, -64) ends at the right edge and (-64, 63) at the left. Corners
    // would land outside the plane and are clamped. The middle steps 62, 63 and 64 differ from
    // corner to corner, so a small change of angle or rounding shows up here.
    const Case cases[] = {
        // just short of an eighth of a turn: 63 would mean the angle were a full quarter pi
        {"corner (-64, -64)", 0, 0x40, 0x40, 62.0f / 127.0f, 0.0f},
        {"centre (-1, -1) stays", 2, 0x7F, 0x7F, 63.0f / 127.0f, 63.0f / 127.0f},
        {"corner (63, 63) clamps", 4, 0x3F, 0x3F, 63.0f / 127.0f, 1.0f},
        {"corner (63, -64) clamps", 1, 0x3F, 0x40, 1.0f, 63.0f / 127.0f},
        {"corner (-64, 63)", 3, 0x40, 0x3F, 0.0f, 64.0f / 127.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        CVanthorPreset preset;
        // The five X fields lie together from bit 297 and the five Y fields from bit 332, seven
        // bits each; point 3 thus uses bits 318 and 353.
        preset.importVsDump(VsRecordPacker().set({{297 + 7 * c.point, 7, c.x}, {332 + 7 * c.point, 7, c.y}}).record());
        const std::string index = std::to_string(c.point);
        expectValue(preset, "MIXER_ENV_PX" + index, c.expectedX);
        expectValue(preset, "MIXER_ENV_PY" + index, c.expectedY);
    }
}

TEST(CVanthorPresetVsTest, MixPointsAreStoredXsFirstBetweenTimesAndLoop)
{
    CVanthorPreset preset;
    preset.importVsDump(VsRecordPacker().record());
    std::vector<std::string> keys;
    for (int i = 0; i < preset.getNumParams(); ++i)
        keys.push_back(preset.getParam(i)->getKey());
    // Searching for the last time entry keeps the test independent of how many entries come before
    // it.
    const auto start = std::find(keys.begin(), keys.end(), "MIXER_ENV_T4A");
    ASSERT_NE(start, keys.end());
    const std::vector<std::string> expected = {
        "MIXER_ENV_T4A", "MIXER_ENV_PX0", "MIXER_ENV_PX1", "MIXER_ENV_PX2", "MIXER_ENV_PX3", "MIXER_ENV_PX4",
        "MIXER_ENV_PY0", "MIXER_ENV_PY1", "MIXER_ENV_PY2", "MIXER_ENV_PY3", "MIXER_ENV_PY4", "MIXER_ENV_LOOP_MODE"};
    // The range copied below must not run past the end of the keys, so the remaining length is
    // checked first and a short list stops the test here.
    ASSERT_GE(keys.end() - start, static_cast<long>(expected.size()));
    EXPECT_EQ(std::vector<std::string>(start, start + static_cast<long>(expected.size())), expected);
}
