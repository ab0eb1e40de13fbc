/*
 * Fixes a control's range at construction and holds candidate values inside it.
 */
#include "platform/ptsdk/CPluginControl_Continuous.h"

#include <algorithm>
#include <cmath>

CPluginControl_Continuous::CPluginControl_Continuous(ptsdk::OSType id, const char* names, double minimum,
                                                     double maximum, double defaultValue, bool automatable)
    : CPluginControl(id, names, defaultValue, automatable), minimum(std::min(minimum, maximum)),
      maximum(std::max(minimum, maximum))
{
    // The base constructor runs before the bounds are set, so the default is applied again here.
    ResetToDefault(defaultValue);
}

double CPluginControl_Continuous::Constrain(double candidate) const
{
    // NaN would pass through std::clamp unchanged.
    if (std::isnan(candidate))
        return minimum;
    return std::clamp(candidate, minimum, maximum);
}
