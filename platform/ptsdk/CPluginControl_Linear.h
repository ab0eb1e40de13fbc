/*
 * Adds a step size that is stored and handed back; values are not rounded to it here.
 */
#pragma once

#include "platform/ptsdk/CPluginControl_Continuous.h"

// A continuous control that moves in equal steps.
class CPluginControl_Linear : public virtual CPluginControl_Continuous
{
public:
    // A further derived class must construct the virtual base itself.
    CPluginControl_Linear(ptsdk::OSType id, const char* names, double minimum, double maximum, double step,
                          double defaultValue, bool automatable)
        : CPluginControl_Continuous(id, names, minimum, maximum, defaultValue, automatable), step(step)
    {
    }

    double GetStep() const
    {
        return step;
    }

private:
    double step;
};
