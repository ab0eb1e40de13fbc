#pragma once

// The single-cycle waves of the wave oscillators: kWaveCount rows of kWaveLength samples in
// -1..+1, on a grid of 1/2048. A row is read cyclically. The last wave is played as noise; its
// row holds a copy of another wave for display.
inline constexpr int kWaveCount = 96;
inline constexpr int kWaveLength = 128;
inline constexpr int kNoiseWave = 95;

extern const float WaveTable[kWaveCount][kWaveLength];
