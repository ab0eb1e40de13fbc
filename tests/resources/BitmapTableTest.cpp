/*
 * Holds the embedded pictures to a fixed list of ids, sizes and frame counts. The list is looked
 * up in the table row by row, then the two sets of ids are compared, so a picture missing from
 * either side fails. A separate pass decodes the data of every table row and compares the real
 * size with the stated one, and ids outside the table must find neither a row nor data.
 */
#include "resources/BitmapResources.h"
#include "tests/resources/DecodedPictures.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

// Every picture the editor asks for, with the frame size and frame count its looks, layouts and
// windows are built on; consecutive ids of one size share a row.
struct Expected
{
    int firstId;
    // Inclusive: a row for a single picture repeats its id here.
    int lastId;
    int frameWidth;
    // Height of one frame, not of the whole picture.
    int frameHeight;
    int frames;
};

// The runs must not span unused ids: 134 lies between two rows of the same size, and joining them
// would demand a picture that the unknown-id test expects to be absent.
constexpr Expected kExpected[] = {
    {128, 128, 1010, 27, 1},   {129, 129, 30, 22, 2},     {130, 131, 30, 22, 1},     {132, 133, 11, 17, 1},
    {135, 138, 11, 17, 1},     {140, 141, 30, 22, 1},     {142, 143, 31, 22, 2},     {144, 145, 37, 22, 2},
    {146, 147, 15, 8, 2},      {148, 148, 10, 10, 2},     {149, 149, 31, 22, 2},     {150, 150, 37, 17, 1},
    {151, 152, 30, 22, 1},     {153, 153, 31, 22, 2},     {154, 154, 37, 22, 2},     {200, 200, 28, 27, 64},
    {201, 201, 25, 27, 64},    {202, 202, 27, 28, 64},    {205, 205, 27, 27, 64},    {210, 210, 29, 26, 64},
    {211, 211, 25, 27, 64},    {220, 221, 11, 81, 64},    {230, 230, 109, 116, 61},  {240, 240, 15, 15, 64},
    {250, 250, 22, 22, 64},    {300, 300, 17, 23, 2},     {301, 301, 17, 23, 4},     {310, 310, 20, 11, 2},
    {311, 311, 7, 7, 2},       {312, 316, 12, 12, 2},     {317, 318, 6, 7, 1},       {350, 350, 19, 36, 3},
    {351, 351, 24, 9, 2},      {352, 352, 14, 18, 2},     {353, 353, 7, 27, 3},      {400, 401, 17, 23, 2},
    {420, 424, 68, 16, 2},     {425, 427, 66, 36, 2},     {428, 428, 14, 18, 2},     {429, 429, 44, 16, 2},
    {450, 450, 15, 23, 12},    {451, 451, 16, 23, 12},    {1000, 1002, 1010, 660, 1}, {1010, 1016, 434, 208, 1},
    {1017, 1017, 739, 183, 1}, {1018, 1018, 772, 97, 1}, {1019, 1019, 130, 101, 1}, {2000, 2000, 24, 133, 3},
    {2001, 2001, 15, 85, 2},   {2002, 2002, 24, 133, 6},  {2003, 2003, 14, 85, 2},   {2004, 2004, 24, 133, 6},
    {2005, 2005, 24, 133, 3},  {2006, 2006, 14, 85, 2},   {2007, 2007, 24, 133, 6},  {2008, 2008, 14, 85, 2},
    {2009, 2009, 25, 133, 6},  {2010, 2010, 14, 85, 2},   {2011, 2011, 24, 133, 6},  {2012, 2012, 25, 133, 3},
    {3000, 3040, 1010, 485, 1}, {99000, 99000, 11, 7, 1}, {99001, 99001, 22, 61, 1}, {99002, 99002, 64, 20, 2},
    {99003, 99004, 13, 13, 2}, {99005, 99005, 280, 114, 1}, {99006, 99006, 91, 21, 1}, {99100, 99101, 12, 24, 1},
    {99102, 99102, 34, 24, 2},
};

} // namespace

TEST(BitmapTableTest, EveryPictureTheEditorUsesHasItsSizeAndFrames)
{
    std::set<int> expectedIds;
    for (const auto& e : kExpected)
    {
        for (int id = e.firstId; id <= e.lastId; ++id)
        {
            SCOPED_TRACE(id);
            expectedIds.insert(id);
            const auto* info = resources::findBitmapInfo(id);
            // Ends the test here, since the checks below read through the pointer.
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->id, id);
            EXPECT_EQ(info->frames, e.frames);
            EXPECT_EQ(info->width, e.frameWidth);
            // Frames are stacked from top to bottom, so only the height grows with their number:
            // picture 200 has 64 frames of 27 rows, 1728 in all, and stays 28 wide.
            EXPECT_EQ(info->height, e.frameHeight * e.frames);
        }
    }
    std::set<int> tableIds;
    for (const auto& row : resources::bitmapTable())
        tableIds.insert(row.id);
    // Catches table rows that the list does not name, which the lookups above cannot see.
    EXPECT_EQ(tableIds, expectedIds);
}

TEST(BitmapTableTest, EveryEmbeddedPictureDecodesToItsTableSize)
{
    for (const auto& row : resources::bitmapTable())
    {
        SCOPED_TRACE(row.id);
        const auto png = resources::findBitmap(row.id);
        ASSERT_NE(png.data, nullptr);
        // A PNG signature alone takes 8 bytes, so a picture must have more than that.
        ASSERT_GT(png.size, 8u);
        const auto& image = DecodedPictures::get(row.id);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), row.width);
        EXPECT_EQ(image.getHeight(), row.height);
    }
}

TEST(BitmapTableTest, UnknownIdsFindNothing)
{
    // Most of these border a run in use, such as 127 before 128 or 3041 after 3040, or fall in a
    // gap like 139, so a lookup that settles for a near id fails.
    for (int id : {0, 127, 134, 139, 999, 2013, 3041, 33464, 99007, 99103})
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(resources::findBitmapInfo(id), nullptr);
        EXPECT_EQ(resources::findBitmap(id).data, nullptr);
        EXPECT_EQ(resources::findBitmap(id).size, 0u);
    }
}
