#pragma once

#include "engine/StepTable44.h"

// Ramp residual of StepTable44, on its grid: the integral, in samples, of the band-limited step
// minus the unit step. A corner where a slope changes by s per sample is band-limited by adding
// s times the residual around it; it is 0 outside 6.5 samples from the corner.
extern const float RampTable44[kStepTable44Length];
