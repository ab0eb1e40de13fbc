#pragma once

#include "platform/ptsdk/CEffectTypeRTAS.h"
#include "rtas/CModulePath.h"

// The effect type that stands for the synthesizer: it keeps the synthesizer's module path and
// makes each insert's process with its process creator.
class CEffectTypeRTASWrapped : public CEffectTypeRTAS
{
public:
    using ProcessCreator = CEffectProcess* (*)(const CModulePath& path);

    CEffectTypeRTASWrapped(ptsdk::OSType typeID, ptsdk::OSType secondTypeID, int32_t category,
                           const CModulePath& modulePath);

    void setProcessCreator(ProcessCreator creator)
    {
        processCreator = creator;
    }
    ProcessCreator getProcessCreator() const
    {
        return processCreator;
    }
    const CModulePath& getModulePath() const
    {
        return modulePath;
    }

    CEffectProcess* CreateProcess() override;

private:
    CModulePath modulePath;
    ProcessCreator processCreator = nullptr;
};
