#pragma once

#include <cmath>

// Below this magnitude a sample or a state is taken as silence, so that decaying signals never
// turn subnormal.
inline constexpr float kTinyValue = 1e-37f;

inline float flushTiny(float value)
{
    return std::fabs(value) < kTinyValue ? 0.0f : value;
}
