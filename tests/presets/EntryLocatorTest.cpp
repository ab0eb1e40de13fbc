#include "presets/EntryLocator.h"
#include "presets/RecordText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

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
// a start lists; a record whose path or selectors changed since (an older build loaded another
// preset into it, leaving the label's bytes), or that never had one, carries none.
TEST(EntryLocator, ARecordCarriesItsLocatorOnlyWhileItsPathAndSelectorsStay)
{
    EntryLocator locator;
    locator.bankFolder = 999999999;
    locator.subBankFolder = 7;
    locator.presetFolder = 123456;
    locator.viaAll = true;
    locator.bankNameCheck = EntryLocator::checkOfBankName("Bbb");

    struct Case
    {
        const char* label;
        std::function<void(ProgramRecord&)> after;
        bool carried;
    };
    const Case cases[] = {
        {"as stored", [](ProgramRecord&) {}, true},
        {"the parameters and the program name changed",
         [](ProgramRecord& record) {
             record.storeParameter(17, 0.1f);
             writeRecordText(record, ProgramRecord::kProgramNameOffset, ProgramRecord::kProgramNameSize, "Song");
         },
         true},
        {"another path",
         [](ProgramRecord& record) {
             writeRecordText(record, ProgramRecord::kPresetPathOffset, ProgramRecord::kPresetPathSize, "Aaa/Main/Init");
         },
         false},
        {"another preset selector of the same path",
         [](ProgramRecord& record) { record.setFloatAt(ProgramRecord::kPresetSelectorOffset, 0.5f); }, false},
        {"the label's bytes of an older record",
         [](ProgramRecord& record) { std::memset(record.data() + EntryLocator::kOffset, 0, EntryLocator::kSize); },
         false},
        {"a locator of no folders stored over it",
         [](ProgramRecord& record) { storeEntryLocator(record, EntryLocator()); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ProgramRecord record = loadedRecord();
        storeEntryLocator(record, locator);
        c.after(record);
        const std::optional<EntryLocator> read = readEntryLocator(record);
        EXPECT_EQ(c.carried, read.has_value());
        if (c.carried && read)
        {
            EXPECT_EQ(locator, *read);
        }
    }
    EXPECT_NE(EntryLocator::checkOfBankName("Bbb"), EntryLocator::checkOfBankName("Bbc"));
}

} // namespace
