#pragma once

#include "platform/ptsdk/CPluginControl_Continuous.h"

// A continuous control shown as a level, with the display settings it is given.
class CPluginControl_Level : public virtual CPluginControl_Continuous
{
public:
    // The display the library gives level controls unless told otherwise.
    static constexpr int32_t kStandardDisplay = 0;

    CPluginControl_Level(ptsdk::OSType id, const char* names, double minimum, double maximum, double defaultValue,
                         bool automatable, int32_t display = kStandardDisplay)
        : CPluginControl_Continuous(id, names, minimum, maximum, defaultValue, automatable), display(display)
    {
    }

    int32_t GetDisplay() const
    {
        return display;
    }

private:
    int32_t display;
};
