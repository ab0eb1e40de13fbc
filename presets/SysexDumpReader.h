#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CCPFileIO;

// Reads the program dumps of the two hardware instruments out of a ".syx" file and turns their
// nibble streams back into program records. It only decodes: nothing is filed or written here.
class SysexDumpReader
{
public:
    // A Van5 program message: the program number, then the 24 record bytes as 48 nibbles.
    static constexpr int kVan5DataSize = 49;
    static constexpr int kVan5MaxDataBytes = 63;
    static constexpr int kVan5RecordSize = 24;
    // A VS program: 82 record bytes sent as 164 nibbles, high nibble first.
    static constexpr int kVsRecordSize = 82;
    static constexpr int kVsProgramBytes = 2 * kVsRecordSize;
    // The program byte of a dump of the whole memory, programs 0..99.
    static constexpr int kVsAllPrograms = 0x64;
    static constexpr int kVsProgramCount = 100;

    using Van5Message = std::vector<std::uint8_t>;
    using Van5Record = std::array<std::uint8_t, kVan5RecordSize>;
    using VsRecord = std::array<std::uint8_t, kVsRecordSize>;

    struct VsProgram
    {
        int number;
        VsRecord record;
    };

    explicit SysexDumpReader(CCPFileIO& io) : io_(io) {}

    // The data bytes of every Van5 program message (F0 01 01, at most 63 data bytes, ended by the
    // first status byte), in file order; a message that reaches a 64th data byte is dropped.
    // 0 once the end of the file is reached outside a message; -1 on a read failure or a file
    // that ends inside a message.
    int readVan5Messages(std::vector<Van5Message>& messages);

    // The programs of the first VS program message (F0 01 0A): one program, or all 100 when the
    // program byte is 0x64. -1 when the file holds no such message or a program is cut short by
    // the end of the file or by a status byte; then programs is left empty.
    int readVsPrograms(std::vector<VsProgram>& programs);

    // Record byte k = low nibble of byte 2k + 16 x low nibble of byte 2k + 1 (48 bytes in).
    static Van5Record decodeVan5Record(const std::uint8_t* nibbles);

    // Record byte k = (16 x byte 2k + byte 2k + 1) modulo 256 (164 bytes in).
    static VsRecord decodeVsRecord(const std::uint8_t* nibbles);

    // The unsigned field of width bits (at most 32) that starts at bit; bit 0 is the most
    // significant bit of record byte 0, and the field's first bit is its most significant one.
    // Bits past the record read as 0.
    static std::uint32_t readField(const VsRecord& record, int bit, int width);

private:
    static constexpr int kEndOfFile = -1;
    static constexpr int kReadFailure = -2;

    // The next byte 0..255, kEndOfFile or kReadFailure.
    int nextByte();

    CCPFileIO& io_;
};
