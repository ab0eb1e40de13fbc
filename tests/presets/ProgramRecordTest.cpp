/*
 * Pins the byte layout of a program record: its defaults, the field each parameter index writes,
 * how values are adjusted on the way in, and the keys that name fields. The tests fill a record
 * with a known byte, run one operation and inspect the raw bytes, so a stray write shows up as
 * well as a wrong value. Expected offsets come from a table kept here, independent of the layout
 * code under test.
 */
#include "presets/ProgramRecord.h"
#include "presets/ProgramRecordLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <set>
#include <string>

namespace
{

// The fill is the background that later checks measure against: a byte that still holds it was not
// visibly changed.
ProgramRecord filledRecord(unsigned char byte)
{
    ProgramRecord record;
    std::memset(record.data(), byte, ProgramRecord::kSize);
    return record;
}

// Assembles the word lowest byte first, so 00 00 80 3F reads as 0x3F800000, the bits of 1.0f. The
// top byte is widened to unsigned before its shift because 0x80 or more would reach the sign bit
// of an int.
std::uint32_t wordAt(const ProgramRecord& record, std::size_t offset)
{
    const unsigned char* p = record.data() + offset;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The first range is a 4-byte float plus 16 bytes of version text, the last is "defaut" with its
// terminator. Bytes outside these ranges must survive a reset.
bool isResetByte(std::size_t offset)
{
    return offset < 20 || (offset >= 36 && offset < 860) || (offset >= 1000 && offset < 1007);
}

// The field offset of each parameter index, written out run by run.
struct OffsetRun
{
    int firstIndex;
    int lastIndex;
    int firstOffset;
};

// Offsets do not always rise with the index: 40 is at 236 but 41 at 232. Indexes 205 and 209 to
// 215 belong to no run and have no field.
constexpr OffsetRun kOffsetRuns[] = {
    {0, 0, 36},       {1, 1, 40},       {2, 4, 56},       {5, 23, 88},      {24, 39, 168},
    {40, 40, 236},    {41, 41, 232},    {42, 50, 248},    {51, 51, 364},    {52, 52, 384},
    {53, 53, 396},    {54, 54, 408},    {55, 56, 432},    {57, 62, 516},    {63, 63, 720},
    {64, 95, 724},    {96, 98, 452},    {99, 101, 472},   {102, 102, 668},  {103, 103, 700},
    {104, 104, 708},  {105, 105, 716},  {106, 107, 852},  {108, 110, 44},   {111, 115, 68},
    {116, 119, 368},  {120, 120, 388},  {121, 121, 400},  {122, 126, 412},  {127, 129, 440},
    {130, 131, 464},  {132, 135, 484},  {136, 138, 656},  {139, 140, 672},  {141, 141, 692},
    {142, 143, 680},  {144, 144, 704},  {145, 155, 612},  {156, 156, 1052}, {157, 160, 500},
    {161, 162, 540},  {163, 164, 552},  {165, 165, 548},  {166, 167, 240},  {168, 169, 284},
    {170, 187, 292},  {188, 188, 392},  {189, 189, 404},  {190, 190, 164},  {191, 191, 688},
    {192, 192, 696},  {193, 193, 1048}, {194, 204, 560},  {206, 208, 860},  {216, 216, 712},
};

// Fields are 4 bytes wide, so index 7 in the run starting at 5 gives 88 + 4 * 2 = 96. An index
// outside the runs gives -1, which the caller takes as "no field".
int expectedOffset(int index)
{
    for (const OffsetRun& run : kOffsetRuns)
    {
        if (index >= run.firstIndex && index <= run.lastIndex)
            return run.firstOffset + 4 * (index - run.firstIndex);
    }
    return -1;
}

} // namespace

TEST(ProgramRecordTest, DefaultRecordHoldsTheDefaultBytes)
{
    ProgramRecord record = filledRecord(0);
    resetProgramRecord(record);

    const unsigned char leading[] = {0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(0, std::memcmp(record.data(), leading, 4));
    // The text has 15 characters, so comparing 16 bytes also covers its terminator.
    EXPECT_EQ(0, std::memcmp(record.data() + 4, "Vanthor-V2 V2.0", 16));
    EXPECT_EQ(0, std::memcmp(record.data() + 1000, "defaut", 7));

    struct Case
    {
        std::size_t offset;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {36, 0x3F000000},  {44, 0x00000000},  {48, 0x3F800000},  {84, 0x3F800000},
        {88, 0x3F000000},  {92, 0x00000000},  {152, 0x3F800000}, {164, 0x00000000},
        {176, 0x3F800000}, {208, 0x3F800000}, {212, 0x3E99999A}, {216, 0x3F19999A},
        {228, 0x3E4CCCCD}, {232, 0x3ECCCCCD}, {236, 0x00000000}, {260, 0x3E4CCCCD},
        {280, 0x3ECCCCCD}, {292, 0x3F000000}, {328, 0x3F000000}, {332, 0x3E4CCCCD},
        {348, 0x3E4CCCCD}, {364, 0x3F000000}, {500, 0x3F800000}, {504, 0x3F800000},
        {508, 0x00000000}, {524, 0x3F800000}, {540, 0x3F800000}, {548, 0x00000000},
        {560, 0},          {576, 64},         {604, 0},          {608, 0},
        {612, 0x00000000}, {620, 0x3F000000}, {628, 0x3F800000}, {636, 0x00000000},
        {652, 0x3F000000}, {664, 0x3F800000}, {668, 0x3F000000}, {688, 0x3F800000},
        {696, 0x3DC00000}, {704, 0x3F1745D1}, {700, 0x3F000000}, {720, 0x3F800000},
        {724, 0x3F000000}, {848, 0x3F000000}, {852, 0x3F000000}, {856, 0x3F000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("offset " + std::to_string(c.offset));
        EXPECT_EQ(c.bits, wordAt(record, c.offset));
    }
}

TEST(ProgramRecordTest, ANewRecordCarriesNoStaleMemory)
{
    // Built over memory full of other bytes, as a record on a reused stack would be: a preset
    // written from it right after a reset must not carry those bytes in its fields without a
    // default (a stale MIDI channel made instances deaf to their notes).
    alignas(ProgramRecord) unsigned char storage[sizeof(ProgramRecord)];
    std::memset(storage, 0x41, sizeof storage);
    // With no parentheses after the type, the language adds no zeroing of its own, so the zeros
    // checked next must come from the record's own initialisation.
    ProgramRecord* record = new (storage) ProgramRecord;
    for (std::size_t i = 0; i < ProgramRecord::kSize; ++i)
        ASSERT_EQ(record->data()[i], 0) << "byte " << i;
    resetProgramRecord(*record);
    // The MIDI channel field at 1048 lies beyond the reset ranges, so this zero is left from
    // construction.
    EXPECT_EQ(record->getFloatAt(ProgramRecord::kMidiChannelOffset), 0.0f);
    // Placement new has no matching delete, so the destructor is called by hand.
    record->~ProgramRecord();
}

TEST(ProgramRecordTest, ResetWritesExactlyTheDefaultRanges)
{
    // Two opposite fills are needed: a byte that ends up equal in both records must have been
    // written, even when its default is itself 0x00 or 0xFF.
    ProgramRecord fromOnes = filledRecord(0xFF);
    ProgramRecord fromZeros = filledRecord(0x00);
    resetProgramRecord(fromOnes);
    resetProgramRecord(fromZeros);

    for (std::size_t offset = 0; offset < ProgramRecord::kSize; ++offset)
    {
        SCOPED_TRACE("byte " + std::to_string(offset));
        if (isResetByte(offset))
        {
            EXPECT_EQ(fromZeros.data()[offset], fromOnes.data()[offset]);
        }
        else
        {
            EXPECT_EQ(0xFF, fromOnes.data()[offset]);
            EXPECT_EQ(0x00, fromZeros.data()[offset]);
        }
    }
    EXPECT_EQ(1.0f, fromOnes.getFloatAt(0));
}

TEST(ProgramRecordTest, EachParameterWritesOnlyItsOwnField)
{
    for (int index = 0; index < ProgramRecordLayout::kNumParameters; ++index)
    {
        SCOPED_TRACE("index " + std::to_string(index));
        const int offset = expectedOffset(index);
        const RecordField* field = ProgramRecordLayout::fieldForParameter(index);
        // This has to be an assertion that stops the test, because the field pointer is
        // dereferenced further down.
        ASSERT_EQ(offset >= 0, field != nullptr);
        EXPECT_EQ(offset >= 0, ProgramRecord::hasField(index));

        ProgramRecord record = filledRecord(0xA5);
        const ProgramRecord before = record;
        const bool stored = record.storeParameter(index, 0.25f);
        EXPECT_EQ(offset >= 0, stored);
        // An index without a field must be refused without touching the record, and reading it
        // gives 0.
        if (offset < 0)
        {
            EXPECT_EQ(0, std::memcmp(before.data(), record.data(), ProgramRecord::kSize));
            EXPECT_EQ(0.0f, record.getParameter(index));
            continue;
        }
        EXPECT_EQ(offset, field->offset);
        for (std::size_t b = 0; b < ProgramRecord::kSize; ++b)
        {
            // The cast to an unsigned type relies on the branch above having dealt with -1, which
            // would wrap to a huge offset.
            const bool inField = b >= std::size_t(offset) && b < std::size_t(offset) + 4;
            if (!inField)
            {
                ASSERT_EQ(before.data()[b], record.data()[b]) << "byte " << b;
            }
        }
        if (index >= 194 && index <= 204)
        {
            EXPECT_EQ(RecordFieldType::intField, field->type);
            EXPECT_EQ(0, record.getIntAt(offset));
            EXPECT_EQ(0, record.getMatrixLine(index - 194));
        }
        else if (index == 5 || index == 8 || index == 11 || index == 14)
        {
            // These four indexes snap to the middle of one of 95 steps: 0.25 * 95 = 23.75, whole
            // part 23, stored as 23.5 / 95.
            EXPECT_FLOAT_EQ(23.5f / 95.0f, record.getFloatAt(offset));
        }
        else
        {
            EXPECT_EQ(0.25f, record.getFloatAt(offset));
            EXPECT_EQ(0.25f, record.getParameter(index));
        }
    }
}

TEST(ProgramRecordTest, StoreRulesClampAndQuantise)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int index;
        float value;
        float stored;
    };
    // For the stepped indexes, low values and NaN land in step 0, giving 0.5 / 95, while 1 and
    // above give exactly 1. Indexes 145 to 155 are held to 0..1 with NaN becoming 0. The rows for
    // 0, 144 and 192 show values outside that range kept as they are.
    const Case cases[] = {
        {5, 0.3f, 28.5f / 95.0f},   {8, 0.31f, 29.5f / 95.0f},  {11, 0.0f, 0.5f / 95.0f},
        {14, 1.0f, 1.0f},           {5, 7.0f, 1.0f},            {8, -3.0f, 0.5f / 95.0f},
        {11, 0.9999f, 94.5f / 95.0f},
        {11, nan, 0.5f / 95.0f},    {145, 1.5f, 1.0f},          {150, -0.25f, 0.0f},
        {155, 0.4f, 0.4f},          {146, nan, 0.0f},           {144, 1.5f, 1.5f},
        {0, -2.0f, -2.0f},          {192, 12.0f, 12.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("index " + std::to_string(c.index) + " value " + std::to_string(c.value));
        ProgramRecord record = filledRecord(0);
        record.storeParameter(c.index, c.value);
        EXPECT_FLOAT_EQ(c.stored, record.getParameter(c.index));
    }

    ProgramRecord record = filledRecord(0);
    // Conversion to an integer drops the fraction towards zero, so 3.9 gives 3 and -2.5 gives -2.
    record.storeParameter(194, 3.9f);
    EXPECT_EQ(3, record.getMatrixLine(0));
    record.storeParameter(204, -2.5f);
    EXPECT_EQ(-2, record.getMatrixLine(10));
    // Casting a float too large for the integer type is undefined in C++, so the store has to
    // saturate; NaN likewise needs its own result, 0.
    record.storeParameter(195, 1e30f);
    EXPECT_EQ(std::numeric_limits<std::int32_t>::max(), record.getMatrixLine(1));
    record.storeParameter(196, nan);
    EXPECT_EQ(0, record.getMatrixLine(2));
    record.setMatrixLine(12, 77);
    EXPECT_EQ(77, record.getIntAt(608));
    record.setMatrixLine(13, 5);
    EXPECT_EQ(0, record.getMatrixLine(13));
}

TEST(ProgramRecordTest, KeysNameTheirFields)
{
    struct Case
    {
        const char* key;
        int offset;
        int parameter;
    };
    const Case cases[] = {
        {"WIDTH_OSC1", 36, 0},          {"NIVEAU_POINT4_ENV1", 236, 40},
        {"TEMPS_POINT4A_ENV1", 232, 41}, {"VS_VCA_PAN32", 848, 95},
        {"MATRIX_AMOUNT11", 652, 155},  {"MATRIX_LINE_11", 600, 204},
        {"MATRIX_LINE_12", 604, -1},    {"MATRIX_LINE_13", 608, -1},
        {"SYNTH_MODE", 1052, 156},      {"MIDI_CHANNEL", 1048, 193},
        {"FICHIER_MENU", 860, 206},     {"INSTRUMENT_MENU", 868, 208},
        {"FOOT_WHEEL_CONTROL", 712, 216}, {"VS_FILTER_TYPE", 164, 190},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        const RecordField* field = ProgramRecordLayout::findKey(c.key);
        ASSERT_NE(nullptr, field);
        EXPECT_EQ(c.offset, field->offset);
        EXPECT_EQ(c.parameter, field->parameter);
    }
    // Lookup is case-sensitive and needs the whole key; a prefix finds nothing.
    EXPECT_EQ(nullptr, ProgramRecordLayout::findKey("width_osc1"));
    EXPECT_EQ(nullptr, ProgramRecordLayout::findKey("WIDTH_OSC"));
    EXPECT_EQ(nullptr, ProgramRecordLayout::findKey(""));

    std::set<std::string> keys;
    std::set<int> offsets;
    for (const RecordField& field : ProgramRecordLayout::fields())
    {
        keys.insert(field.key);
        offsets.insert(field.offset);
    }
    EXPECT_EQ(211u, keys.size());
    EXPECT_EQ(211u, offsets.size());
}
