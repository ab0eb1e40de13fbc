/*
 * Checks the dump reader by round trip: sysextest builds the message bytes, open() puts them in a
 * scratch file, and the reader must give back the program numbers and records that went in. The
 * decoders are also fed hand-made nibble bytes directly, which needs no file and so no fixture.
 */
#include "ScratchFolderTest.h"
#include "SysexDumpWriter.h"

#include "presets/CCPFileIO.h"
#include "presets/SysexDumpReader.h"

#include <memory>

namespace
{

using sysextest::Bytes;

class SysexDumpReaderTest : public ScratchFolderTest
{
protected:
    // A file-access object open on a scratch file holding the bytes.
    std::unique_ptr<CCPFileIO> open(const Bytes& bytes)
    {
        const std::filesystem::path path = temp() / "reader.syx";
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the file is opened for reading.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        std::unique_ptr<CCPFileIO> io(CCPFileIO::create(settings()));
        EXPECT_EQ(io->openAbsolute(path.c_str(), "rb"), 0);
        return io;
    }
};

} // namespace

TEST_F(SysexDumpReaderTest, Van5RecordComesBackFromItsNibbles)
{
    sysextest::Van5Record record {};
    // Varies both nibbles so that a swap would show: k = 1 gives 139 (0x8B), k = 23 gives 381,
    // stored as 125 (0x7D).
    for (std::size_t k = 0; k < record.size(); ++k)
        record[k] = static_cast<std::uint8_t>(11 * k + 0x80 * (k % 2));
    std::unique_ptr<CCPFileIO> io = open(sysextest::van5Message(42, record));
    std::vector<SysexDumpReader::Van5Message> messages;
    ASSERT_EQ(SysexDumpReader(*io).readVan5Messages(messages), 0);
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_EQ(messages[0].size(), static_cast<std::size_t>(SysexDumpReader::kVan5DataSize));
    EXPECT_EQ(messages[0][0], 42);
    const SysexDumpReader::Van5Record decoded = SysexDumpReader::decodeVan5Record(messages[0].data() + 1);
    EXPECT_EQ(decoded, record);
}

TEST(SysexDumpDecodeTest, NibbleBytesKeepOnlyWhatTheirFormatReads)
{
    // Van5 takes the low four bits of each data byte, low nibble first
    const std::uint8_t van5[48] = {0x35, 0x7A};
    // The low nibbles 5 and A give 5 + 16 * 10 = 0xA5; the upper 3 and 7 are dropped.
    EXPECT_EQ(SysexDumpReader::decodeVan5Record(van5)[0], 0xA5);
    // VS combines high and low nibble modulo 256
    const std::uint8_t vs[164] = {0x0C, 0x03, 0x12, 0x34};
    const SysexDumpReader::VsRecord record = SysexDumpReader::decodeVsRecord(vs);
    EXPECT_EQ(record[0], 0xC3);
    // 288 + 52 = 340 leaves 84: the upper bits are not masked off but carry into the sum.
    EXPECT_EQ(record[1], (16 * 0x12 + 0x34) % 256);
}

TEST_F(SysexDumpReaderTest, VsRecordAndFieldsComeBack)
{
    // The second field overlaps bits 5 and 6 of the first and, being set later, wins there, so the
    // first is not read back as a field.
    const auto record =
        sysextest::VsRecordPacker().set({{0, 7, 0x55}, {5, 9, 0x1A3}, {644, 3, 5}, {647, 9, 0x1FF}}).record();
    std::unique_ptr<CCPFileIO> io = open(sysextest::vsMessage(9, {record}));
    std::vector<SysexDumpReader::VsProgram> programs;
    ASSERT_EQ(SysexDumpReader(*io).readVsPrograms(programs), 0);
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(programs[0].number, 9);
    EXPECT_EQ(programs[0].record, record);
    // fields may cross byte boundaries; the last one ends on the last bit of the record
    EXPECT_EQ(SysexDumpReader::readField(programs[0].record, 5, 9), 0x1A3u);
    EXPECT_EQ(SysexDumpReader::readField(programs[0].record, 644, 3), 5u);
    EXPECT_EQ(SysexDumpReader::readField(programs[0].record, 647, 9), 0x1FFu);
    // Bits 650 to 655 are six ones, and the four positions past the record's 656 bits read as
    // zero: 1111110000 is 0x3F0.
    EXPECT_EQ(SysexDumpReader::readField(programs[0].record, 650, 10), 0x3F0u);
}
