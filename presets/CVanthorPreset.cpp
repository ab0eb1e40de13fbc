/*
 * Translates two kinds of hardware program record into the plug-in's parameters, each a key with a
 * text value. The Van5 import walks whole bytes, splitting each into a switch and a 7-bit value;
 * the VS import reads bit fields described by tables. Both reduce a field to a number, mostly a
 * fraction of its range, and storeForm then writes it in the text form that PresetKeyTable gives
 * for the key. createTreePreset finally copies the collected parameters into a plain node for the
 * tree.
 */
#include "presets/CVanthorPreset.h"

#include "presets/NumberText.h"
#include "presets/PresetKeyTable.h"
#include "presets/PresetValueEncoder.h"
#include "presets/ProgramRecordLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

using Record = SysexDumpReader::VsRecord;

// Keys of the 24 Van5 record bytes: first what bit 7 of each byte switches, then what its 7-bit
// value sets; null where a byte has none.
constexpr std::array<const char*, 48> kVan5Keys = {
    "SQUARE_OSC1",       "SAW_OSC1",          "SYNCHRO_OSC1",     "SAW_OSC2",
    "TRIANGLE_OSC2",     "SQUARE_OSC2",       "KEYB_OSC2",        "UNISSON",
    "POLY_FREQ_A",       "POLY_PW_A",         "POLY_FILTRE",      "SAW_LFO",
    "TRIANGLE_LFO",      "SQUARE_LFO",        "KEYB_FILTER",      "RELEASE_ON",
    "WHEEL_FREQ_A",      "WHEEL_FREQ_B",      "WHEEL_PW_A",       "WHEEL_PW_B",
    "WHEEL_FILTRE",      "LOFREQ_OSC2",       nullptr,            nullptr,
    "ATTACK_ENV_FILTER", "DECAY_ENV_FILTER",  "SUSTAIN_ENV_FILTER", "RELEASE_ENV_FILTER",
    "ATTACK_ENV_VCA",    "DECAY_ENV_VCA",     "SUSTAIN_ENV_VCA",  "RELEASE_ENV_VCA",
    "CUTOFF_FILTER",     "AMOUNT_ENVELOPPE_FILTER", "MIXER_OSCB", "WIDTH_OSC2",
    "MIXER_OSCA",        "WIDTH_OSC1",        "MIXER_NOISE",      "RESONANCE_FILTER",
    "PORTAMENTO",        "SPEED_LFO",         "WHEEL_LFO_NOISE",  "POLY_OSC_B",
    "POLY_ENV_FILTER",   "COARSE_TUNE_OSC1",  "COARSE_TUNE_OSC2", "FINE_TUNE_OSC2",
};

// Van5 coarse tune: the normalised tune of each pair of hardware steps 0..95; steps from 96 on
// are the top of the range.
constexpr std::array<float, 48> kVan5CoarseTune = {
    0.0f,       0.0254381f, 0.0531301f, 0.0749296f, 0.0953159f, 0.109093f, 0.12566f,  0.148192f,
    0.170202f,  0.1872f,    0.208393f,  0.241436f,  0.247775f,  0.276435f, 0.306861f, 0.329475f,
    0.339673f,  0.355278f,  0.370856f,  0.397612f,  0.422932f,  0.434718f, 0.464495f, 0.481406f,
    0.500776f,  0.532047f,  0.547446f,  0.558122f,  0.58621f,   0.61323f,  0.622837f, 0.649113f,
    0.669628f,  0.690603f,  0.71046f,   0.740738f,  0.763115f,  0.782257f, 0.802695f, 0.834246f,
    0.834983f,  0.860367f,  0.892197f,  0.917603f,  0.930686f,  0.956455f, 0.961232f, 0.987838f,
};

// Two neighbouring steps share an entry: 10 and 11 both read index 5, 0.109093. The bound matters
// because a 7-bit step reaches 127, whose half, 63, lies past the 48 entries.
float van5CoarseTune(int v)
{
    return v < 2 * static_cast<int>(kVan5CoarseTune.size()) ? kVan5CoarseTune[static_cast<std::size_t>(v / 2)] : 1.0f;
}

// How a VS field becomes a stored value: numerator over divisor.
enum class Conversion
{
    plain,    // v / 1
    // 99 gives 1; the 7 bits can also hold 100..127, which the clamp in storeValueByKey brings
    // down to 1.
    percent,  // v / 99
    // Wave 0 gives 1/190 and wave 31 gives 63/190; wave 32 is back at 1/190. The highest value,
    // 127, gives 191/190 and is clamped to 1.
    wave,     // (2v + 1) / 190 for the first 32 waves, (2v - 63) / 190 for the rest
    // 0 gives 49/96, just above the middle, and 23 gives 95/96. From 24 on the fraction passes 1
    // and is clamped.
    coarse,   // (2v + 49) / 96
};

