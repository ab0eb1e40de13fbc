#pragma once

#include <cstdint>

// A number that tells one node of the library (a bank, a sub-bank or a preset) apart from every
// other node this process has held. A node made by a change of this process gets a new one; a
// node read again from the folders after another process's change keeps the number of the node
// it replaces when it is the same entry: the same folder, whose name file holds the same name and
// which holds the mark the entry was born with (EntryMark), in a parent that is the same entry.
// Anything else (an entry renamed, or a folder that came to hold another entry, even one made
// later under the same name) gets a new number, so a key taken before never reaches it.
using EntryId = std::uint64_t;

// A number no node of this process has had; never 0.
EntryId newEntryId();

// The entry a user chose, carried from the moment the choice was made (a menu built, a preset
// loaded) to the change that acts on it, instead of its place in the lists or its names, which
// another entry may share. An entry of "All" is keyed by the real entry behind it, and remembers
// that it was chosen there. A level not addressed holds 0: a bank's key has no sub-bank and no
// preset.
struct EntryKey
{
    EntryId bank = 0;
    EntryId subBank = 0;
    EntryId preset = 0;
    bool viaAll = false;

    bool isSet() const { return bank != 0; }
    bool operator==(const EntryKey&) const = default;
};
