#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The library's name/value chunk format: a list of named 32-bit values. Stored as, per entry, a
// length byte, the name's characters and the value as four bytes, least significant first.
class ChunkDataParser
{
public:
    // Names longer than 255 bytes are cut.
    void AddLong(const std::string& name, int32_t value);
    // False when no entry has that name.
    bool FindLong(const std::string& name, int32_t* value) const;

    std::vector<uint8_t> Serialize() const;
    // Replaces the entries by those of the bytes; false (and no entries) when the bytes are not a
    // whole list of entries.
    bool Parse(const uint8_t* data, size_t size);

private:
    struct Entry
    {
        std::string name;
        int32_t value;
    };
    std::vector<Entry> entries;
};
