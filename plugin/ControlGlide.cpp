/*
 * Moves one value toward its target by a share of the remaining distance per step, then lands
 * exactly on it.
 */
#include "plugin/ControlGlide.h"

#include <cmath>

const float ControlGlide::kFastThreshold = 0.05f;
const float ControlGlide::kFastCoefficient = static_cast<float>(1.0 - std::exp(-0.022675737746041494));
const float ControlGlide::kSlowCoefficient = static_cast<float>(1.0 - std::exp(-0.0028344672182551867));
const float ControlGlide::kSnapDistance = 0.005f;

float ControlGlide::smoothControlValue() const
{
    const float d = target - current;
    const float k = std::fabs(d) > kFastThreshold ? kFastCoefficient : kSlowCoefficient;
    return current + k * d;
}

void ControlGlide::step()
{
    const float next = smoothControlValue();
    // With target 1, a step landing on 0.996 is 0.004 away, so current becomes 1 and the glide
    // ends.
    if (std::fabs(next - target) >= kSnapDistance)
    {
        current = next;
    }
    else
    {
        current = target;
        active = false;
    }
}
