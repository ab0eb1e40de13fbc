/*
 * Creates effect processes by handing the module path kept since construction to processCreator;
 * while no creator is set, CreateProcess returns null.
 */
#include "rtas/CEffectTypeRTASWrapped.h"

CEffectTypeRTASWrapped::CEffectTypeRTASWrapped(ptsdk::OSType typeID, ptsdk::OSType secondTypeID, int32_t category,
                                               const CModulePath& modulePath)
    : CEffectTypeRTAS(typeID, secondTypeID, category), modulePath(modulePath)
{
}

CEffectProcess* CEffectTypeRTASWrapped::CreateProcess()
{
    return processCreator != nullptr ? processCreator(modulePath) : nullptr;
}
