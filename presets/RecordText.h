#pragma once

#include "presets/ProgramRecord.h"

#include <cstddef>
#include <cstring>

// Text fields of a program record. A record may come from a host chunk, so a field is never
// trusted to hold its terminator: reads stop at the field's end, writes keep one byte for it.

inline void writeRecordText(ProgramRecord& record, std::size_t offset, std::size_t fieldSize, const char* text)
{
    unsigned char* field = record.data() + offset;
    const std::size_t length = strnlen(text, fieldSize - 1);
    std::memcpy(field, text, length);
    field[length] = 0;
}

inline void readRecordText(const ProgramRecord& record, std::size_t offset, std::size_t fieldSize, char* out,
                           std::size_t outSize)
{
    if (outSize == 0)
        return;
    const char* field = reinterpret_cast<const char*>(record.data() + offset);
    std::size_t length = strnlen(field, fieldSize);
    if (length > outSize - 1)
        length = outSize - 1;
    std::memcpy(out, field, length);
    out[length] = 0;
}
