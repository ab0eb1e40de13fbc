/*
 * Scans a byte stream for program messages and turns their nibble pairs into records. Both readers
 * search for the start byte and check the header one byte at a time, looking again at a byte that
 * doesn't fit, since it may itself start a message. The Van5 reader collects raw messages up to
 * the end of the file and leaves size checks and decoding to its caller; the VS reader stops after
 * the first matching message and decodes it itself.
 */
#include "presets/SysexDumpReader.h"

#include "presets/CCPFileIO.h"

namespace
{

constexpr int kStartOfExclusive = 0xF0;
constexpr int kMaker = 0x01;
constexpr int kVan5Program = 0x01;
constexpr int kVsProgram = 0x0A;
constexpr int kStatusBit = 0x80;

} // namespace

// Both failure codes are negative, so callers can test for either with byte < 0.
int SysexDumpReader::nextByte()
{
    std::uint8_t byte = 0;
    const int result = io_.read(&byte, 1, 1);
    if (result == 1)
        return byte;
    return result == CCPFileIO::kEndOfInput ? kEndOfFile : kReadFailure;
}

// Messages are appended, and those found before a failure stay in the vector even when the result
// is -1.
int SysexDumpReader::readVan5Messages(std::vector<Van5Message>& messages)
{
    int byte = nextByte();
    for (;;)
    {
        while (byte != kStartOfExclusive)
        {
            if (byte == kEndOfFile)
                return 0;
            if (byte == kReadFailure)
                return -1;
            byte = nextByte();
        }
        // inside a message the file may not end; a byte that breaks the header is looked at
        // again as the start of another message
        byte = nextByte();
        if (byte < 0)
            return -1;
        // No new byte is read before going on, so F0 F0 01 01 is still recognised from its second
        // F0.
        if (byte != kMaker)
            continue;
        byte = nextByte();
        if (byte < 0)
            return -1;
        if (byte != kVan5Program)
            continue;

        Van5Message data;
        byte = nextByte();
        while (byte >= 0 && byte < kStatusBit && static_cast<int>(data.size()) < kVan5MaxDataBytes)
        {
            data.push_back(static_cast<std::uint8_t>(byte));
            byte = nextByte();
        }
        if (byte < 0)
            return -1;
        // a 64th data byte drops the message; scanning goes on from that byte
        if (byte < kStatusBit)
            continue;
        messages.push_back(std::move(data));
        // the status byte that ended the message may start the next one
    }
}

int SysexDumpReader::readVsPrograms(std::vector<VsProgram>& programs)
{
    programs.clear();
    int byte = nextByte();
    for (;;)
    {
        while (byte != kStartOfExclusive)
        {
            if (byte < 0)
                return -1;
            byte = nextByte();
        }
        byte = nextByte();
        // A negative result also lands here; the search loop above then returns -1.
        if (byte != kMaker)
            continue;
        byte = nextByte();
        if (byte != kVsProgram)
            continue;
        break;
    }

    const int programByte = nextByte();
    if (programByte < 0 || programByte >= kStatusBit)
        return -1;
    const bool allPrograms = programByte == kVsAllPrograms;
    const int count = allPrograms ? kVsProgramCount : 1;
    const int first = allPrograms ? 0 : programByte;

    // Filled apart from the caller's vector, so that a failure halfway leaves programs empty.
    std::vector<VsProgram> read;
    read.reserve(static_cast<std::size_t>(count));
    std::array<std::uint8_t, kVsProgramBytes> nibbles {};
    for (int i = 0; i < count; ++i)
    {
        if (io_.read(nibbles.data(), 1, kVsProgramBytes) != kVsProgramBytes)
            return -1;
        for (const std::uint8_t nibble : nibbles)
            if (nibble >= kStatusBit)
                return -1;
        read.push_back({first + i, decodeVsRecord(nibbles.data())});
    }
    programs = std::move(read);
    return 0;
}

SysexDumpReader::Van5Record SysexDumpReader::decodeVan5Record(const std::uint8_t* nibbles)
{
    Van5Record record {};
    // The low nibble comes first: 05 03 gives 5 + 16 x 3 = 0x35.
    for (int k = 0; k < kVan5RecordSize; ++k)
        record[k] = static_cast<std::uint8_t>((nibbles[2 * k] & 0x0F) + 16 * (nibbles[2 * k + 1] & 0x0F));
    return record;
}

SysexDumpReader::VsRecord SysexDumpReader::decodeVsRecord(const std::uint8_t* nibbles)
{
    VsRecord record {};
    for (int k = 0; k < kVsRecordSize; ++k)
        record[k] = static_cast<std::uint8_t>((16 * nibbles[2 * k] + nibbles[2 * k + 1]) & 0xFF);
    return record;
}

std::uint32_t SysexDumpReader::readField(const VsRecord& record, int bit, int width)
{
    std::uint32_t value = 0;
    for (int i = bit; i < bit + width; ++i)
    {
        // A field may cross bytes: with record bytes 03 80, bit 6 and width 4 read 1, 1, 1, 0,
        // which is 14.
        const bool set = i >= 0 && i < 8 * kVsRecordSize && ((record[i / 8] >> (7 - i % 8)) & 1) != 0;
        value = (value << 1) | (set ? 1u : 0u);
    }
    return value;
}
