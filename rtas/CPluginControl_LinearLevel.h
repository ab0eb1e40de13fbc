#pragma once

#include "platform/ptsdk/CPluginControl_Level.h"
#include "platform/ptsdk/CPluginControl_Linear.h"

// A continuous control that moves in equal steps and shows as a level: both library controls over
// their one shared continuous base, all built from the same values.
class CPluginControl_LinearLevel : public CPluginControl_Level, public CPluginControl_Linear
{
public:
    CPluginControl_LinearLevel(ptsdk::OSType id, const char* names, double minimum, double maximum, double step,
                               double defaultValue, bool automatable)
        : CPluginControl_Continuous(id, names, minimum, maximum, defaultValue, automatable),
          CPluginControl_Level(id, names, minimum, maximum, defaultValue, automatable),
          CPluginControl_Linear(id, names, minimum, maximum, step, defaultValue, automatable)
    {
    }
};
