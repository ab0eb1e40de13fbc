#pragma once

#include "presets/EntryKey.h"
#include "presets/EntryLocator.h"
#include "presets/PresetFileImage.h"
#include "presets/ProgramRecord.h"

#include <cstdint>

// The preset a MIDI program change or bank select chose, copied out of the library's snapshot
// and waiting for the block walk to put it in place. Audio thread only.
struct ChosenPreset
{
    bool ready = false;
    // A preset put in place on time releases every note and resets the engine, as any load does;
    // one that came late leaves the notes that already started sounding.
    bool resetsEngine = true;
    // False when the selection holds no preset: the load then gives the new program's defaults,
    // which stay the sound of the entry the program had.
    bool hasEntry = false;
    // False when its file did not open: the load then gives the new program's defaults as the
    // preset's sound.
    bool hasFile = false;
    PresetFileImage image;
    char path[ProgramRecord::kPresetPathSize] {};
    EntryLocator locator;
    EntryKey entry;
    // The selection's version it was chosen at: a selection made since by another thread (a preset
    // the editor loaded, a host's chunk) replaces it.
    std::uint64_t version = 0;
};
