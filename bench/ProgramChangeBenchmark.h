#pragma once

#include "platform/vst/VstAbi.h"

#include <filesystem>

// The wall-clock time of a host block that carries a MIDI program change followed by a note,
// beside the time of an ordinary block, for each process level a host may answer (0 when it
// does not say, 2 in real time, 4 offline). The library of presets is written into userData.
int runProgramChangeBenchmark(vst::EntryProc entry, const std::filesystem::path& userData);
