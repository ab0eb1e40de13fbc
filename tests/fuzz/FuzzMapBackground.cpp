#include "tests/fuzz/FuzzSupport.h"

#include "soundmap/PresetMapData.h"

#include <zlib.h>

#include <cstdint>
#include <string>

namespace
{

constexpr std::size_t kSignatureSize = 8;
constexpr std::size_t kChunkFrame = 12; // length, type and checksum around the chunk's data

std::uint32_t bigEndian(const std::string& bytes, std::size_t at)
{
    return (std::uint32_t)(unsigned char)bytes[at] << 24 | (std::uint32_t)(unsigned char)bytes[at + 1] << 16
           | (std::uint32_t)(unsigned char)bytes[at + 2] << 8 | (std::uint32_t)(unsigned char)bytes[at + 3];
}

// Gives every whole chunk after the signature the checksum of its type and data.
void fixChecksums(std::string& png)
{
    std::size_t at = kSignatureSize;
    while (at + kChunkFrame <= png.size())
    {
        const std::uint32_t length = bigEndian(png, at);
        if (length > png.size() - at - kChunkFrame)
            return;
        const auto* typeAndData = reinterpret_cast<const Bytef*>(png.data() + at + 4);
        const std::uint32_t crc = (std::uint32_t)crc32(0, typeAndData, (uInt)length + 4);
        const std::size_t field = at + 8 + length;
        for (int i = 0; i < 4; ++i)
            png[field + (std::size_t)i] = (char)(crc >> (24 - 8 * i));
        at = field + 4;
    }
}

} // namespace

// The sound map's "mapBackground.png": whatever the file holds, the reader answers a picture of
// the map's size or none. Most mutations of a PNG break a chunk's checksum, which ends the read at
// once: when the input's first byte is odd, the checksums of the file that follows it are made
// right, so that mutations reach what the chunks hold.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) != 0)
        fixChecksums(file);
    const juce::File path = fuzz::userData().getChildFile("save/mapBackground.png");
    fuzz::writeFile(path, file);
    const juce::Image picture = PresetMapData::readBackgroundPng(path.getFullPathName().toStdString());
    if (picture.isValid() && (picture.getWidth() != PresetMapData::kMapSize || picture.getHeight() != PresetMapData::kMapSize))
        fuzz::fail("a picture of another size than the map's");
    return 0;
}
