#pragma once

#include "presets/ProgramRecord.h"

#include <bitset>
#include <cstddef>
#include <string_view>

// What a "Parametres" file sets in a program record: the fields it names with the values it
// gives them. A file read once into an image and laid over a record later gives the record that
// reading the file into it would have given, so a preset can be read ahead of the moment it is
// loaded. Laying it over a record allocates nothing.
class PresetFileImage
{
public:
    // Stores a value under a key as reading a file does; a text that is no key of a float or
    // encoded field (or of a matrix line) changes nothing.
    void setValueByName(std::string_view key, float value);
    void setMatrixLineByName(std::string_view key, int value);

    // Writes every field the file set into the record.
    void applyTo(ProgramRecord& record) const;

private:
    void markWritten(int offset);

    static constexpr std::size_t kWords = ProgramRecord::kSize / 4;

    ProgramRecord values;
    std::bitset<kWords> written;
};
