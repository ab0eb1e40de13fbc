/*
 * Builds big-endian numbers, length-prefixed strings and two existence probes out of the virtual
 * read, write, open and listing calls. The readers pass a negative code through and set their
 * output only when the whole value has arrived. The probes work on a second object over the same
 * settings, so a file open on this one keeps its stream and position.
 */
#include "presets/CCPFileIO.h"

#include "presets/CJuceFileIO.h"

#include <cstring>
#include <memory>

CCPFileIO* CCPFileIO::create(ProductSettings* context)
{
    return new CJuceFileIO(context);
}

int CCPFileIO::writeU16BE(std::uint16_t value)
{
    // The high byte goes first: 0x1234 is written as 12 34.
    const unsigned char bytes[2] = {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return write(bytes, 1, 2);
}

int CCPFileIO::readU16BE(std::uint16_t* out)
{
    unsigned char bytes[2];
    const int result = read(bytes, 1, 2);
    // A successful read answers its item count, here 2, so only a negative result is a failure.
    if (result < 0)
        return result;
    *out = static_cast<std::uint16_t>(bytes[0] * 256 + bytes[1]);
    return 0;
}

int CCPFileIO::writeU32BE(std::uint32_t value)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return write(bytes, 1, 4);
}

int CCPFileIO::readU32BE(std::uint32_t* out)
{
    unsigned char bytes[4];
    const int result = read(bytes, 1, 4);
    if (result < 0)
        return result;
    *out = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8)
           | std::uint32_t(bytes[3]);
    return 0;
}

int CCPFileIO::writeString(const std::string& text)
{
    const int result = writeU32BE(static_cast<std::uint32_t>(text.size()));
    // An empty text is its zero length alone: four bytes and no second write.
    if (result != 0 || text.empty())
        return result;
    return write(text.data(), 1, static_cast<int>(text.size()));
}

int CCPFileIO::readString(std::string& out)
{
    std::uint32_t length = 0;
    const int result = readU32BE(&length);
    if (result < 0)
        return result;
    // the length travels as a signed 32-bit number: anything outside 0..255 is refused unread
    if (length >= static_cast<std::uint32_t>(kNameSize))
        return kStringTooLong;

    char buffer[kNameSize] = {};
    if (length > 0)
    {
        const int got = read(buffer, 1, static_cast<int>(length));
        if (got < 0)
            return got;
    }
    // Taken by length, not up to a terminator, so a zero byte inside the string is kept.
    out.assign(buffer, length);
    return 0;
}

bool CCPFileIO::fileExists(const char* relativePath)
{
    std::unique_ptr<CCPFileIO> probe(create(context_));
    // An entry that the open refuses, such as one over its size limit, counts as not existing.
    if (probe->open(relativePath, "r") != 0)
        return false;
    probe->close();
    return true;
}

bool CCPFileIO::folderContains(const char* relativeFolder, const char* name)
{
    if (name == nullptr)
        return false;
    std::unique_ptr<CCPFileIO> probe(create(context_));
    const int count = probe->countFolders(relativeFolder);
    if (count <= 0)
        return false;

    std::unique_ptr<NameBuffer[]> names(new NameBuffer[static_cast<std::size_t>(count)]());
    const int total = probe->listFolders(relativeFolder, count, names.get());
    if (total < 0)
        return false;
    // The folder can change between the two calls, and listFolders answers the full total: with 3
    // counted and 5 now there, only the 3 stored names are compared.
    const int listed = total < count ? total : count;
    for (int i = 0; i < listed; ++i)
        if (std::strncmp(names[static_cast<std::size_t>(i)], name, kNameSize) == 0)
            return true;
    return false;
}
