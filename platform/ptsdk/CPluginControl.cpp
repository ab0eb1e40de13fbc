/*
 * Stores the first default as given, since Constrain cannot run during construction; derived
 * classes call ResetToDefault once their range is known.
 */
#include "platform/ptsdk/CPluginControl.h"

CPluginControl::CPluginControl(ptsdk::OSType id, const char* names, double defaultValue, bool automatable)
    : id(id), names(names != nullptr ? names : ""), automatable(automatable), defaultValue(defaultValue),
      value(defaultValue)
{
}

void CPluginControl::ResetToDefault(double newDefault)
{
    defaultValue = Constrain(newDefault);
    value.store(defaultValue);
}
