#pragma once

#include <cstdint>

enum class RecordFieldType : std::uint8_t
{
    floatField,
    intField
};

// One 4-byte field of a program record: where it lies, how it is read, the parameter index that
// addresses it (-1 for the two matrix lines without a parameter), its key in a "Parametres" file
// and the value a new program starts with.
struct RecordField
{
    std::uint16_t offset;
    RecordFieldType type;
    std::int16_t parameter;
    const char* key;
    bool hasDefault;
    // An int field keeps its (small, exact) integer default here as a float.
    float defaultValue;
};
