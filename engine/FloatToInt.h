#pragma once

// A float turned into an index, defined for every input: a plain conversion of NaN, of an
// infinity or of a value beyond the int range is undefined, and a table indexed with its result
// is read anywhere. Values inside the range are truncated toward zero, as a conversion does.

// The value truncated toward zero and held to low..high; NaN gives low.
inline int truncateInRange(float value, int low, int high)
{
    if (!(value > static_cast<float>(low)))
        return low;
    if (!(value < static_cast<float>(high)))
        return high;
    return static_cast<int>(value);
}
