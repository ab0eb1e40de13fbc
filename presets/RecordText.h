#pragma once

#include "presets/ProgramRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Text fields of a program record. A record may come from a host chunk, so a field is never
// trusted to hold its terminator: reads stop at the field's end, writes keep one byte for it.
// Other threads may read or write the record meanwhile, so a field is read and written word by
// word through the record's own accesses, as its other fields are; every text field starts and
// ends on a word.

inline void writeRecordText(ProgramRecord& record, std::size_t offset, std::size_t fieldSize, const char* text)
{
    const std::size_t length = strnlen(text, fieldSize - 1);
    // The words that take the text and its terminator; the bytes after the terminator in the last
    // one keep their content.
    for (std::size_t at = 0; at <= length; at += 4)
    {
        std::uint32_t word = (std::uint32_t)record.getIntAt(offset + at);
        for (std::size_t i = 0; i < 4 && at + i <= length; ++i)
        {
            const std::uint32_t byte = at + i < length ? (unsigned char)text[at + i] : 0u;
            word = (word & ~(0xFFu << (8 * i))) | (byte << (8 * i));
        }
        record.setIntAt(offset + at, (std::int32_t)word);
    }
}

inline void readRecordText(const ProgramRecord& record, std::size_t offset, std::size_t fieldSize, char* out,
                           std::size_t outSize)
{
    if (outSize == 0)
        return;
    std::size_t length = 0;
    bool ended = false;
    for (std::size_t at = 0; at < fieldSize && !ended; at += 4)
    {
        const std::uint32_t word = (std::uint32_t)record.getIntAt(offset + at);
        for (std::size_t i = 0; i < 4 && !ended; ++i)
        {
            const char c = (char)((word >> (8 * i)) & 0xFFu);
            ended = c == 0;
            if (!ended && length < outSize - 1)
                out[length++] = c;
        }
    }
    out[length] = 0;
}