// A VS field and its conversion. A dump may carry any bits in a field, so the converted value is
// held to the range of the parameter: 0..1, or 0..largest for the small integers that a plain
// field carries.
struct VsField
{
    // Position of the field's first bit, counted from the start of the record.
    int bit;
    int width;
    const char* key;
    Conversion conversion;
    // Upper end of the clamp after the division. With 4, a 3-bit field holding 5, 6 or 7 is stored
    // as 4.
    int largest = 1;
};

// The VS fields from the waves to the vector-mix times, in record order.
constexpr VsField kVsSoundFields[] = {
    {0, 7, "WIDTH_OSC_TABLE1", Conversion::wave},
    {7, 7, "WIDTH_OSC_TABLE2", Conversion::wave},
    {14, 7, "WIDTH_OSC_TABLE3", Conversion::wave},
    {21, 7, "WIDTH_OSC_TABLE4", Conversion::wave},
    {28, 5, "COARSE_TUNE_OSC_TABLE1", Conversion::coarse},
    {33, 5, "COARSE_TUNE_OSC_TABLE2", Conversion::coarse},
    {38, 5, "COARSE_TUNE_OSC_TABLE3", Conversion::coarse},
    {43, 5, "COARSE_TUNE_OSC_TABLE4", Conversion::coarse},
    {48, 7, "FINE_TUNE_OSC_TABLE1", Conversion::percent},
    {55, 7, "FINE_TUNE_OSC_TABLE2", Conversion::percent},
    {62, 7, "FINE_TUNE_OSC_TABLE3", Conversion::percent},
    {69, 7, "FINE_TUNE_OSC_TABLE4", Conversion::percent},
    {76, 7, "VS_FILTER_CUT", Conversion::percent},
    {83, 7, "VS_FILTER_REZ", Conversion::percent},
    {90, 7, "VS_FILTER_AMOUNT", Conversion::percent},
    {97, 3, "VS_LFO1_WAVE", Conversion::plain, 4},
    {100, 3, "VS_LFO2_WAVE", Conversion::plain, 4},
    {103, 7, "VS_LFO1_RATE", Conversion::percent},
    {110, 7, "VS_LFO2_RATE", Conversion::percent},
    {117, 7, "TEMPS_POINT1_ENV2", Conversion::percent},
    {124, 7, "TEMPS_POINT2_ENV2", Conversion::percent},
    {131, 7, "TEMPS_POINT3_ENV2", Conversion::percent},
    {138, 7, "TEMPS_POINT4_ENV2", Conversion::percent},
    {145, 7, "TEMPS_POINT4A_ENV2", Conversion::percent},
    {152, 7, "NIVEAU_POINT0_ENV2", Conversion::percent},
    {159, 7, "NIVEAU_POINT1_ENV2", Conversion::percent},
    {166, 7, "NIVEAU_POINT2_ENV2", Conversion::percent},
    {173, 7, "NIVEAU_POINT3_ENV2", Conversion::percent},
    {180, 3, "VS_ENV2_LOOP_MODE", Conversion::plain, 6},
    {183, 3, "VS_ENV2_LOOP_REPEAT", Conversion::plain, 7},
    {186, 7, "TEMPS_POINT1_ENV1", Conversion::percent},
    {193, 7, "TEMPS_POINT2_ENV1", Conversion::percent},
    {200, 7, "TEMPS_POINT3_ENV1", Conversion::percent},
    {207, 7, "TEMPS_POINT4_ENV1", Conversion::percent},
    {214, 7, "TEMPS_POINT4A_ENV1", Conversion::percent},
    {221, 7, "NIVEAU_POINT0_ENV1", Conversion::percent},
    {228, 7, "NIVEAU_POINT1_ENV1", Conversion::percent},
    {235, 7, "NIVEAU_POINT2_ENV1", Conversion::percent},
    {242, 7, "NIVEAU_POINT3_ENV1", Conversion::percent},
    {249, 7, "NIVEAU_POINT4_ENV1", Conversion::percent},
    {256, 3, "VS_ENV1_LOOP_MODE", Conversion::plain, 6},
    {259, 3, "VS_ENV1_LOOP_REPEAT", Conversion::plain, 7},
    {262, 7, "MIXER_ENV_T1", Conversion::percent},
    {269, 7, "MIXER_ENV_T2", Conversion::percent},
    {276, 7, "MIXER_ENV_T3", Conversion::percent},
    {283, 7, "MIXER_ENV_T4", Conversion::percent},
    {290, 7, "MIXER_ENV_T4A", Conversion::percent},
};

