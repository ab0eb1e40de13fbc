/*
 * Writes and reads the chunks of a bank file: a four-byte tag, a two-byte big-endian length and up
 * to 512 bytes of payload. A BankChunk holds one tag and one payload and works on a stream
 * attached to it, which the test owns. The tests write through the class and compare raw bytes, or
 * prepare raw bytes and read them back. They also check what remains in the chunk, and where the
 * stream stands, after a failure.
 */
#include "ScratchFolderTest.h"

#include "presets/BankChunk.h"
#include "presets/CCPFileIO.h"

#include <vector>

namespace
{

class BankChunkTest : public ScratchFolderTest
{
protected:
    std::unique_ptr<CCPFileIO> open(const std::string& relativePath, const char* mode)
    {
        std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
        EXPECT_EQ(0, file->open(relativePath.c_str(), mode));
        return file;
    }

    std::unique_ptr<CCPFileIO> openBytes(const std::string& bytes)
    {
        writeFile("chunks.bin", bytes);
        return open("chunks.bin", "rb");
    }
};

TEST_F(BankChunkTest, WritesTagBigEndianLengthAndPayload)
{
    {
        auto file = open("chunks.bin", "wb");
        BankChunk chunk;
        ASSERT_EQ(0, chunk.attach(file.get()));
        // Five characters go in, but just the first four reach the file, as the expected bytes
        // below show.
        EXPECT_EQ(0, chunk.setTag("BANK "));
        EXPECT_EQ(0, chunk.setPayload("Leads", 5));
        EXPECT_EQ(0, chunk.write());
        EXPECT_EQ(0, chunk.setTag("NBSB"));
        // Length 0 is valid and must clear "Leads", which the chunk still holds from the first
        // write.
        EXPECT_EQ(0, chunk.setPayload("", 0));
        EXPECT_EQ(0, chunk.write());
    }
    // The length is given because the bytes contain zeros, at which the string would otherwise
    // end: 4 + 2 + 5 for the first chunk and 4 + 2 for the second make 17.
    const std::string expected("\x42\x41\x4E\x4B\x00\x05\x4C\x65\x61\x64\x73"
                               "NBSB\x00\x00",
                               17);
    EXPECT_EQ(expected, readFile("chunks.bin"));
}

TEST_F(BankChunkTest, PayloadOfAtMost512Bytes)
{
    BankChunk chunk;
    EXPECT_EQ(0, chunk.setPayload("Pads", 4));
    const std::vector<char> tooLong(513, 'x');
    // One byte over the limit is refused as a whole, not cut, and the payload set before stays in
    // place.
    EXPECT_EQ(-6, chunk.setPayload(tooLong.data(), 513));
    // One byte more than the largest payload, for the terminating zero that getPayloadText adds.
    char text[BankChunk::kMaxPayload + 1];
    EXPECT_EQ(0, chunk.getPayloadText(text));
    EXPECT_STREQ("Pads", text);
    EXPECT_EQ(-1, chunk.setPayload(nullptr, 3));

    const std::string full(512, 'y');
    {
        // The block ends the stream's life, so the chunk is on disk before the file is opened for
        // reading.
        auto file = open("chunks.bin", "wb");
        EXPECT_EQ(0, chunk.attach(file.get()));
        EXPECT_EQ(0, chunk.setTag("PRST"));
        EXPECT_EQ(0, chunk.setPayload(full.data(), 512));
        EXPECT_EQ(0, chunk.write());
    }
    auto file = open("chunks.bin", "rb");
    BankChunk reader;
    ASSERT_EQ(0, reader.attach(file.get()));
    EXPECT_EQ(0, reader.read("PRST"));
    EXPECT_TRUE(reader.tagMatched());
    EXPECT_EQ(0, reader.getPayloadText(text));
    EXPECT_EQ(full, text);
}

TEST_F(BankChunkTest, ReadsChunksAndRefusesWhatDoesNotFit)
{
    struct Case
    {
        const char* label;
        std::string bytes;
        const char* expectedTag;
        int result;
        bool matched;
        std::string payload;
        int positionAfter;
    };
    // The length bytes 02 58 announce 600, above 512, so reading stops after the 6 header bytes
    // and the old payload stays. In the payload cut short, 10 bytes are announced and 3 exist:
    // they are consumed and the payload ends up empty. Literals are split where a following letter
    // would count as part of the hex escape.
    const std::vector<Case> cases = {
        {"matching tag", std::string("BANK\x00\x05Leads", 11), "BANK", 0, true, "Leads", 11},
        {"other tag is read too", std::string("TYPE\x00\x07" "FACTORY", 13), "BANK", 0, false, "FACTORY", 13},
        {"empty payload", std::string("NBBK\x00\x00", 6), "NBBK", 0, true, "", 6},
        {"announced 600 bytes", std::string("BANK\x02\x58", 6) + std::string(600, 'z'), "BANK", -2, false, "old", 6},
        {"payload cut short", std::string("BANK\x00\x0A" "abc", 9), "BANK", -2, false, "", 9},
        {"header cut short", std::string("BAN", 3), "BANK", -2, false, "old", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto file = openBytes(c.bytes);
        BankChunk chunk;
        // A known payload shows whether a failed read left the chunk alone or emptied it.
        ASSERT_EQ(0, chunk.setPayload("old", 3));
        ASSERT_EQ(0, chunk.attach(file.get()));
        EXPECT_EQ(c.result, chunk.read(c.expectedTag));
        EXPECT_EQ(c.matched, chunk.tagMatched());
        char text[BankChunk::kMaxPayload + 1];
        EXPECT_EQ(0, chunk.getPayloadText(text));
        EXPECT_EQ(c.payload, text);
        int position = -1;
        EXPECT_EQ(0, file->tell(&position));
        EXPECT_EQ(c.positionAfter, position);
    }
}

TEST_F(BankChunkTest, CountsAreDecimalTextAndAnythingElseIsAnError)
{
    struct Case
    {
        std::string payload;
        int result;
        int value;
    };
    // Parsing takes the leading number and ignores the rest, so "12abc" gives 12. Text without
    // digits is an error that leaves the 77 in place, and a number too large for an int becomes
    // the largest int.
    const std::vector<Case> cases = {
        {"03", 0, 3},
        {"123", 0, 123},
        {" -5", 0, -5},
        {"12abc", 0, 12},
        {"abc", -5, 77},
        {"", -5, 77},
        {"-", -5, 77},
        {"99999999999", 0, 2147483647},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.payload);
        BankChunk chunk;
        ASSERT_EQ(0, chunk.setPayload(c.payload.data(), static_cast<int>(c.payload.size())));
        int value = 77;
        EXPECT_EQ(c.result, chunk.getPayloadInt(&value));
        EXPECT_EQ(c.value, value);
    }
}

TEST_F(BankChunkTest, NeedsAnOpenStream)
{
    BankChunk chunk;
    EXPECT_EQ(-1, chunk.attach(nullptr));
    EXPECT_EQ(-1, chunk.write());
    EXPECT_EQ(-1, chunk.read("BANK"));
    EXPECT_EQ(-1, chunk.setTag(nullptr));

    std::unique_ptr<CCPFileIO> closed(CCPFileIO::create(settings()));
    // The call reports -8 yet the stream is attached all the same: the write below answers -3, not
    // the -1 of a chunk without a stream.
    EXPECT_EQ(-8, chunk.attach(closed.get()));
    EXPECT_EQ(-3, chunk.write()) << "a stream that is not open refuses the bytes";
}

} // namespace
