#pragma once

#include <array>

// Frequency ratio of a whole number of semitones: entry i = 2^((i - 120) / 12), for offsets of
// -120..+192 semitones (entry 0 = 1/1024, entry 120 = 1, entry 312 = 65536).
inline constexpr int kPitchRatioTableSize = 313;
// Entry of the offset 0 (ratio 1).
inline constexpr int kPitchRatioCentre = 120;
// Entry of the offset +120 (ratio 1024), the top of the range the oscillators read.
inline constexpr int kPitchRatioTop = 240;

extern const std::array<float, kPitchRatioTableSize> PitchRatioTable;