// Kept apart from the sound fields because the mix points lie between the two groups in the record
// and are stored between them.
constexpr VsField kVsLoopFields[] = {
    {367, 3, "MIXER_ENV_LOOP_MODE", Conversion::plain, 6},
    {370, 3, "MIXER_ENV_LOOP_REPEAT", Conversion::plain, 7},
};

constexpr int kMixPoints = 5;
// Five 7-bit x coordinates fill bits 297..331 and five y coordinates bits 332..366, so the loop
// fields follow at 367. A change to the count or the width moves these borders.
constexpr int kMixXBit = 297;
constexpr int kMixYBit = 332;
constexpr int kMixCoordinateBits = 7;
constexpr int kMixMaximum = 127;

constexpr int kUnisonBit = 401;
constexpr int kPortamentoBit = 404;
constexpr int kChorusBit = 411;
constexpr VsField kVsOutputFields[] = {
    {413, 7, "RATE_CHORUS", Conversion::percent},
    {420, 7, "DEPTH_CHORUS", Conversion::percent},
    {427, 7, "VS_VCA_VOL", Conversion::percent},
};
// Eight 7-bit pans fill bits 434..489, right up to the name at 490.
constexpr int kPanBit = 434;
constexpr int kPanCount = 8;
constexpr int kNameBit = 490;
constexpr int kNameCodeBits = 5;

constexpr VsField kVsMatrixAmountFields[] = {
    {552, 7, "MATRIX_AMOUNT1", Conversion::percent},
    {559, 7, "MATRIX_AMOUNT2", Conversion::percent},
};
// Four 8-bit amounts fill bits 566..597, right up to the first matrix line at 598.
constexpr int kSignedAmountBit = 566;
constexpr int kSignedAmountCount = 4;
constexpr int kSignedAmountBits = 8;
// Added to a signed amount before dividing by twice as much, so an amount of 0 is stored as
// 99/198, the middle of the range.
constexpr int kAmountCentre = 99;

// Matrix lines whose field bits are spread over the plug-in's line bits: field bit i sets line
// bit R[i].
struct MatrixRemap
{
    int bit;
    int width;
    const char* key;
    std::array<int, 13> lineBits;
    // How many entries of lineBits count. The rest of the array is zero, so a loop running past
    // this count could wrongly set line bit 0. Field bits above it are read but not placed, as
    // with the top two of MATRIX_LINE_3.
    int usedBits;
};

// Example: a MATRIX_LINE_4 field of 9 has bits 0 and 3 set, which go to line bits 7 and 13, giving
// 128 + 8192 = 8320.
constexpr MatrixRemap kMatrixRemaps[] = {
    {598, 10, "MATRIX_LINE_1", {0, 1, 2, 3, 6, 4, 5, 11, 10, 14}, 10},
    {608, 10, "MATRIX_LINE_2", {0, 1, 2, 3, 6, 4, 5, 9, 8, 14}, 10},
    {618, 15, "MATRIX_LINE_3", {0, 1, 2, 3, 6, 4, 5, 9, 8, 11, 10, 12, 14}, 13},
    {633, 5, "MATRIX_LINE_4", {7, 4, 5, 13, 14}, 5},
    {638, 4, "MATRIX_LINE_5", {6, 4, 5, 14}, 4},
};
constexpr int kMatrixLine6Bit = 642;
constexpr int kMatrixLine8Bit = 644;

// The widest field read in this code has 15 bits, so the int holds it without loss.
int readField(const Record& record, int bit, int width)
{
    return static_cast<int>(SysexDumpReader::readField(record, bit, width));
}

// A 7-bit two's complement field, -64..63.
int readSigned7(const Record& record, int bit)
{
    // 63 stays 63, 64 becomes -64 and 127 becomes -1. The callers add 64, which turns the range
    // into 0..127.
    const int v = readField(record, bit, 7);
    return v >= 64 ? v - 128 : v;
}

} // namespace

// storeMixPoints runs every point through this transform, so it is set up before any import can
// start.
CVanthorPreset::CVanthorPreset()
{
    transform_.setRotation(kMixRotation, kMixCentre, kMixCentre, std::sqrt(2.0f));
}

