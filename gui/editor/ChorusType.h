#pragma once

#include "gui/framework/AButtonGroup.h"

// The chorus type is stored as 0, 1/3 or 2/3; its buttons are the entries 0, 1 and 2 of a group.
struct ChorusType
{
    static constexpr int kParameter = 131;

    // The entry a stored value selects; a little slack takes values a bit under a third.
    static int entryOf(float value) { return static_cast<int>(value * 3.0f + 0.1f); }
    static float valueOf(int entry) { return static_cast<float>(entry) * 0.33333334f; }
    static void show(AButtonGroup& group, float value) { group.select(entryOf(value), false); }
};
