/*
 * Narrows a control to two states, split at one half, for both storing and reading.
 */
#pragma once

#include "platform/ptsdk/CPluginControl.h"

// A switch: its value is 0 (off) or 1 (on).
class CPluginControl_OnOff : public CPluginControl
{
public:
    CPluginControl_OnOff(ptsdk::OSType id, const char* names, bool defaultOn, bool automatable)
        : CPluginControl(id, names, defaultOn ? 1.0 : 0.0, automatable)
    {
    }

    bool IsContinuous() const override
    {
        return false;
    }

    int32_t GetDiscrete() const
    {
        return GetValue() > 0.5 ? 1 : 0;
    }

protected:
    double Constrain(double candidate) const override
    {
        // Exactly 0.5 and NaN both give 0, since neither compares greater.
        return candidate > 0.5 ? 1.0 : 0.0;
    }
};
