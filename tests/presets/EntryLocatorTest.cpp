#include "presets/EntryLocator.h"
#include "presets/EntryMark.h"
#include "presets/RecordText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>

namespace
{

// A record as a load leaves it: the path and selectors of a preset chosen through "All".
ProgramRecord loadedRecord()
{
    ProgramRecord record;
    resetProgramRecord(record);
    writeRecordText(record, ProgramRecord::kPresetPathOffset, ProgramRecord::kPresetPathSize, "All/Main/Init");
    record.setFloatAt(ProgramRecord::kBankSelectorOffset, 0.75f);
    record.setFloatAt(ProgramRecord::kSubBankSelectorOffset, 0.5f);
    record.setFloatAt(ProgramRecord::kPresetSelectorOffset, 0.25f);
    return record;
}

// The locator comes back from the record it was stored in, whole, up to the highest folder number
// it carries, and without its folders but with all the rest past that number; a record whose path
// or selectors changed since (an older build loaded another preset into it, leaving the label's
// bytes), or that never had one, carries none.
TEST(EntryLocator, ARecordCarriesItsLocatorOnlyWhileItsPathAndSelectorsStay)
{
    EntryLocator locator;
    locator.bankFolder = EntryLocator::kMaxFolder;
    locator.subBankFolder = 7;
    locator.presetFolder = 123456;
    locator.viaAll = true;
    locator.bankNameCheck = EntryLocator::checkOfBankName("Bbb");
    locator.presetMark = EntryLocator::carriedMark(EntryMark::make());
    EntryLocator far = locator;
    far.presetFolder = EntryLocator::kMaxFolder + 1;
    EntryLocator withoutFolders = locator;
    withoutFolders.bankFolder = -1;
    withoutFolders.subBankFolder = -1;
    withoutFolders.presetFolder = -1;
    withoutFolders.carriesFolders = false;
    const auto anotherPath = [](ProgramRecord& record) {
        writeRecordText(record, ProgramRecord::kPresetPathOffset, ProgramRecord::kPresetPathSize, "Aaa/Main/Init");
    };

    struct Case
    {
        const char* label;
        std::function<void(ProgramRecord&)> after;
        std::optional<EntryLocator> read;
    };
    const Case cases[] = {
        {"as stored", [](ProgramRecord&) {}, locator},
        {"the parameters and the program name changed",
         [](ProgramRecord& record) {
             record.storeParameter(17, 0.1f);
             writeRecordText(record, ProgramRecord::kProgramNameOffset, ProgramRecord::kProgramNameSize, "Song");
         },
         locator},
        {"another path", anotherPath, std::nullopt},
        {"another preset selector of the same path",
         [](ProgramRecord& record) { record.setFloatAt(ProgramRecord::kPresetSelectorOffset, 0.5f); }, std::nullopt},
        {"the label's bytes of an older record",
         [](ProgramRecord& record) { std::memset(record.data() + EntryLocator::kOffset, 0, EntryLocator::kSize); },
         std::nullopt},
        {"a locator of no folders stored over it",
         [](ProgramRecord& record) { storeEntryLocator(record, EntryLocator()); }, std::nullopt},
        {"a locator of a folder past the highest one carried stored over it",
         [&far](ProgramRecord& record) { storeEntryLocator(record, far); }, withoutFolders},
        {"that locator read back and stored again",
         [&far](ProgramRecord& record) {
             storeEntryLocator(record, far);
             storeEntryLocator(record, readEntryLocator(record).value_or(EntryLocator()));
         },
         withoutFolders},
        {"that locator stored, then another path",
         [&far, anotherPath](ProgramRecord& record) {
             storeEntryLocator(record, far);
             anotherPath(record);
         },
         std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ProgramRecord record = loadedRecord();
        storeEntryLocator(record, locator);
        c.after(record);
        EXPECT_EQ(c.read, readEntryLocator(record));
    }
    EXPECT_NE(EntryLocator::checkOfBankName("Bbb"), EntryLocator::checkOfBankName("Bbc"));
}

// A host project of the build before marks keeps its locator (these bytes are what that build
// stored for Bbb's preset in P3/B0/I1, chosen through "All"): it still reads, as the locator of a
// preset that had no mark.
TEST(EntryLocator, ALocatorOfTheBuildBeforeMarksReadsAsOneOfAPresetWithoutAMark)
{
    constexpr unsigned char kStored[EntryLocator::kSize] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10,
                                                            0x00, 0x00, 0x00, 0x2c, 0xea, 0x2b, 0x0f, 0xf1};
    ProgramRecord record = loadedRecord();
    std::memcpy(record.data() + EntryLocator::kOffset, kStored, sizeof kStored);

    EntryLocator expected;
    expected.bankFolder = 3;
    expected.subBankFolder = 0;
    expected.presetFolder = 1;
    expected.viaAll = true;
    expected.bankNameCheck = EntryLocator::checkOfBankName("Bbb");
    const std::optional<EntryLocator> read = readEntryLocator(record);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(expected, *read);

    writeRecordText(record, ProgramRecord::kPresetPathOffset, ProgramRecord::kPresetPathSize, "All/Main/Other");
    EXPECT_FALSE(readEntryLocator(record).has_value()) << "bound to the path as before";
}

// The preset a locator was stored for is the one whose folder holds its mark; a preset made later
// in its place never fits, whatever the locator was stored with. A locator of a preset that had no
// mark fits that preset while it has none, and once it has been given one.
TEST(EntryLocator, OnlyThePresetItWasStoredForFitsItsMark)
{
    const std::uint64_t made = EntryMark::make();
    const std::uint64_t adopted = EntryMark::makeAdopted();
    struct Case
    {
        const char* label;
        std::uint64_t storedFor; // the preset's mark when the locator was stored
        std::uint64_t found;     // the mark of the preset in those folders now
        bool fits;
    };
    const Case cases[] = {
        {"the same preset", made, made, true},
        {"a preset made later in its place", made, EntryMark::make(), false},
        {"a preset of an older build in its place", made, EntryMark::kNone, false},
        {"the same adopted preset", adopted, adopted, true},
        {"a preset made later in an adopted one's place", adopted, made, false},
        {"a preset without a mark, still without", EntryMark::kNone, EntryMark::kNone, true},
        {"a preset without a mark, given one since", EntryMark::kNone, adopted, true},
        {"a preset made later in the place of one without a mark", EntryMark::kNone, made, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EntryLocator locator;
        locator.presetMark = EntryLocator::carriedMark(c.storedFor);
        EXPECT_EQ(c.fits, locator.fitsMark(c.found));
    }
}

} // namespace
