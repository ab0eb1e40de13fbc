#pragma once

// Band-limited unit step for pulse and triangle steps at sample rates up to 44.1 kHz;
// its overshoot comes after the step, and it settles within 0.997..1.007.
// K = 512 entries per sample, L = 16384 entries; entry L/2 + t x K holds the step's value t
// samples after its nominal instant.
inline constexpr int kPulseStepTable44Oversampling = 512;
inline constexpr int kPulseStepTable44Length = 16384;

extern const float PulseStepTable44[kPulseStepTable44Length];
