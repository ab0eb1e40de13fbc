#pragma once

#include "engine/WaveTable.h"

// Display name of each wave of WaveTable: its display number (index + 32), a colon and a blank,
// then the name.
extern const char* const WaveNames[kWaveCount];
