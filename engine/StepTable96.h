#pragma once

// Band-limited unit step for every waveform at sample rates above 48 kHz: 0 up to 6.5 samples
// before the step's instant, 1 from 6.5 samples after it.
// K = 2048 entries per sample, L = 52688 entries; entry L/2 + t x K holds the step's value t
// samples after its instant.
inline constexpr int kStepTable96Oversampling = 2048;
inline constexpr int kStepTable96Length = 52688;

extern const float StepTable96[kStepTable96Length];
