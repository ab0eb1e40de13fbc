/*
 * Checks that a float turned into encoded integers comes back with the same 32 bits. One test pins
 * a table of exact encodings in both directions, the other sweeps byte values through every
 * position and checks only the round trip. Both compare bit patterns instead of floats, because a
 * NaN never equals itself and 0.0f equals -0.0f.
 */
#include "presets/PresetValueEncoder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace
{

// Files written with one set of constants read back only with the same set: these integers are
// what every preset file on disk carries.
TEST(PresetValueEncoderTest, EncodingIsFrozen)
{
    struct Case
    {
        std::uint32_t bits;
        PresetValueEncoder::Encoded encoded;
    };
    // Rows that differ in one byte show which number it drives: 0x00000000 and 0x3F000000 differ
    // only in the top byte, and only the fourth number moves, 85 to 400.
    const Case cases[] = {
        {0x00000000u, {91, 123, 319, 85}},
        {0x3F000000u, {91, 123, 319, 400}},
        {0x3F800000u, {91, 123, 1727, 400}},
        {0x80000000u, {91, 123, 319, 725}},
        {0x7FC12345u, {574, 228, 2442, 720}},
        {0xFFFFFFFFu, {1876, 888, 3124, 1360}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        const float value = std::bit_cast<float>(c.bits);
        EXPECT_EQ(c.encoded, PresetValueEncoder::instance().encode(value));
        EXPECT_EQ(c.bits, std::bit_cast<std::uint32_t>(PresetValueEncoder::instance().decode(c.encoded)));
    }
}

TEST(PresetValueEncoderTest, EveryBytePatternComesBack)
{
    const PresetValueEncoder& encoder = PresetValueEncoder::instance();
    for (std::uint32_t byte = 0; byte < 256; ++byte)
    {
        for (int position = 0; position < 4; ++position)
        {
            // The neighbouring byte, wrapping from position 3 to 0, holds 0x5A: byte 0x80 at
            // position 3 gives 0x8000005A.
            const std::uint32_t bits = (byte << (8 * position)) | (0x5Au << (8 * ((position + 1) % 4)));
            const float value = std::bit_cast<float>(bits);
            ASSERT_EQ(bits, std::bit_cast<std::uint32_t>(encoder.decode(encoder.encode(value)))) << bits;
        }
    }
}

} // namespace
