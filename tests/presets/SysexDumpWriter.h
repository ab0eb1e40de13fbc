#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

// Builds hardware program dumps byte by byte for the import tests.
namespace sysextest
{

using Bytes = std::vector<std::uint8_t>;
using Van5Record = std::array<std::uint8_t, 24>;

constexpr std::uint8_t kStart = 0xF0;
constexpr std::uint8_t kEnd = 0xF7;

// F0 01 01, the program number, the record as 48 nibbles (low nibble first), F7.
inline Bytes van5Message(int program, const Van5Record& record)
{
    Bytes bytes = {kStart, 0x01, 0x01, static_cast<std::uint8_t>(program)};
    for (const std::uint8_t byte : record)
    {
        bytes.push_back(byte & 0x0F);
        bytes.push_back(byte >> 4);
    }
    bytes.push_back(kEnd);
    return bytes;
}

// F0 01 01, count data bytes of value fill, F7.
inline Bytes van5MessageOfSize(int count, std::uint8_t fill = 0x05)
{
    Bytes bytes = {kStart, 0x01, 0x01};
    bytes.insert(bytes.end(), static_cast<std::size_t>(count), fill);
    bytes.push_back(kEnd);
    return bytes;
}

// An 82-byte VS record filled field by field: (bit, width, value), bit 0 being the most
// significant bit of byte 0 and the field's first bit its most significant one.
class VsRecordPacker
{
public:
    struct Field
    {
        int bit;
        int width;
        std::uint32_t value;
    };

    VsRecordPacker& set(int bit, int width, std::uint32_t value)
    {
        for (int i = 0; i < width; ++i)
        {
            const int position = bit + i;
            const bool on = ((value >> (width - 1 - i)) & 1u) != 0;
            auto& byte = record_[static_cast<std::size_t>(position / 8)];
            const auto mask = static_cast<std::uint8_t>(0x80 >> (position % 8));
            byte = static_cast<std::uint8_t>(on ? (byte | mask) : (byte & ~mask));
        }
        return *this;
    }

    VsRecordPacker& set(std::initializer_list<Field> fields)
    {
        for (const Field& field : fields)
            set(field.bit, field.width, field.value);
        return *this;
    }

    // Name codes 0..31, one per character.
    VsRecordPacker& name(std::initializer_list<int> codes)
    {
        int bit = 490;
        for (const int code : codes)
        {
            set(bit, 5, static_cast<std::uint32_t>(code));
            bit += 5;
        }
        return *this;
    }

    const std::array<std::uint8_t, 82>& record() const { return record_; }

private:
    std::array<std::uint8_t, 82> record_ {};
};

// The 164 nibbles of a record, high nibble first.
inline Bytes vsNibbles(const std::array<std::uint8_t, 82>& record)
{
    Bytes bytes;
    for (const std::uint8_t byte : record)
    {
        bytes.push_back(byte >> 4);
        bytes.push_back(byte & 0x0F);
    }
    return bytes;
}

// F0 01 0A, the program byte, the programs' nibbles, F7.
inline Bytes vsMessage(int programByte, const std::vector<std::array<std::uint8_t, 82>>& records)
{
    Bytes bytes = {kStart, 0x01, 0x0A, static_cast<std::uint8_t>(programByte)};
    for (const auto& record : records)
    {
        const Bytes nibbles = vsNibbles(record);
        bytes.insert(bytes.end(), nibbles.begin(), nibbles.end());
    }
    bytes.push_back(kEnd);
    return bytes;
}

inline Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes bytes;
    for (const Bytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

} // namespace sysextest
