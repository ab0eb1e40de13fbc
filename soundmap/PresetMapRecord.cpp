/*
 * Fills a record's fixed text fields and looks up the colour of its type. Both setters go through
 * copyCut, which keeps the fields zero-terminated.
 */
#include "soundmap/PresetMapRecord.h"

#include <algorithm>
#include <iterator>

namespace
{

struct Rgb
{
    std::uint8_t r, g, b;
};

// Other, Pad, Bass, Lead, EFX, FM, Brass, Percussive, Sequence, Strings, Guitar, Keyboard.
constexpr Rgb kPalette[PresetMapRecord::kTypeCount] = {
    {50, 50, 50},   {9, 88, 9},     {23, 23, 106},  {122, 21, 21}, {25, 126, 126}, {46, 122, 84},
    {45, 84, 122},  {144, 144, 46}, {156, 95, 34},  {120, 160, 80}, {72, 66, 132}, {143, 54, 121},
};

void copyCut(char (&field)[PresetMapRecord::kTextSize], std::string_view text)
{
    const std::size_t length = std::min(text.size(), sizeof(field) - 1);
    // Clearing the whole field first ends a shorter text properly and leaves nothing of the old
    // one; the text must therefore not point into this field.
    std::fill(std::begin(field), std::end(field), '\0');
    std::copy_n(text.begin(), length, field);
}

} // namespace

void PresetMapRecord::setName(std::string_view text)
{
    copyCut(name, text);
}

void PresetMapRecord::setBank(std::string_view text)
{
    copyCut(bank, text);
}

juce::Colour PresetMapRecord::getTypeColour(int type)
{
    const Rgb& rgb = kPalette[type >= 0 && type < kTypeCount ? type : 0];
    return juce::Colour(rgb.r, rgb.g, rgb.b);
}
