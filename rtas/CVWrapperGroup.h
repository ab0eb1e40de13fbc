#pragma once

#include "platform/ptsdk/CEffectGroupMIDI.h"

// The plug-in file's group: the manufacturer and the product, and one effect type that stands for
// the synthesizer installed on the machine, identified by the synthesizer's own unique ID.
class CVWrapperGroup : public CEffectGroupMIDI
{
public:
    static constexpr const char* kProductNames = "Vanthor-V2";
    static constexpr const char* kManufacturerNames = "Veltane\nVelt";
    static constexpr int32_t kProductID = 1;
    static constexpr int32_t kGroupAttribute = 14;
    static constexpr int32_t kTypeCategory = 2048;

    CVWrapperGroup();

    // Loads the synthesizer once to learn its identity, then describes its effect type. Throws
    // CDAEError kErrPlugInNotFound or kErrNoEffect when the synthesizer cannot be loaded; no type
    // is added then.
    void CreateEffectTypes() override;
};
