#include "presets/PresetValueEncoder.h"

#include <bit>

namespace
{

// Byte k of the pattern travels as (byte + kOffset[k]) x kMultiplier[k]. A file can only be read
// back with the constants that wrote it, so these never change.
constexpr std::array<std::int32_t, 4> kMultiplier = {7, 3, 11, 5};
constexpr std::array<std::int32_t, 4> kOffset = {13, 41, 29, 17};

} // namespace

const PresetValueEncoder& PresetValueEncoder::instance()
{
    static const PresetValueEncoder encoder;
    return encoder;
}

PresetValueEncoder::Encoded PresetValueEncoder::encode(float value) const
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    Encoded encoded {};
    for (int k = 0; k < 4; ++k)
    {
        const auto byte = static_cast<std::int32_t>((bits >> (8 * k)) & 0xFFu);
        encoded[k] = (byte + kOffset[k]) * kMultiplier[k];
    }
    return encoded;
}

float PresetValueEncoder::decode(const Encoded& encoded) const
{
    // Unsigned arithmetic: integers that no encoder wrote still give some pattern, never an
    // overflow.
    std::uint32_t bits = 0;
    for (int k = 0; k < 4; ++k)
    {
        const std::uint32_t byte = static_cast<std::uint32_t>(encoded[k] / kMultiplier[k])
                                   - static_cast<std::uint32_t>(kOffset[k]);
        bits |= byte << (8 * k);
    }
    return std::bit_cast<float>(bits);
}
