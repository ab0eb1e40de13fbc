#pragma once

#include "soundmap/PresetListSorter.h"
#include "soundmap/PresetMapButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class IPresetSelector;
class PresetMapData;
struct PresetMapRecord;

// The browser's list view: a sortable table of the map's presets that pass the instrument
// filter, with the columns Name, Instrument, Author and Snap. Choosing a row selects and loads
// that preset through the browser.
class CPresetListComponent : public juce::Component, public juce::TableListBoxModel
{
public:
    static constexpr int kSize = 512;
    static constexpr int kAllTypes = 4095;
    static constexpr int kIconSize = 12;

    CPresetListComponent();

    void paint(juce::Graphics& g) override;
    void resized() override;

    void setSelector(IPresetSelector* newSelector) { selector = newSelector; }
    void setSnapshots(const PresetListSorter::SnapshotSlots* slots) { snapshots = slots; }
    void setRecords(const PresetMapData* list);
    void setInstrumentMask(int newMask);
    // Holds the record as selected, and selects its row when the filter shows it.
    void selectRecord(const PresetMapRecord* record);
    // Rebuilds the rows from the records, the mask and the sort column.
    void refresh();

    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool rowIsSelected) override;
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool rowIsSelected) override;
    void sortOrderChanged(int newSortColumnId, bool isForwards) override;
    void selectedRowsChanged(int lastRowSelected) override;

    const std::vector<const PresetMapRecord*>& getRows() const { return rows; }
    const PresetMapRecord* getSelectedRecord() const { return selected; }
    int getInstrumentMask() const { return mask; }
    juce::TableListBox& getTable() { return *table; }

    // The text of a cell: "xxx" for a row out of range.
    juce::String getCellText(int row, int columnId) const;
    // The name of an instrument type; types outside 0..11 show as "Other".
    static juce::String typeName(int type);

private:
    bool showsSelected(int row) const;

    IPresetSelector* selector = nullptr;
    int mask = kAllTypes;
    int sortColumn = 0;
    const PresetMapData* records = nullptr;
    std::vector<const PresetMapRecord*> rows;
    const PresetMapRecord* selected = nullptr;
    std::unique_ptr<PresetMapButton> icon;
    const PresetListSorter::SnapshotSlots* snapshots = nullptr;
    std::unique_ptr<juce::TableListBox> table;
};
