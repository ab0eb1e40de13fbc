/*
 * Orders record pointers by one column: compare gives a three-way result, which operator() turns
 * into the less-than a sort expects.
 */
#include "soundmap/PresetListSorter.h"

#include "soundmap/PresetMapRecord.h"

namespace
{

// Shown numbers of the slots North, East, South, West.
constexpr std::array<int, 4> kShownNumber = {2, 4, 3, 1};

int compareBytes(const char* a, const char* b)
{
    for (std::size_t i = 0;; ++i)
    {
        // Where char is signed, byte 0xE9 would be negative and go before "A"; unsigned, 233 goes
        // after 65.
        const auto ca = (unsigned char)a[i];
        const auto cb = (unsigned char)b[i];
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // Both bytes are equal here, so a zero ends both strings. A mere prefix was decided above:
        // "Bass" goes before "Bass 2", as 0 < 32.
        if (ca == 0)
            return 0;
    }
}

int compareInts(int a, int b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

PresetListSorter::PresetListSorter(int column, bool descending, const SnapshotSlots* slots)
    : column(column), descending(descending), slots(slots)
{
}

int PresetListSorter::snapshotNumber(const PresetMapRecord* record, const SnapshotSlots* slots)
{
    if (slots == nullptr || record == nullptr)
        return 0;
    for (std::size_t slot = 0; slot < slots->size(); ++slot)
        if ((*slots)[slot] == record)
            return kShownNumber[slot];
    return 0;
}

int PresetListSorter::compare(const PresetMapRecord& a, const PresetMapRecord& b) const
{
    switch (column)
    {
    case kNameColumn:
        return compareBytes(a.name, b.name);
    case kInstrumentColumn:
        return compareInts(a.type, b.type);
    case kAuthorColumn:
        return compareBytes(a.bank, b.bank);
    case kSnapColumn:
        return compareInts(snapshotNumber(&a, slots), snapshotNumber(&b, slots));
    default:
        return 0;
    }
}

bool PresetListSorter::operator()(const PresetMapRecord* a, const PresetMapRecord* b) const
{
    const int r = compare(*a, *b);
    // Negating r keeps ties at 0, hence false in both directions, as a strict weak ordering
    // requires; negating the boolean would not.
    return (descending ? -r : r) < 0;
}
