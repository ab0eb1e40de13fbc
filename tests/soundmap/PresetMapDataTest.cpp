/*
 * Exercises the preset map's record list and the text cache it is saved in. Records are added to a
 * PresetMapData, written as comma-separated lines and parsed back into another one, and
 * hand-written lines probe what the parser accepts. Further tests cover the fixed-size names,
 * lookup by id, the colour palette, handing out coordinates, and the output stream over the file
 * access. The cache tests work in a scratch folder whose save directory has to exist before
 * anything is written.
 */
#include "tests/presets/ScratchFolderTest.h"
#include "tests/soundmap/FakeMapSupport.h"
#include "tests/soundmap/MapRecords.h"

#include "presets/CCPFileIO.h"
#include "soundmap/PresetMapData.h"
#include "soundmap/VeltaneFileOutputStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace
{

// The coordinates test reads this path after setCoordinates, which is not given it, so the path
// the support object supplies has to stay the same.
const std::string kCache = "save/presetCache.dat";

class PresetMapCacheTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        // The override replaces the base SetUp, so it is called explicitly, before userData() is
        // used.
        ScratchFolderTest::SetUp();
        std::filesystem::create_directories(userData() / "save");
    }

    // Parses into a new, empty PresetMapData, so whatever it returns came from the content alone.
    PresetMapData readBack(const std::string& content)
    {
        writeFile(kCache, content);
        PresetMapData data;
        data.readCache(kCache, settings());
        return data;
    }
};

TEST_F(PresetMapCacheTest, WritesOneLineARecordInListOrder)
{
    PresetMapData data;
    data.add(mapRecord(1001001, 9, 100.5f, 700.25f, "SoftPad", "Factory"));
    // The two coordinates are the ends of the range the reader accepts, 0 and 1023. The flag set
    // below appears as the fifth field of the line.
    PresetMapRecord flagged = mapRecord(2003004, 0, 0.0f, 1023.0f, "Zap", "User");
    flagged.flagA = 1;
    data.add(flagged);
    data.writeCache(kCache, settings());

    EXPECT_EQ("1001001,9,1.005000e+02,7.002500e+02,0,0,SoftPad,Factory\n"
              "2003004,0,0.000000e+00,1.023000e+03,1,0,Zap,User\n",
              readFile(kCache));

    // Writing again replaces the file rather than appending to it.
    data.clear();
    data.writeCache(kCache, settings());
    EXPECT_EQ("", readFile(kCache));
}

TEST_F(PresetMapCacheTest, WhatIsWrittenReadsBackTheSame)
{
    PresetMapData data;
    data.add(mapRecord(1001001, 9, 100.5f, 700.25f, "SoftPad", "Factory"));
    // One third is written as 3.333333e-01, which is why the comparison below needs a tolerance.
    // The name has 23 characters, the longest that is kept whole.
    data.add(mapRecord(1002003, 11, 1.0f / 3.0f, 1023.0f, "ABCDEFGHIJKLMNOPQRSTUVW", "Bank_2"));
    // Negative zero compares equal to zero, so it is not below the map's range and the line is
    // kept. Its tolerance works out as 0, which still passes for the same reason.
    data.add(mapRecord(3001001, 2, -0.0f, 5.0e-3f, "x", "y"));
    data.writeCache(kCache, settings());

    PresetMapData back;
    back.readCache(kCache, settings());
    // The loop indexes both lists by the size of the first, so a difference has to stop the test
    // here.
    ASSERT_EQ(data.getRecords().size(), back.getRecords().size());
    for (std::size_t i = 0; i < data.getRecords().size(); ++i)
    {
        const PresetMapRecord& a = data.getRecords()[i];
        const PresetMapRecord& b = back.getRecords()[i];
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.type, b.type);
        // six digits after the point keep a float to within a part in a million
        EXPECT_NEAR(a.x, b.x, std::abs(a.x) * 1e-6f);
        EXPECT_NEAR(a.y, b.y, std::abs(a.y) * 1e-6f);
        EXPECT_STREQ(a.name, b.name);
        EXPECT_STREQ(a.bank, b.bank);
    }
}

