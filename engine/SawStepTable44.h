#pragma once

// Band-limited unit step for sawtooth steps at sample rates up to 44.1 kHz;
// odd-symmetric about its centre.
// K = 512 entries per sample, L = 16384 entries; entry L/2 + t x K holds the step's value t
// samples after its nominal instant.
inline constexpr int kSawStepTable44Oversampling = 512;
inline constexpr int kSawStepTable44Length = 16384;

extern const float SawStepTable44[kSawStepTable44Length];
