#pragma once

#include "presets/EntryKey.h"

#include <cstdint>

// What tells the sound in an instance's program record apart: changed with the record, under the
// lock that keeps the record's path whole.
struct SoundIdentity
{
    // Moves on whenever the record takes a whole sound: a preset loaded or put in place for MIDI, a
    // host's chunk, a save that makes the sound another entry's. 1 for the defaults the program is
    // made with; 0 only before the instance has made its program.
    std::uint64_t generation = 0;
    // The entry the sound belongs to; unset for a host's chunk, which names its entry by its path
    // and locator.
    EntryKey entry;
    // The selection's version when the sound was chosen: a selection moved since (a program change
    // whose preset is still to come) is newer than the sound.
    std::uint64_t chosenAt = 0;
};
