/*
 * Keeps pointers to the records that pass the instrument mask, in display order, and answers the
 * table's callbacks by indexing them. A new record list, a new mask or a new sort order is stored
 * first, then refresh rebuilds, sorts and redraws the rows. The selection is held as a record
 * pointer, not a row number, so it survives filtering and sorting.
 */
#include "soundmap/CPresetListComponent.h"

#include "soundmap/CMapLookAndFeel.h"
#include "soundmap/IPresetSelector.h"
#include "soundmap/PresetMapData.h"

#include <algorithm>

namespace
{

constexpr int kMinColumnWidth = 30;
constexpr int kMaskBits = 32;
constexpr int kNameIndent = 16;
constexpr int kIconX = 2;
constexpr int kIconY = 4;
const juce::Colour kOutline(128, 128, 128);

struct Column
{
    int id;
    const char* title;
    int width;
};

// The ids are the sorter's own, so the id of a clicked header can be passed to it as is. The
// widths add up to 500 of the table's 512 pixels.
constexpr Column kColumns[] = {
    {PresetListSorter::kNameColumn, "Name", 235},
    {PresetListSorter::kInstrumentColumn, "Instrument", 80},
    {PresetListSorter::kAuthorColumn, "Author", 125},
    {PresetListSorter::kSnapColumn, "Snap", 60},
};

// Indexed by the record's type, so the order matters.
constexpr const char* kTypeNames[PresetMapRecord::kTypeCount] = {
    "Other", "Pad", "Bass", "Lead", "Efx", "FM", "Brass", "Perc.", "Sequence", "Strings", "Guitar", "Keyboard",
};

} // namespace

CPresetListComponent::CPresetListComponent()
    : icon(std::make_unique<PresetMapButton>(nullptr, 0)),
      table(std::make_unique<juce::TableListBox>("preset list", this))
{
    table->setName("presets");
    addAndMakeVisible(*table);
    for (const Column& column : kColumns)
        table->getHeader().addColumn(column.title, column.id, column.width, kMinColumnWidth);
    table->setColour(juce::ListBox::outlineColourId, kOutline);
    table->setOutlineThickness(1);
    icon->setSize(kIconSize, kIconSize);
    setSize(kSize, kSize);
}

void CPresetListComponent::paint(juce::Graphics& g)
{
    g.fillAll(CMapLookAndFeel::kBackground);
}

void CPresetListComponent::resized()
{
    table->setBounds(0, 0, kSize, kSize);
}

void CPresetListComponent::setRecords(const PresetMapData* list)
{
    // The rows will point into this list, so it must outlive them.
    records = list;
    refresh();
}

void CPresetListComponent::setInstrumentMask(int newMask)
{
    mask = newMask;
    refresh();
}

void CPresetListComponent::selectRecord(const PresetMapRecord* record)
{
    // Stored before the row is selected: selectedRowsChanged then finds the record already current
    // and doesn't send it to the selector again.
    selected = record;
    const auto row = std::find(rows.begin(), rows.end(), record);
    if (record != nullptr && row != rows.end())
        table->selectRow((int)(row - rows.begin()), false, true);
}

void CPresetListComponent::refresh()
{
    rows.clear();
    // The type is wrapped into 0..31 before the shift, negative values included: 33 tests bit 1,
    // and -1 tests bit 31, which the default mask of 4095 leaves out.
    if (records != nullptr)
        for (const PresetMapRecord& record : records->getRecords())
            if (((mask >> (((record.type % kMaskBits) + kMaskBits) % kMaskBits)) & 1) != 0)
                rows.push_back(&record);
    // The sign carries the direction and the magnitude the column; 0 keeps the order of the record
    // list.
    if (sortColumn != 0)
        std::sort(rows.begin(), rows.end(), PresetListSorter(std::abs(sortColumn), sortColumn < 0, snapshots));
    table->updateContent();
    table->repaint();
}

int CPresetListComponent::getNumRows()
{
    return (int)rows.size();
}

bool CPresetListComponent::showsSelected(int row) const
{
    // Compares records, not the table's own row selection, so the highlight follows the preset
    // when its row moves.
    return row >= 0 && row < (int)rows.size() && rows[(std::size_t)row] == selected;
}

void CPresetListComponent::paintRowBackground(juce::Graphics& g, int row, int, int, bool)
{
    if (showsSelected(row))
        g.fillAll(getLookAndFeel().findColour(juce::ListBox::textColourId));
}

juce::String CPresetListComponent::typeName(int type)
{
    return kTypeNames[type >= 0 && type < PresetMapRecord::kTypeCount ? type : 0];
}

juce::String CPresetListComponent::getCellText(int row, int columnId) const
{
    if (row < 0 || row >= (int)rows.size())
        return "xxx";
    const PresetMapRecord& record = *rows[(std::size_t)row];
    switch (columnId)
    {
    case PresetListSorter::kNameColumn:
        return record.name;
    case PresetListSorter::kInstrumentColumn:
        return typeName(record.type);
    case PresetListSorter::kAuthorColumn:
        return record.bank;
    case PresetListSorter::kSnapColumn:
    {
        const int number = PresetListSorter::snapshotNumber(&record, snapshots);
        // Snapshot 2 shows as "*2", and a preset in no snapshot as blanks.
        return number == 0 ? juce::String("  ") : "*" + juce::String(number);
    }
    default:
        return "xxx";
    }
}

void CPresetListComponent::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    int indent = 0;
    const bool inRange = row >= 0 && row < (int)rows.size();
    if (inRange && columnId == PresetListSorter::kNameColumn)
    {
        // One icon serves all rows, so its type and state are set anew before each drawing. The
        // saved state ends with this block, which puts the origin back for the text.
        icon->setType(rows[(std::size_t)row]->type);
        icon->setToggleState(showsSelected(row), juce::dontSendNotification);
        juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(kIconX, kIconY);
        icon->paintButton(g, false, false);
        indent = kNameIndent;
    }
    const juce::LookAndFeel& look = getLookAndFeel();
    // A selected row is filled with the text colour, so its text takes the background colour to
    // stay readable.
    g.setColour(look.findColour(showsSelected(row) ? juce::ListBox::backgroundColourId : juce::ListBox::textColourId));
    // In a name cell 235 wide, the text starts at 18 and is 215 wide, leaving 2 pixels free at the
    // right.
    g.drawText(getCellText(row, columnId), indent + 2, 0, width - indent - 4, height,
               juce::Justification::centredLeft, true);
    g.setColour(juce::Colours::black.withAlpha(0.2f));
    g.fillRect(width - 1, 0, 1, height);
}

void CPresetListComponent::sortOrderChanged(int newSortColumnId, bool isForwards)
{
    sortColumn = isForwards ? newSortColumnId : -newSortColumnId;
    refresh();
}

void CPresetListComponent::selectedRowsChanged(int lastRowSelected)
{
    // An emptied table selection arrives as -1 and leaves the held record as it was.
    if (lastRowSelected < 0 || lastRowSelected >= (int)rows.size())
        return;
    const PresetMapRecord* record = rows[(std::size_t)lastRowSelected];
    if (record == selected)
        return;
    if (selector != nullptr)
        selector->selectPreset(record);
    selected = record;
}
