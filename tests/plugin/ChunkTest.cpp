/*
 * Drives a hosted plug-in instance through the VST dispatcher and checks how its state leaves and
 * re-enters it as one fixed-size program record. One helper fetches the record as an owned copy,
 * another sends bytes back, and the tests compare the two byte by byte or read single fields
 * through the record layout. Each test creates its ScratchFolders before its HostedInstance, so
 * the folders outlive the instance. The last test runs the same exchange over vendor-specific
 * calls, where the float argument selects the operation.
 */
#include "tests/plugin/PluginTestSupport.h"

#include "plugin/ParameterCatalogue.h"
#include "presets/ProgramRecordLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

// Index argument that opens the record exchange in a vendor-specific call; the exchange test shows
// that another code, 'abcd', is answered with 0.
constexpr int32_t kChunkExchange = vst::fourCC('V', 'e', 'l', 'X');
constexpr size_t kRecordSize = ProgramRecord::kSize;

// Copies the bytes out of the buffer the plug-in points to, so that the results of several calls
// can be kept and compared.
std::vector<unsigned char> takeChunk(HostedInstance& instance)
{
    void* data = nullptr;
    const intptr_t size = instance.host.dispatch(vst::effGetChunk, 0, 0, &data);
    EXPECT_EQ(size, (intptr_t)kRecordSize);
    EXPECT_NE(data, nullptr);
    // A fatal gtest assertion cannot be used in a function that returns a value, so after the
    // expectations have recorded a failure this check keeps the copy from running on a null
    // pointer or a negative size.
    if (data == nullptr || size <= 0)
        return {};
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}

// The size travels in the value argument and the bytes in the pointer argument. The expected
// result is 0 for ignored chunks as well as accepted ones, so callers fetch the chunk again to see
// what happened.
void giveChunk(HostedInstance& instance, void* data, intptr_t size)
{
    EXPECT_EQ(instance.host.dispatch(vst::effSetChunk, 0, size, data), 0);
}

// Bytes of the record whose content is the map id, which depends on the control-map folder.
bool isMapIdByte(size_t i)
{
    // Counts everything from the id's offset to the end of the record, which relies on no other
    // field coming after it.
    return i >= ProgramRecord::kControlMapIdOffset;
}

// The pointer is used without a check, so the index must be a parameter that has a field in the
// record.
size_t fieldOffset(int index)
{
    return ProgramRecordLayout::fieldForParameter(index)->offset;
}

// The float field of a parameter that byte i belongs to, or nullptr.
const RecordField* floatParameterFieldAt(size_t i)
{
    for (const RecordField& field : ProgramRecordLayout::fields())
    {
        // A float takes four bytes, so a field at offset 8 owns bytes 8 to 11. Fields with a
        // negative parameter number or another type are passed over, and their bytes yield
        // nullptr.
        if (field.parameter >= 0 && field.type == RecordFieldType::floatField && i >= field.offset && i < field.offset + 4u)
            return &field;
    }
    return nullptr;
}

} // namespace

TEST(PluginChunk, ChunkIsTheRecordAndSurvivesARoundTrip)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();

    const std::vector<unsigned char> first = takeChunk(instance);
    ASSERT_EQ(first.size(), kRecordSize);
    float leading = 0.0f;
    // The record is a plain byte array, so the float is copied out instead of being read through a
    // cast pointer, which could break alignment and aliasing rules.
    std::memcpy(&leading, first.data(), sizeof(float));
    EXPECT_EQ(leading, 1.0f);

    // 0.25 and 1.0 are exact in binary, so plain equality works after the round trip. 0x5A5 is
    // 1445, more than one byte can hold, so a lost high byte would show.
    plugin.setParameter(17, 0.25f);
    plugin.setParameter(156, 1.0f);
    plugin.setIntParameter(196, 0x5A5);
    const std::vector<unsigned char> changed = takeChunk(instance);
    // The instance gets its own copy of the bytes, which leaves the reference vector untouched
    // whatever happens to the buffer passed in.
    std::vector<unsigned char> copy = changed;
    giveChunk(instance, copy.data(), (intptr_t)copy.size());
    EXPECT_EQ(takeChunk(instance), changed);
    EXPECT_EQ(plugin.getParameter(17), 0.25f);
    EXPECT_EQ(plugin.getIntParameter(196), 0x5A5);
}

