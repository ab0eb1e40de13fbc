#pragma once

#include <array>

struct PresetMapRecord;

// The order of the preset list for one column, ascending or descending: names and banks by
// their bytes as unsigned values, types and snapshot numbers as integers.
class PresetListSorter
{
public:
    // The browser's snapshot slots: North, East, South, West.
    using SnapshotSlots = std::array<const PresetMapRecord*, 4>;

    static constexpr int kNameColumn = 1;
    static constexpr int kInstrumentColumn = 2;
    static constexpr int kAuthorColumn = 3;
    static constexpr int kSnapColumn = 4;

    PresetListSorter(int column, bool descending, const SnapshotSlots* slots);

    // -1, 0 or 1 as a goes before, with or after b (before descending is applied).
    int compare(const PresetMapRecord& a, const PresetMapRecord& b) const;
    bool operator()(const PresetMapRecord* a, const PresetMapRecord* b) const;

    // The number the user sees for a record's snapshot: 1 West, 2 North, 3 South, 4 East, 0
    // for none. Slots are tested North, East, South, West; the first match counts.
    static int snapshotNumber(const PresetMapRecord* record, const SnapshotSlots* slots);

private:
    int column;
    bool descending;
    const SnapshotSlots* slots;
};
