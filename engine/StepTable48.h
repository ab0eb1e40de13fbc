#pragma once

// Band-limited unit step for every waveform at sample rates above 44.1 kHz up to 48 kHz: 0 up
// to 6.5 samples before the step's instant, 1 from 6.5 samples after it.
// K = 1024 entries per sample, L = 34950 entries; entry L/2 + t x K holds the step's value t
// samples after its instant.
inline constexpr int kStepTable48Oversampling = 1024;
inline constexpr int kStepTable48Length = 34950;

extern const float StepTable48[kStepTable48Length];