TEST(PluginChunk, HostGetsACopyTakenAtTheCall)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();

    void* data = nullptr;
    instance.host.dispatch(vst::effGetChunk, 0, 0, &data);
    ASSERT_NE(data, nullptr);
    // Snapshot of the buffer before any parameter moves; the buffer behind the pointer must still
    // match it afterwards.
    std::vector<unsigned char> before(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + kRecordSize);

    plugin.setParameter(30, 0.125f);
    plugin.setParameter(64, 0.875f);
    // This must run before the next chunk request, since a new request may refill the same buffer.
    EXPECT_EQ(0, std::memcmp(data, before.data(), kRecordSize));
    EXPECT_NE(takeChunk(instance), before);
}

TEST(PluginChunk, LongChunkIsCutAndShortChunkKeepsTheDefaults)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();

    // 2000 bytes: a valid record with some parameters changed, followed by bytes that must not
    // reach anything.
    std::vector<unsigned char> longChunk(2000, 0xAB);
    // Starting from the instance's own record makes the front part valid; after the patch to
    // parameter 17 the bytes from kRecordSize to 1999 still hold 0xAB. The copy needs a record no
    // longer than 2000 bytes.
    const std::vector<unsigned char> current = takeChunk(instance);
    std::memcpy(longChunk.data(), current.data(), kRecordSize);
    const float cutoff = 0.375f;
    std::memcpy(longChunk.data() + fieldOffset(17), &cutoff, sizeof(cutoff));
    giveChunk(instance, longChunk.data(), (intptr_t)longChunk.size());
    const std::vector<unsigned char> afterLong = takeChunk(instance);
    // The tail needs no check here, because takeChunk already expects the returned size to be
    // exactly one record.
    for (size_t i = 0; i < kRecordSize; ++i)
    {
        if (!isMapIdByte(i))
        {
            ASSERT_EQ(afterLong[i], longChunk[i]) << "byte " << i;
        }
    }

    // 10 bytes after the instance moved away from the defaults: only the leading bytes change.
    plugin.setParameter(17, 0.0625f);
    // Parameter 17, this parameter and the program name are all moved, so an instance that kept
    // its current values for the missing part of the chunk would fail the comparison.
    plugin.setParameter(1, 0.75f);
    char name[] = "changed name";
    plugin.setProgramName(name);
    // The expected result is built independently: a copy of the current record is reset to the
    // defaults and then overlaid with the ten bytes of the short chunk.
    ProgramRecord expected = plugin.getCurrentRecord();
    resetProgramRecord(expected);
    unsigned char shortChunk[10];
    const float leading = 2.5f;
    std::memcpy(shortChunk, &leading, sizeof(leading));
    // The float fills bytes 0 to 3 and the six letters, copied without their NUL, fill bytes 4 to
    // 9.
    std::memcpy(shortChunk + 4, "abcdef", 6);
    std::memcpy(expected.data(), shortChunk, sizeof(shortChunk));

    giveChunk(instance, shortChunk, (intptr_t)sizeof(shortChunk));
    const std::vector<unsigned char> afterShort = takeChunk(instance);
    for (size_t i = 0; i < kRecordSize; ++i)
    {
        if (!isMapIdByte(i))
        {
            ASSERT_EQ(afterShort[i], expected.data()[i]) << "byte " << i;
        }
    }
}

TEST(PluginChunk, InvalidChunkArgumentsAreIgnored)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();

    plugin.setParameter(17, 0.3f);
    const std::vector<unsigned char> before = takeChunk(instance);
    // A full-size buffer with a recognisable filler: in the calls below the negative size alone
    // makes it unacceptable, and any byte taken from it would show in the final comparison.
    std::vector<unsigned char> other(kRecordSize, 0x11);

    // Each call breaks one condition by itself: a null pointer with a positive size, then a real
    // buffer with a negative one, down to the smallest 32-bit value.
    giveChunk(instance, nullptr, 100);
    giveChunk(instance, other.data(), -1);
    giveChunk(instance, other.data(), INT32_MIN);
    EXPECT_EQ(takeChunk(instance), before);
}

