/*
 * Keeps named 32-bit values in the order they were added and converts them to and from bytes.
 * Serialize and Parse mirror each other, so a change to one layout needs the same change in the
 * other.
 */
#include "platform/ptsdk/ChunkDataParser.h"

namespace
{

constexpr size_t kMaxNameLength = 255;
constexpr size_t kValueSize = 4;

} // namespace

void ChunkDataParser::AddLong(const std::string& name, int32_t value)
{
    entries.push_back({name.substr(0, kMaxNameLength), value});
}

bool ChunkDataParser::FindLong(const std::string& name, int32_t* value) const
{
    // With duplicate names the entry added first wins.
    for (const Entry& entry : entries)
        if (entry.name == name)
        {
            *value = entry.value;
            return true;
        }
    return false;
}

std::vector<uint8_t> ChunkDataParser::Serialize() const
{
    std::vector<uint8_t> bytes;
    for (const Entry& entry : entries)
    {
        bytes.push_back((uint8_t)entry.name.size());
        bytes.insert(bytes.end(), entry.name.begin(), entry.name.end());
        // The value 258 is written as 2, 1, 0, 0.
        for (size_t i = 0; i < kValueSize; ++i)
            bytes.push_back((uint8_t)((uint32_t)entry.value >> (8 * i)));
    }
    return bytes;
}

bool ChunkDataParser::Parse(const uint8_t* data, size_t size)
{
    entries.clear();
    size_t at = 0;
    while (at < size)
    {
        const size_t nameLength = data[at++];
        // Covers name and value together: a name length of 3 needs 7 more bytes, so 6 left is a
        // failure.
        if (size - at < nameLength + kValueSize)
        {
            entries.clear();
            return false;
        }
        Entry entry {std::string(reinterpret_cast<const char*>(data + at), nameLength), 0};
        at += nameLength;
        uint32_t value = 0;
        for (size_t i = 0; i < kValueSize; ++i)
            value |= (uint32_t)data[at++] << (8 * i);
        entry.value = (int32_t)value;
        entries.push_back(std::move(entry));
    }
    // Empty input also succeeds, leaving no entries.
    return true;
}