void CVanthorPreset::storeText(const char* key, const char* value)
{
    addParam(new PresetParam(key, value));
}

// The key alone does not fix how many parameters come out: the encoded form stores one for each
// part, in order and under the same key, so merging equal keys would lose parts. An unlisted form
// stores nothing; storeDumpValue relies on this, as it passes on a key lookup's answer unchecked.
void CVanthorPreset::storeForm(int form, const std::string& key, float x)
{
    switch (form)
    {
    case PresetKeyTable::kFloatForm:
        storeText(key.c_str(), NumberText::formatExponent(x).c_str());
        break;
    case PresetKeyTable::kIntForm:
        // The cast cuts toward zero, so a fraction below 1 would become 0. Values for this form
        // must arrive as whole numbers, as the matrix lines do with their divisor of 1.
        storeText(key.c_str(), std::to_string(static_cast<int>(x)).c_str());
        break;
    case PresetKeyTable::kEncodedForm:
        for (const std::int32_t part : PresetValueEncoder::instance().encode(x))
            storeText(key.c_str(), std::to_string(part).c_str());
        break;
    default:
        break;
    }
}

// Expects v in 0..127, so 127 becomes 1 and 64 about 0.504. The two coarse tunes go through their
// table instead, because their steps are not evenly spaced.
void CVanthorPreset::storeDumpValue(int form, const char* key, int v)
{
    if (key == nullptr)
        return;
    const bool coarseTune = std::strcmp(key, "COARSE_TUNE_OSC1") == 0 || std::strcmp(key, "COARSE_TUNE_OSC2") == 0;
    const float x = coarseTune ? van5CoarseTune(v) : static_cast<float>(v) * (1.0f / 127.0f);
    storeForm(form, key, x);
}

// Finds the key by parameter number and, unlike storeValueByKey, does not clamp: the caller must
// keep value over divisor within the parameter's range. A number without a record field, or a zero
// divisor, stores nothing.
void CVanthorPreset::storeValue(int parameter, int value, int divisor)
{
    const RecordField* field = ProgramRecordLayout::fieldForParameter(parameter);
    if (field == nullptr || divisor == 0)
        return;
    storeForm(PresetKeyTable::formOfParameter(parameter), field->key,
              static_cast<float>(value) / static_cast<float>(divisor));
}

// An unknown key or a zero divisor stores nothing and reports nothing, so a misspelt key in a
// table shows only as a missing parameter.
void CVanthorPreset::storeValueByKey(const char* key, int value, int divisor, int largest)
{
    int parameter = -1;
    const int form = PresetKeyTable::findParameterByName(key, &parameter);
    if (form == PresetKeyTable::kNotAKey || divisor == 0)
        return;
    // Matrix masks pass through this float as well. Their highest bit is 14, so they stay below
    // 32768, and a float holds such whole numbers exactly.
    const float x = static_cast<float>(value) / static_cast<float>(divisor);
    // matrix lines are bit masks, taken as they are
    storeForm(form, key, form == PresetKeyTable::kIntForm ? x : std::clamp(x, 0.0f, static_cast<float>(largest)));
}

// These records carry no voice count or mode, so fixed values are stored first. Then each byte
// feeds up to two parameters: for byte 0 holding 0xC0, bit 7 stores SQUARE_OSC1 as 1, and the
// remaining 64 stores ATTACK_ENV_FILTER as about 0.504.
void CVanthorPreset::importVan5Dump(const SysexDumpReader::Van5Record& record)
{
    storeText("SYNTH_MODE", "0");
    storeText("NBR_VOICES", "4");
    storeText("MODE_JEUX", "0");
    for (int k = 0; k < SysexDumpReader::kVan5RecordSize; ++k)
    {
        const int byte = record[static_cast<std::size_t>(k)];
        const char* switchKey = kVan5Keys[static_cast<std::size_t>(k)];
        // The value keys form the second half of the table, one record length after the switch
        // keys.
        const char* valueKey = kVan5Keys[static_cast<std::size_t>(k + SysexDumpReader::kVan5RecordSize)];
        if (switchKey != nullptr)
        {
            const int form = PresetKeyTable::findParameterByName(switchKey, nullptr);
            storeDumpValue(form, switchKey, (byte & 0x80) != 0 ? 127 : 0);
        }
        if (valueKey != nullptr)
            storeDumpValue(PresetKeyTable::findParameterByName(valueKey, nullptr), valueKey, byte & 0x7F);
    }
}

