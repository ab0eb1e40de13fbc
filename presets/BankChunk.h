#pragma once

#include <cstdint>

class CCPFileIO;

// One tagged chunk of the bank files and the tree cache: a 4-character tag, a 16-bit big-endian
// payload length and at most 512 payload bytes, read from and written to an open file.
class BankChunk
{
public:
    static constexpr int kMaxPayload = 512;
    static constexpr int kTagSize = 4;

    static constexpr int kMissing = -1;
    static constexpr int kShortRead = -2;
    static constexpr int kWriteFailed = -3;
    static constexpr int kBadCount = -5;
    static constexpr int kPayloadTooLong = -6;
    static constexpr int kStreamNotOpen = -8;

    BankChunk() = default;

    BankChunk(const BankChunk&) = delete;
    BankChunk& operator=(const BankChunk&) = delete;

    int attach(CCPFileIO* stream);
    int setTag(const char* text);
    int setPayload(const void* bytes, int length);
    int write();

    // Reads the next chunk whatever its tag; tagMatched tells whether it carried expectedTag.
    // A chunk announcing more than kMaxPayload bytes is refused before its payload is read.
    int read(const char* expectedTag);
    bool tagMatched() const { return tagMatched_; }

    // Copies the payload and a terminator; buffer holds at least getLength() + 1 bytes.
    int getPayloadText(char* buffer) const;
    // The payload as a decimal integer; kBadCount when it holds no number.
    int getPayloadInt(int* out) const;
    int getLength() const { return length_; }
    const unsigned char* getPayload() const { return payload_; }
    void flush();

private:
    char tag_[kTagSize] = {};
    std::uint16_t length_ = 0;
    CCPFileIO* stream_ = nullptr;
    bool tagMatched_ = false;
    unsigned char payload_[kMaxPayload] = {};
};
