#pragma once

#include <array>
#include <cstdint>

// Carries a float through a "Parametres" file bit for bit: each byte of its IEEE-754 pattern is
// offset and scaled into an integer of its own, so the value comes back exactly, NaN payloads,
// negative zero and subnormals included. One stateless object serves the whole process.
class PresetValueEncoder
{
public:
    using Encoded = std::array<std::int32_t, 4>;

    static const PresetValueEncoder& instance();

    // The four integers E0..E3, E0 from the least significant byte.
    Encoded encode(float value) const;
    float decode(const Encoded& encoded) const;

private:
    PresetValueEncoder() = default;
};
