#pragma once

// Band-limited unit step for every waveform at sample rates up to 44.1 kHz: 0 up to 6.5 samples
// before the step's instant, 1 from 6.5 samples after it.
// K = 512 entries per sample, L = 16384 entries; entry L/2 + t x K holds the step's value t
// samples after its instant.
inline constexpr int kStepTable44Oversampling = 512;
inline constexpr int kStepTable44Length = 16384;

extern const float StepTable44[kStepTable44Length];
