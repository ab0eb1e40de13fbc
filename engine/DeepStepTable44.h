#pragma once

#include "engine/StepTable44.h"

// Band-limited unit step with a deeper stopband than StepTable44, on its grid, for waves whose
// partials above Nyquist stay about as strong as their fundamental: what would fold below
// 20 kHz is at least 70 dB down, and the passband ends lower (1 dB down at 0.30 of the rate).
extern const float DeepStepTable44[kStepTable44Length];
