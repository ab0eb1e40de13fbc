/*
 * Holds one chunk in fixed buffers and moves it over a stream that it uses but does not own.
 * attach comes first; a writer then calls setTag and setPayload before write, and a reader calls
 * read before looking at the tag match and the payload. One object serves chunk after chunk, and
 * reading and writing share the payload buffer, so each read or setPayload replaces the previous
 * content.
 */
#include "presets/BankChunk.h"

#include "presets/CCPFileIO.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{

constexpr int kHeaderSize = BankChunk::kTagSize + 2;

} // namespace

int BankChunk::attach(CCPFileIO* stream)
{
    if (stream == nullptr)
        return kMissing;
    stream_ = stream;
    return stream->getState() == CCPFileIO::kStateOpen ? 0 : kStreamNotOpen;
}

int BankChunk::setTag(const char* text)
{
    if (text == nullptr)
        return kMissing;
    // a shorter text is padded with zero bytes so the tag always has its four bytes
    const std::size_t length = strnlen(text, kTagSize);
    std::memset(tag_, 0, kTagSize);
    std::memcpy(tag_, text, length);
    return 0;
}

// Both checks come before the copy, so a refused payload leaves the earlier one in place.
int BankChunk::setPayload(const void* bytes, int length)
{
    if (bytes == nullptr || length < 0)
        return kMissing;
    if (length > kMaxPayload)
        return kPayloadTooLong;
    std::memcpy(payload_, bytes, static_cast<std::size_t>(length));
    length_ = static_cast<std::uint16_t>(length);
    return 0;
}

int BankChunk::write()
{
    if (stream_ == nullptr)
        return kMissing;
    // The high byte goes first: a length of 300 is written as 1 and 44, since 1 * 256 + 44 = 300.
    const unsigned char lengthBytes[2] = {static_cast<unsigned char>(length_ >> 8),
                                          static_cast<unsigned char>(length_ & 0xFF)};
    if (stream_->write(tag_, 1, kTagSize) != 0)
        return kWriteFailed;
    if (stream_->write(lengthBytes, 1, 2) != 0)
        return kWriteFailed;
    // An empty payload is valid, and its chunk is the six header bytes alone.
    if (length_ > 0 && stream_->write(payload_, 1, length_) != 0)
        return kWriteFailed;
    return 0;
}

int BankChunk::read(const char* expectedTag)
{
    if (stream_ == nullptr)
        return kMissing;
    unsigned char header[kHeaderSize];
    if (stream_->read(header, 1, kTagSize) < 0 || stream_->read(header + kTagSize, 1, 2) < 0)
        return kShortRead;

    const int length = header[kTagSize] * 256 + header[kTagSize + 1];
    // The limit is tested before the payload read because the length comes from the file and
    // payload_ holds only kMaxPayload bytes.
    if (length > kMaxPayload)
        return kShortRead;
    if (length > 0 && stream_->read(payload_, 1, length) < 0)
    {
        // The failed read may have overwritten part of the buffer, so the old length no longer
        // describes it.
        length_ = 0;
        return kShortRead;
    }

    length_ = static_cast<std::uint16_t>(length);
    // An expected tag shorter than four characters never matches, and the length test keeps memcmp
    // inside it. A different tag still returns 0, so callers ask tagMatched.
    tagMatched_ = expectedTag != nullptr && strnlen(expectedTag, kTagSize) == kTagSize
                  && std::memcmp(header, expectedTag, kTagSize) == 0;
    return 0;
}

int BankChunk::getPayloadText(char* buffer) const
{
    if (buffer == nullptr)
        return kMissing;
    std::memcpy(buffer, payload_, length_);
    buffer[length_] = '\0';
    return 0;
}

int BankChunk::getPayloadInt(int* out) const
{
    if (out == nullptr)
        return kMissing;
    int i = 0;
    while (i < length_ && (payload_[i] == ' ' || payload_[i] == '\t' || payload_[i] == '\n' || payload_[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < length_ && (payload_[i] == '+' || payload_[i] == '-'))
        negative = payload_[i++] == '-';
    if (i >= length_ || payload_[i] < '0' || payload_[i] > '9')
        return kBadCount;

    // Capping at 2147483648 in every step keeps long digit runs from overflowing. "-9999999999"
    // gives -2147483648, and the same digits without the sign give 2147483647. Reading stops at
    // the first other character, so "12ab" gives 12.
    long long magnitude = 0;
    const long long limit = static_cast<long long>(INT_MAX) + 1;
    for (; i < length_ && payload_[i] >= '0' && payload_[i] <= '9'; ++i)
        magnitude = std::min(limit, magnitude * 10 + (payload_[i] - '0'));
    *out = static_cast<int>(negative ? -magnitude : std::min(magnitude, static_cast<long long>(INT_MAX)));
    return 0;
}

void BankChunk::flush()
{
    if (stream_ != nullptr)
        stream_->flush();
}