TEST(PluginChunk, HostileChunksAreHandledCleanly)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();

    std::vector<unsigned char> allOnes(kRecordSize, 0xFF);
    std::vector<unsigned char> random(kRecordSize);
    // The seed is fixed and the standard defines the output of mt19937, so a failing byte index
    // can be reproduced.
    std::mt19937 generator(20261214);
    for (unsigned char& byte : random)
        byte = (unsigned char)(generator() & 0xFF);

    struct Case
    {
        const char* label;
        std::vector<unsigned char>* bytes;
    };
    const Case cases[] = {{"all bytes 0xFF", &allOnes}, {"random bytes", &random}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::vector<unsigned char> chunk = *c.bytes;
        giveChunk(instance, chunk.data(), (intptr_t)chunk.size());
        plugin.applyPendingParameters();

        // Every reader of the name and path fields stays inside them, although no NUL is there.
        char programName[64];
        // With the buffer full of 'x', the length check holds only if the call wrote a terminator
        // of its own. The refill before the second call removes the one left by the first.
        std::memset(programName, 'x', sizeof(programName));
        instance.host.dispatch(vst::effGetProgramName, 0, 0, programName);
        EXPECT_LE(std::strlen(programName), (size_t)vst::kMaxProgNameLen);
        std::memset(programName, 'x', sizeof(programName));
        EXPECT_EQ(instance.host.dispatch(vst::effGetProgramNameIndexed, 0, 0, programName), 1);
        EXPECT_LE(std::strlen(programName), (size_t)vst::kMaxProgNameLen);
        // Runs from negative indices up to 229. The text must end inside its 64 bytes, while the
        // value from getParameter is dropped because here only the call itself matters.
        for (int index = -2; index < 230; ++index)
        {
            char text[64];
            plugin.getParameterDisplayText(index, text, (int)sizeof(text));
            EXPECT_LT(std::strlen(text), sizeof(text));
            (void)plugin.getParameter(index);
        }
        const int channel = plugin.getMidiChannel();
        EXPECT_GE(channel, 0);
        EXPECT_LE(channel, 16);

        // Every parameter holds a value inside its range; the texts and the matrix lines keep
        // what the host stored.
        const std::vector<unsigned char> back = takeChunk(instance);
        // Splits the record before the map id in two: bytes of float parameters are judged by the
        // value the plug-in reports, all others must come back exactly as sent.
        for (size_t i = 0; i < ProgramRecord::kControlMapIdOffset; ++i)
        {
            if (const RecordField* field = floatParameterFieldAt(i))
            {
                const float value = plugin.getParameter(field->parameter);
                // Clamping leaves a value inside the range unchanged, so equality proves the
                // range. A NaN fails too, since it never compares equal to itself. Each field is
                // visited four times, once per byte.
                ASSERT_EQ(value, ParameterCatalogue::clampToRange(field->parameter, value)) << field->key;
            }
            else
            {
                ASSERT_EQ(back[i], chunk[i]) << "byte " << i;
            }
        }

        // Renders with the values just loaded; the test asks no more than that the block
        // completes.
        instance.host.processBlock(256);
    }
}

TEST(PluginChunk, AllNaNChunkStillRendersFiniteAudio)
{
    ScratchFolders folders;
    HostedInstance instance;

    // Four 0xFF bytes read as a float have all exponent bits set and a non-zero fraction, which is
    // a NaN in IEEE 754.
    std::vector<unsigned char> allOnes(kRecordSize, 0xFF);
    giveChunk(instance, allOnes.data(), (intptr_t)allOnes.size());
    // Note-on for key 60 at velocity 100, so that the check does not pass merely because nothing
    // was played.
    instance.host.queueMidi(0x90, 60, 100, 0);
    // Eight blocks of 512 give 4096 samples on each of the two channels.
    for (int block = 0; block < 8; ++block)
    {
        instance.host.processBlock(512);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE(std::isfinite(instance.host.getOutput(channel)[i])) << "block " << block;
    }
}

