#pragma once

#include "presets/ProgramRecord.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Where the preset a program was loaded from lives in the library, as a host project keeps it:
// the folders of its real bank, sub-bank and preset (an entry keeps its folder for life), the mark
// the preset was born with (EntryMark), whether it was chosen through "All", and a check of its
// real bank's name, which the path of an entry of "All" does not give. Together with the names of
// the record's preset path, checked against the name files of those folders, it tells the entry
// apart from every other, whatever names or places the others share, and from every entry made
// later in its place.
//
// The program record carries it in the label field, in the 16 bytes after the label text (20..35),
// which every reader of the record leaves as they are. It is bound to the record's preset path and
// selectors: a record whose path or selectors changed since it was stored (a program loaded by an
// older build, which knows nothing of these bytes and leaves them) no longer carries it, and its
// entry is known by its names only. A locator of the build before marks (its folders in wider
// fields, under a binding of its own) still reads, as one of a preset that had no mark.
//
// A preset in a folder numbered past kMaxFolder (a folder copied or planted with a high number,
// after which every new entry of its level takes a higher one) is kept without its folders, under
// a binding of its own: the record carries the rest, and the preset is found by the record's names
// together with its mark and its bank name's check, so never as one made later in its place.
struct EntryLocator
{
    static constexpr std::size_t kOffset = 20;
    static constexpr std::size_t kSize = 16;
    // The highest folder number a locator carries.
    static constexpr int kMaxFolder = (1 << 20) - 1;

    // A locator of no folders (the default) stores none.
    int bankFolder = -1;
    int subBankFolder = -1;
    int presetFolder = -1;
    // False for a locator read from a record that carries no folders: its folders are -1.
    bool carriesFolders = true;
    bool viaAll = false;
    std::uint16_t bankNameCheck = 0;
    // The bits of the preset's mark that a project carries (EntryMark::kCarriedMask); 0 for a
    // preset that had no mark.
    std::uint32_t presetMark = 0;

    // The check of a bank's name kept with the folders.
    static std::uint16_t checkOfBankName(std::string_view name);
    // What a locator carries of a preset's mark.
    static std::uint32_t carriedMark(std::uint64_t mark);
    // Whether a preset that holds the mark is the one the locator was stored for: one of the same
    // mark, or, for a locator of a preset that had none, a preset that still has none or has been
    // given one since (EntryMark::continues). A preset made later in its place has a mark of its own.
    bool fitsMark(std::uint64_t mark) const;

    bool operator==(const EntryLocator&) const = default;
};

// The label text "Vanthor-V2 V2.0" and its terminator take the label's first 16 bytes.
static_assert(EntryLocator::kOffset == ProgramRecord::kLabelOffset + 16);
static_assert(EntryLocator::kOffset + EntryLocator::kSize == ProgramRecord::kLabelOffset + ProgramRecord::kLabelSize);

// Stores the locator, bound to the record's preset path and selectors as they are now: with its
// folders where they are all in 0..kMaxFolder, without them where one lies past kMaxFolder or the
// locator carries none; a locator of no folders stores none, so that the record carries no locator.
// Never allocates or locks: the audio thread stores the locator of a preset that MIDI chose.
void storeEntryLocator(ProgramRecord& record, const EntryLocator& locator);

// The locator the record carries, bound to its path and selectors; none otherwise.
std::optional<EntryLocator> readEntryLocator(const ProgramRecord& record);

// Stores a selector (206..208) of the record, keeping the locator it carries bound: the sound and
// the entry it came from stay as they are while the selection moves. Never allocates or locks.
void storeBoundSelector(ProgramRecord& record, int index, float value);