void CVanthorPreset::importVsDump(const SysexDumpReader::VsRecord& record)
{
    storeText("NBR_VOICES", "7");
    storeText("SYNTH_MODE", "1");
    storeText("MODE_JEUX", "0");
    storeText("MIXER_ENV_ON", "1");

    // Takes the table as a generic argument because the field arrays differ in length. Each case
    // only picks numerator and divisor; the clamping is left to storeValueByKey.
    const auto storeFields = [&](const auto& fields) {
        for (const VsField& field : fields)
        {
            const int v = readField(record, field.bit, field.width);
            switch (field.conversion)
            {
            case Conversion::plain:
                storeValueByKey(field.key, v, 1, field.largest);
                break;
            case Conversion::percent:
                storeValueByKey(field.key, v, 99);
                break;
            case Conversion::wave:
                // wave numbers from 32 on start over at the first wave
                storeValueByKey(field.key, v < 32 ? 2 * v + 1 : 2 * v - 63, 190);
                break;
            case Conversion::coarse:
                storeValueByKey(field.key, 2 * v + 49, 96);
                break;
            }
        }
    };

    storeFields(kVsSoundFields);
    storeMixPoints(record);
    storeFields(kVsLoopFields);

    // 0 means off. 1..7 switch unison on and spread the detune over 0..1: 1 gives 0/6, 4 gives 3/6
    // and 7 gives 6/6. LEGATO_ON is stored only in the second case; otherwise the key stays
    // absent.
    const int unison = readField(record, kUnisonBit, 3);
    if (unison == 0)
    {
        storeValueByKey("UNISSON", 0, 1);
        storeValueByKey("VOICE_DETUNE", 0, 1);
    }
    else
    {
        storeValueByKey("UNISSON", 1, 1);
        storeValueByKey("VOICE_DETUNE", unison - 1, 6);
        storeValueByKey("LEGATO_ON", 1, 1);
    }

    const int portamento = readField(record, kPortamentoBit, 7);
    storeValueByKey("PORTAMENTO", portamento, 99);
    // At time 0 the switch is not stored at all, rather than stored as 0.
    if (portamento > 0)
        storeValueByKey("PORTAMENTO_ON", 1, 2);

    // Either of the two bits is enough to switch the chorus on, and the mix is then fixed at one
    // half. When it is off, DRY_WET_CHORUS is left out.
    if (readField(record, kChorusBit, 2) != 0)
    {
        storeValueByKey("ON_CHORUS", 1, 1);
        storeValueByKey("DRY_WET_CHORUS", 1, 2);
    }
    else
    {
        storeValueByKey("ON_CHORUS", 0, 1);
    }

    storeFields(kVsOutputFields);
    for (int pan = 0; pan < kPanCount; ++pan)
    {
        const std::string key = "VS_VCA_PAN" + std::to_string(pan + 1);
        // Shifts the signed pan to 0..127: -64 gives 0, 0 gives 64/127 and 63 gives 1.
        storeValueByKey(key.c_str(), readSigned7(record, kPanBit + 7 * pan) + 64, 127);
    }

    // CVanthorBank builds the preset's name from this, so it has to be filled before the import
    // returns.
    readProgramName(record);
    storeMatrix(record);
}

// A point's x and y must be transformed together, yet all PX keys are stored before the PY keys.
// The two arrays hold the results between those passes.
void CVanthorPreset::storeMixPoints(const SysexDumpReader::VsRecord& record)
{
    std::array<int, kMixPoints> x {};
    std::array<int, kMixPoints> y {};
    for (int k = 0; k < kMixPoints; ++k)
    {
        const float px = static_cast<float>(readSigned7(record, kMixXBit + kMixCoordinateBits * k) + 64);
        const float py = static_cast<float>(readSigned7(record, kMixYBit + kMixCoordinateBits * k) + 64);
        float outX = 0.0f;
        float outY = 0.0f;
        transform_.apply(px, py, outX, outY);
        // Turning and scaling can carry a point outside the square, so each coordinate is cut to a
        // whole number and held to 0..127 before it is divided by 127.
        x[static_cast<std::size_t>(k)] = std::clamp(static_cast<int>(outX), 0, kMixMaximum);
        y[static_cast<std::size_t>(k)] = std::clamp(static_cast<int>(outY), 0, kMixMaximum);
    }
    for (int k = 0; k < kMixPoints; ++k)
        storeValueByKey(("MIXER_ENV_PX" + std::to_string(k)).c_str(), x[static_cast<std::size_t>(k)], kMixMaximum);
    for (int k = 0; k < kMixPoints; ++k)
        storeValueByKey(("MIXER_ENV_PY" + std::to_string(k)).c_str(), y[static_cast<std::size_t>(k)], kMixMaximum);
}

