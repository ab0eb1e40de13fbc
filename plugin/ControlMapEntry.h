#pragma once

// One binding of a controller to a parameter: the controller's 0..1 travel is spread over
// min..max of the parameter (min above max inverts the direction).
struct ControlMapEntry
{
    int param = 0;
    float min = 0.0f;
    float max = 1.0f;

    float map(float x) const
    {
        return min + (max - min) * x;
    }
};
