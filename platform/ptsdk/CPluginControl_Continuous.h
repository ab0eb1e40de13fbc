#pragma once

#include "platform/ptsdk/CPluginControl.h"

// A control whose value moves over a range. The linear and level controls share it as a virtual
// base, so one control can be both.
class CPluginControl_Continuous : public CPluginControl
{
public:
    CPluginControl_Continuous(ptsdk::OSType id, const char* names, double minimum, double maximum,
                              double defaultValue, bool automatable);

    bool IsContinuous() const override
    {
        return true;
    }

    double GetContinuous() const
    {
        return GetValue();
    }
    double GetMinimum() const
    {
        return minimum;
    }
    double GetMaximum() const
    {
        return maximum;
    }

protected:
    double Constrain(double candidate) const override;

private:
    double minimum;
    double maximum;
};