void CVanthorPreset::readProgramName(const SysexDumpReader::VsRecord& record)
{
    for (int i = 0; i < kProgramNameLength; ++i)
    {
        // Codes 0..25 are the letters A..Z, 26..30 the digits 1..5, and 31 keeps the underscore;
        // 28, for instance, gives '3'.
        const int code = readField(record, kNameBit + kNameCodeBits * i, kNameCodeBits);
        char character = '_';
        if (code < 26)
            character = static_cast<char>('A' + code);
        else if (code < 31)
            character = static_cast<char>('1' + code - 26);
        programName_[static_cast<std::size_t>(i)] = character;
    }
    // The terminator sits one past the last character, so the array needs kProgramNameLength + 1
    // places. The trimming below stops at the first other character from the end: "A_B__" becomes
    // "A_B", and a name of underscores alone becomes "_".
    programName_[kProgramNameLength] = '\0';
    // trailing blanks of the hardware's name go, but a name keeps at least one character
    for (int i = kProgramNameLength - 1; i > 0 && programName_[static_cast<std::size_t>(i)] == '_'; --i)
        programName_[static_cast<std::size_t>(i)] = '\0';
}

void CVanthorPreset::storeMatrix(const SysexDumpReader::VsRecord& record)
{
    for (const VsField& field : kVsMatrixAmountFields)
        storeValueByKey(field.key, readField(record, field.bit, field.width), 99);
    for (int i = 0; i < kSignedAmountCount; ++i)
    {
        // Worked through: 227 has the top bit set and gives 99 - 128 = -29, stored as 70/198; 29
        // is stored as 128/198. The lowest value, 128, gives -128, whose negative fraction is
        // clamped to 0.
        const int v = readField(record, kSignedAmountBit + kSignedAmountBits * i, kSignedAmountBits);
        // negative amounts carry a sign bit; positive ones leave bit 6 unused
        const int s = v >= 128 ? v % 128 - 128 : v % 64;
        // Numbering starts at 3 because the two unsigned amounts above are 1 and 2.
        const std::string key = "MATRIX_AMOUNT" + std::to_string(3 + i);
        storeValueByKey(key.c_str(), s + kAmountCentre, 2 * kAmountCentre);
    }

    for (const MatrixRemap& remap : kMatrixRemaps)
    {
        const int v = readField(record, remap.bit, remap.width);
        int line = 0;
        // Builds the mask bit by bit. The divisor of 1 below keeps it whole, and the integer form
        // spares it the clamp that would crush it to 1.
        for (int i = 0; i < remap.usedBits; ++i)
            if ((v >> i) & 1)
                line |= 1 << remap.lineBits[static_cast<std::size_t>(i)];
        storeValueByKey(remap.key, line, 1);
    }

    // One field bit sets the four lowest line bits together (15), the other sets line bit 14
    // (16384); with both set the mask is 16399.
    const int line6 = readField(record, kMatrixLine6Bit, 2);
    storeValueByKey("MATRIX_LINE_6", ((line6 & 1) != 0 ? 15 : 0) + ((line6 & 2) != 0 ? 16384 : 0), 1);

    // Field bit 0 sets line bit 9 and field bit 1 sets line bit 11, so 3 gives 512 + 2048 = 2560.
    const int line8 = readField(record, kMatrixLine8Bit, 3);
    storeValueByKey("MATRIX_LINE_8", ((line8 & 1) != 0 ? 512 : 0) + ((line8 & 2) != 0 ? 2048 : 0), 1);
    if (line8 != 0)
        storeValueByKey("MATRIX_AMOUNT8", 1, 1);
}

// The caller owns the result and must have set the name beforehand. Parameters are copied one by
// one, since each node owns its own, so the copy outlives this object. It starts with a fresh
// entry id and mark and with folder number -1, until a sub-bank numbers it.
CPreset* CVanthorPreset::createTreePreset() const
{
    auto* preset = new CPreset();
    preset->setName(getName());
    for (int i = 0; i < getNumParams(); ++i)
    {
        const PresetParam* param = getParam(i);
        preset->addParam(new PresetParam(param->getKey().c_str(), param->getValue().c_str()));
    }
    return preset;
}
