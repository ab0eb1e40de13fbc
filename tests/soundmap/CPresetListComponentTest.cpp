/*
 * Checks how the preset list sorts, filters and selects, how the type filter reports its mask, and
 * how large the tick box is drawn. The fixture hands the list pointers to a record table, the
 * snapshot slots and a recording selector; the tests then change mask, sort column or selection
 * and compare the rows, or the calls that reached the selector. The filter test works the real
 * buttons and collects the masks its listener sees.
 */
#include "tests/gui/support/MessageDispatch.h"
#include "tests/soundmap/MapRecords.h"

#include "soundmap/CInstSelectorComponent.h"
#include "soundmap/CMapLookAndFeel.h"
#include "soundmap/CPresetListComponent.h"
#include "soundmap/IPresetSelector.h"
#include "soundmap/PresetMapData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class RecordingSelector : public IPresetSelector
{
public:
    void selectPreset(const PresetMapRecord* record) override { selected.push_back(record); }
    void closeBrowser() override {}

    std::vector<const PresetMapRecord*> selected;
};

// Holds Shift down in JUCE's current modifier keys for the life of the object.
class ShiftHeld
{
public:
    ShiftHeld() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier); }
    ~ShiftHeld() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
};

// A list over four records in cache order: "beta" (bass), "Zeta" (pad), "alpha" (lead) and
// "Gamma" (bass).
class CPresetListComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data.add(mapRecord(1, 2, 0, 0, "beta", "Mia"));
        data.add(mapRecord(2, 1, 0, 0, "Zeta", "ann"));
        data.add(mapRecord(3, 3, 0, 0, "alpha", "Bob"));
        data.add(mapRecord(4, 2, 0, 0, "Gamma", "Zed"));
        list.setSelector(&selector);
        list.setSnapshots(&slots);
        list.setRecords(&data);
    }

    const PresetMapRecord* record(int n) const { return &data.getRecords()[(std::size_t)n]; }

    std::string names() const
    {
        std::string text;
        for (const PresetMapRecord* row : list.getRows())
            text += std::string(row->name) + " ";
        return text;
    }

    // Declared first so that JUCE runs before the list is built and until after it is destroyed.
    // The list comes last because it is given pointers to the members between.
    juce::ScopedJuceInitialiser_GUI juce;
    PresetMapData data;
    PresetListSorter::SnapshotSlots slots {};
    RecordingSelector selector;
    CPresetListComponent list;
};

TEST_F(CPresetListComponentTest, RowsFollowTheMaskAndTheSortColumn)
{
    EXPECT_EQ("beta Zeta alpha Gamma ", names());

    // West holds Gamma (#1), North alpha (#2), East beta (#4)
    slots = {record(2), record(0), nullptr, record(3)};
    struct Case
    {
        const char* label;
        int column;
        bool forwards;
        std::string rows;
    };
    // Capitals have lower byte values than small letters: G (71) and Z (90) come before a (97) and
    // b (98), and the authors run Bob, Mia, Zed, ann. The last case needs the list to read the
    // slots through the pointer from SetUp, since they were filled after it.
    const Case cases[] = {
        {"name by byte value", 1, true, "Gamma Zeta alpha beta "},
        {"name descending", 1, false, "beta alpha Zeta Gamma "},
        {"author by byte value", 3, true, "alpha beta Gamma Zeta "},
        {"snap: none, West, North, East", 4, true, "Zeta Gamma alpha beta "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        list.sortOrderChanged(c.column, c.forwards);
        EXPECT_EQ(c.rows, names());
    }
    // Slot index and shown number differ: index 3 shows as *1, index 0 as *2 and index 1 as *4.
    // Zeta is in no slot.
    const char* const shown[] = {"  ", "*1", "*2", "*4"};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(shown[row], list.getCellText(row, 4)) << "row " << row;

    list.sortOrderChanged(2, true);
    list.setInstrumentMask(1 << 2);
    ASSERT_EQ(2u, list.getRows().size());
    EXPECT_EQ("Bass", list.getCellText(0, 2));
    // Two rows are left, so row 2 is past the end and yields a placeholder text.
    EXPECT_EQ("xxx", list.getCellText(2, 1));
    list.setInstrumentMask(0);
    EXPECT_TRUE(list.getRows().empty());
}

TEST_F(CPresetListComponentTest, ChoosingARowSelectsThroughTheBrowserOnce)
{
    list.getTable().selectRow(2);
    ASSERT_EQ(1u, selector.selected.size());
    EXPECT_EQ(record(2), selector.selected[0]);
    EXPECT_EQ(record(2), list.getSelectedRecord());

    // the browser's own selection and a click on the selected row send nothing back
    list.selectRecord(record(1));
    list.getTable().selectRow(1);
    EXPECT_EQ(1u, selector.selected.size());
    EXPECT_EQ(1, list.getTable().getSelectedRow());

    // a record that the filter hides stays selected and shows again with its type
    list.setInstrumentMask(1 << 3);
    // Zeta has type 1, so under this mask it has no row when it is selected. The selection is kept
    // by record, and none of these steps calls the selector.
    list.selectRecord(record(1));
    EXPECT_EQ(record(1), list.getSelectedRecord());
    list.setInstrumentMask(CPresetListComponent::kAllTypes);
    EXPECT_EQ(record(1), list.getSelectedRecord());
    EXPECT_EQ(1u, selector.selected.size());
}

TEST(CInstSelectorComponentTest, TogglesAllNoneAndSoloSetTheMask)
{
    juce::ScopedJuceInitialiser_GUI juce;
    CInstSelectorComponent filter;
    std::vector<int> masks;
    struct Listener : juce::ChangeListener
    {
        explicit Listener(std::vector<int>& masks) : masks(masks) {}
        void changeListenerCallback(juce::ChangeBroadcaster* source) override
        {
            masks.push_back(static_cast<CInstSelectorComponent*>(source)->getMask());
        }
        std::vector<int>& masks;
    } listener(masks);
    filter.addChangeListener(&listener);

    filter.getNoneButton().triggerClick();
    dispatchMessagesFor(50);
    EXPECT_FALSE(filter.getNoneButton().isVisible());
    EXPECT_FALSE(filter.getToggle(5).getToggleState());
    {
        // Shift has to be released before the next toggle, which adds its bit to the mask: 4 + 2 =
        // 6.
        ShiftHeld shift;
        filter.toggleInstrument(2, true);
    }
    EXPECT_TRUE(filter.getToggle(2).getToggleState());
    // No messages are dispatched between the Shift toggle and this one, yet 4 and 6 are both
    // expected. The filter therefore has to notify its listeners at once; a queued change message
    // would merge the two.
    filter.getToggle(1).setToggleState(true, juce::sendNotificationSync);
    filter.getAllButton().triggerClick();
    dispatchMessagesFor(50);
    EXPECT_TRUE(filter.getNoneButton().isVisible());
    EXPECT_TRUE(filter.getToggle(11).getToggleState());
    EXPECT_EQ((std::vector<int> {0, 4, 6, 4095}), masks);
    filter.removeChangeListener(&listener);
}

TEST(CMapLookAndFeelTest, TickBoxGrowsWithTheToggleUpToFifteenPixels)
{
    struct Case
    {
        int height;
        juce::Rectangle<int> box;
    };
    // The side is half the height, 12 and 15 here, and the box is centred in whole pixels: (30 -
    // 15) / 2 = 7.
    const Case cases[] = {{24, {4, 6, 12, 12}}, {30, {4, 7, 15, 15}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(c.box, CMapLookAndFeel::tickBoxBounds(c.height));
    }
}

} // namespace