TEST_F(PresetMapCacheTest, ReadingParsesEachLineOrSkipsIt)
{
    // Type and y are not compared, so the expected values leave them out. The defaults serve the
    // lines that are dropped.
    struct Case
    {
        const char* line;
        bool kept;
        int id = 0;
        float x = 0.0f;
        int flagA = 0, flagB = 0;
        const char* name = "";
        const char* bank = "";
    };
    // The fields are id, type, x, y, two flags, name and bank. Exponents may have two or three
    // digits, and any non-zero flag reads as 1, so 3 and -2 both do. The name ends at the next
    // comma and the bank takes the rest, which makes "Na,me,Bank" the name "Na" in bank "me,Bank".
    // The bank may be missing, the name may not be missing or empty. An id of 99999999999 does not
    // fit a 32-bit int, whose maximum is 2147483647, and drops the line. Coordinates run from 0 to
    // 1023 inclusive.
    const Case cases[] = {
        {"1001001,9,1.005000e+002,7.002500e+002,0,0,SoftPad,Factory", true, 1001001, 100.5f, 0, 0, "SoftPad", "Factory"},
        {"1001001,9,1.005000e+02,7.002500e+02,0,0,SoftPad,Factory", true, 1001001, 100.5f, 0, 0, "SoftPad", "Factory"},
        {"5,1,1.0e+002,2.0e+002,3,0,Name", true, 5, 100.0f, 1, 0, "Name", ""},
        {"6,1,+100,2E2,0,-2,Name,", true, 6, 100.0f, 0, 1, "Name", ""},
        {"7,1,1,2,0,0,ABCDEFGHIJKLMNOPQRSTUVWXYZ1234,Bank", true, 7, 1.0f, 0, 0, "ABCDEFGHIJKLMNOPQRSTUVW", "Bank"},
        {"8,1,1,2,0,0,Na,me,Bank", true, 8, 1.0f, 0, 0, "Na", "me,Bank"},
        {"9,1,1,2,0,0,Name,ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, 9, 1.0f, 0, 0, "Name", "ABCDEFGHIJKLMNOPQRSTUVW"},
        {"5,1,1.0e+002,2.0e+002,0,0", false},
        {"5,1,1.0e+002,2.0e+002,0,0,", false},
        {"5,one,1.0e+002,2.0e+002,0,0,Name,Bank", false},
        {"5,1,1.0e+002,wide,0,0,Name,Bank", false},
        {"5,1,1.0e+002;2.0e+002,0,0,Name,Bank", false},
        {"99999999999,1,1,2,0,0,Name,Bank", false},
        {"5,1,+-1,2,0,0,Name,Bank", false},
        // Coordinates that are not on the map, or not numbers, make a line unparsable.
        {"10,1,0,1.023e3,0,0,Edge,Bank", true, 10, 0.0f, 0, 0, "Edge", "Bank"},
        {"5,1,nan,2,0,0,Name,Bank", false},
        {"5,1,1,inf,0,0,Name,Bank", false},
        {"5,1,-inf,2,0,0,Name,Bank", false},
        {"5,1,3.4028235e38,2,0,0,Name,Bank", false},
        {"5,1,1e400,2,0,0,Name,Bank", false},
        {"5,1,-1,2,0,0,Name,Bank", false},
        {"5,1,1,1023.5,0,0,Name,Bank", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // each line sits between two good ones, which are read whatever becomes of it
        const PresetMapData data = readBack(std::string("1,0,0,0,0,0,First,B\n") + c.line + "\n2,0,0,0,0,0,Last,B");
        const auto& records = data.getRecords();
        // Stops before records[1] is read. The last line has no newline at its end and still
        // counts.
        ASSERT_EQ(c.kept ? 3u : 2u, records.size());
        EXPECT_STREQ("First", records.front().name);
        EXPECT_STREQ("Last", records.back().name);
        // For a dropped line records[1] is the "Last" record, so there is nothing more to compare.
        if (!c.kept)
            continue;
        const PresetMapRecord& r = records[1];
        EXPECT_EQ(c.id, r.id);
        // Exact comparison works because the expected values, such as 100.5, have exact float
        // forms.
        EXPECT_EQ(c.x, r.x);
        EXPECT_EQ(c.flagA, r.flagA);
        EXPECT_EQ(c.flagB, r.flagB);
        EXPECT_STREQ(c.name, r.name);
        EXPECT_STREQ(c.bank, r.bank);
    }
}

TEST_F(PresetMapCacheTest, AFileThatCannotBeOpenedChangesNothing)
{
    PresetMapData data;
    data.add(mapRecord(1001001, 1, 1.0f, 2.0f, "Kept", "Bank"));
    // A failed open must leave the list as it was, not empty it first.
    data.readCache("save/missing.dat", settings());
    ASSERT_EQ(1u, data.getRecords().size());
    EXPECT_STREQ("Kept", data.getRecords()[0].name);

    // a folder with content in the cache file's place cannot be replaced
    writeFile("save/blocked.dat/inside", "x");
    data.writeCache("save/blocked.dat", settings());
    EXPECT_EQ("x", readFile("save/blocked.dat/inside"));
}

TEST(PresetMapRecordTest, NamesAreCutToTwentyThreeCharactersAndFindByIdTakesTheFirst)
{
    PresetMapRecord record;
    // Fills the whole array so that no terminator is left over. setName has to write its own after
    // the 23rd character, or the comparison would read on into the old bytes.
    std::memset(record.name, 'x', sizeof(record.name));
    record.setName(std::string(40, 'n'));
    EXPECT_EQ(std::string(23, 'n'), record.name);
    record.setBank("Short");
    EXPECT_STREQ("Short", record.bank);

    PresetMapData data;
    // Ids are not kept unique on adding; of two records with id 5, the lookup returns the one
    // added first.
    data.add(mapRecord(5, 1, 0, 0, "first", ""));
    data.add(mapRecord(6, 1, 0, 0, "other", ""));
    data.add(mapRecord(5, 1, 0, 0, "second", ""));
    ASSERT_NE(nullptr, data.findById(5));
    EXPECT_STREQ("first", data.findById(5)->name);
    EXPECT_EQ(nullptr, data.findById(7));
}

TEST(PresetMapRecordTest, PaletteGivesEachTypeItsColourAndOtherForUnknownTypes)
{
    struct Case
    {
        int type;
        juce::uint8 r, g, b;
    };
    // Types outside the palette, here 12 and -1, share the grey of type 0. These colours are
    // opaque.
    const Case cases[] = {
        {0, 50, 50, 50}, {1, 9, 88, 9}, {5, 46, 122, 84}, {11, 143, 54, 121}, {12, 50, 50, 50}, {-1, 50, 50, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(juce::Colour(c.r, c.g, c.b), PresetMapRecord::getTypeColour(c.type));
    }
}

TEST_F(PresetMapCacheTest, CoordinatesGoToTheRecordsInWalkOrderAndRewriteTheCache)
{
    // The support holds three entries but only two records are added, so the third pair below has
    // no record to go to and leaves no line in the cache.
    FakeMapSupport support(settings(), {{"A", "B", 1, {}}, {"C", "B", 2, {}}, {"D", "B", 3, {}}});
    PresetMapData data;
    data.add(mapRecord(1001001, 1, 0, 0, "A", "B"));
    data.add(mapRecord(1001002, 2, 0, 0, "C", "B"));

    // more pairs than records: the walk stops with the records
    data.setCoordinates(support, {{1.0f, 2.0f}, {3.0f, 4.0f}, {5.0f, 6.0f}});
    EXPECT_EQ(3.0f, data.getRecords()[1].x);
    EXPECT_EQ(4.0f, data.getRecords()[1].y);
    EXPECT_EQ("1001001,1,1.000000e+00,2.000000e+00,0,0,A,B\n1001002,2,3.000000e+00,4.000000e+00,0,0,C,B\n",
              readFile(kCache));

    // fewer pairs than records: the rest keep their positions
    data.setCoordinates(support, {{7.0f, 8.0f}});
    EXPECT_EQ(7.0f, data.getRecords()[0].x);
    // The 3 is left from the first call, as the single pair reached only the first record.
    EXPECT_EQ(3.0f, data.getRecords()[1].x);
}

TEST_F(PresetMapCacheTest, OutputStreamWritesThroughTheFileAccessAndCannotMove)
{
    const std::unique_ptr<CCPFileIO> io(CCPFileIO::create(settings()));
    // An open that succeeds returns 0; without an open file the writes below would mean nothing.
    ASSERT_EQ(0, io->open("save/stream.bin", "wb"));
    {
        // The stream works on io by reference, so the inner block ends its life before io is
        // closed.
        VeltaneFileOutputStream stream(*io);
        EXPECT_TRUE(stream.write("abc", 3));
        EXPECT_TRUE(stream.writeByte('d'));
        // The refused move must not disturb what was written, as the final content "abcd" shows.
        EXPECT_FALSE(stream.setPosition(0));
        stream.flush();
    }
    // Closed before reading back, so that all bytes have reached the file.
    io->close();
    EXPECT_EQ("abcd", readFile("save/stream.bin"));
}

} // namespace