TEST(PluginExchange, RecordExchangeAndLongNames)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();

    // The float argument is the selector: 0 is answered with 9, and -1 with something other than
    // 0.
    EXPECT_EQ(instance.host.dispatch(vst::effVendorSpecific, kChunkExchange, 0, nullptr, 0.0f), 9);
    EXPECT_NE(instance.host.dispatch(vst::effVendorSpecific, kChunkExchange, 0, nullptr, -1.0f), 0);
    // 3.0e9 lies beyond the 32-bit maximum of 2147483647. Converting such a value, a NaN or an
    // infinity to a 32-bit integer is undefined in C++, so these cases must be answered with 0
    // without relying on a plain cast.
    for (float unknown : {7.0f, -2.0f, 3.0e9f, -3.0e9f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity()})
    {
        EXPECT_EQ(instance.host.dispatch(vst::effVendorSpecific, kChunkExchange, 0, nullptr, unknown), 0) << unknown;
    }
    EXPECT_EQ(instance.host.dispatch(vst::effVendorSpecific, vst::fourCC('a', 'b', 'c', 'd'), 0, nullptr, 1.0f), 0);

    // Selector 25 (25.9 truncates to it): the long name, zero-padded to exactly 32 bytes.
    unsigned char name[40];
    // The filler makes the written area visible: nine characters at 0 to 8, zeros from 9 to 31,
    // and 0xAA still at 32 to 39.
    std::memset(name, 0xAA, sizeof(name));
    EXPECT_EQ(instance.host.dispatch(vst::effVendorSpecific, kChunkExchange, 52, name, 25.9f), 1);
    EXPECT_STREQ((const char*)name, "Lfo1 Freq");
    for (size_t i = std::strlen("Lfo1 Freq"); i < 32; ++i)
        ASSERT_EQ(name[i], 0) << "byte " << i;
    for (size_t i = 32; i < sizeof(name); ++i)
        ASSERT_EQ(name[i], 0xAA) << "byte " << i;

    // Selector 1 hands out the record; giving the same bytes back with selector 2 changes nothing.
    plugin.setParameter(19, 0.625f);
    void* record = nullptr;
    EXPECT_EQ(instance.host.dispatch(vst::effVendorSpecific, kChunkExchange, 0, &record, 1.0f), (intptr_t)kRecordSize);
    ASSERT_NE(record, nullptr);
    // The returned pointer leads to plug-in memory, so the bytes are copied before they are
    // compared, patched and sent back.
    std::vector<unsigned char> bytes(static_cast<unsigned char*>(record), static_cast<unsigned char*>(record) + kRecordSize);
    EXPECT_EQ(0, std::memcmp(bytes.data(), plugin.getCurrentRecord().data(), kRecordSize));
    EXPECT_EQ(instance.host.dispatch(vst::effVendorSpecific, kChunkExchange, 0, bytes.data(), 2.0f), 0);
    EXPECT_EQ(0, std::memcmp(bytes.data(), plugin.getCurrentRecord().data(), kRecordSize));

    // Another record through selector 2 becomes the current program.
    const float resonance = 0.125f;
    std::memcpy(bytes.data() + fieldOffset(19), &resonance, sizeof(resonance));
    // A reference to the plug-in's record next to a value copied out of it: after the exchange the
    // reference must show 0.125, while the copy still holds the earlier value and proves that
    // something changed.
    const ProgramRecord& current = plugin.getCurrentRecord();
    const float stored19 = current.getFloatAt(fieldOffset(19));
    instance.host.dispatch(vst::effVendorSpecific, kChunkExchange, 0, bytes.data(), 2.0f);
    EXPECT_EQ(current.getFloatAt(fieldOffset(19)), resonance);
    EXPECT_NE(stored19, resonance);

    // A null pointer is answered with 0 for each of these selectors. For selector 2 a successful
    // exchange returns 0 as well, so that result does not tell the two apart.
    EXPECT_EQ(instance.host.dispatch(vst::effVendorSpecific, kChunkExchange, 0, nullptr, 1.0f), 0);
    EXPECT_EQ(instance.host.dispatch(vst::effVendorSpecific, kChunkExchange, 0, nullptr, 2.0f), 0);
    EXPECT_EQ(instance.host.dispatch(vst::effVendorSpecific, kChunkExchange, 52, nullptr, 25.0f), 0);
}
