#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string_view>

// One preset on the sound map: its id, its instrument type, its position on the 1024 x 1024
// plane, two flag bytes and its name and bank, each at most 23 characters and zero-terminated.
struct PresetMapRecord
{
    static constexpr int kTextSize = 24;
    static constexpr int kTypeCount = 12;

    std::int32_t id = 0;
    std::int32_t type = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::uint8_t flagA = 0;
    std::uint8_t flagB = 0;
    char name[kTextSize] {};
    char bank[kTextSize] {};

    // Store a text cut to its first 23 characters.
    void setName(std::string_view text);
    void setBank(std::string_view text);

    // The colour of an instrument type on the map; a type outside 0..11 takes the colour of
    // type 0 ("Other").
    static juce::Colour getTypeColour(int type);
};
