#pragma once

#include "presets/ProgramRecord.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Where the preset a program was loaded from lives in the library, as a host project keeps it:
// the folders of its real bank, sub-bank and preset (an entry keeps its folder for life), whether
// it was chosen through "All", and a check of its real bank's name, which the path of an entry of
// "All" does not give. Together with the names of the record's preset path, checked against the
// name files of those folders, it tells the entry apart from every other, whatever names or places
// the others share.
//
// The program record carries it in the label field, in the 16 bytes after the label text (20..35),
// which every reader of the record leaves as they are. It is bound to the record's preset path and
// selectors: a record whose path or selectors changed since it was stored (a program loaded by an
// older build, which knows nothing of these bytes and leaves them) no longer carries it, and its
// entry is known by its names only.
struct EntryLocator
{
    static constexpr std::size_t kOffset = 20;
    static constexpr std::size_t kSize = 16;

    // A locator of no folders (the default) stores none.
    int bankFolder = -1;
    int subBankFolder = -1;
    int presetFolder = -1;
    bool viaAll = false;
    std::uint16_t bankNameCheck = 0;

    // The check of a bank's name kept with the folders.
    static std::uint16_t checkOfBankName(std::string_view name);

    bool operator==(const EntryLocator&) const = default;
};

// The label text "Vanthor-V2 V2.0" and its terminator take the label's first 16 bytes.
static_assert(EntryLocator::kOffset == ProgramRecord::kLabelOffset + 16);
static_assert(EntryLocator::kOffset + EntryLocator::kSize == ProgramRecord::kLabelOffset + ProgramRecord::kLabelSize);

// Stores the locator, bound to the record's preset path and selectors as they are now; folder
// numbers outside 0..FolderTree::kMaxNumber store none, so that the record carries no locator.
// Never allocates or locks: the audio thread stores the locator of a preset that MIDI chose.
void storeEntryLocator(ProgramRecord& record, const EntryLocator& locator);

// The locator the record carries, bound to its path and selectors; none otherwise.
std::optional<EntryLocator> readEntryLocator(const ProgramRecord& record);
