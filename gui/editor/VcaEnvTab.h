#pragma once

#include "gui/editor/RateLevelEnvTab.h"

// The amplifier envelope's page of the envelope area.
class VcaEnvTab : public RateLevelEnvTab
{
public:
    VcaEnvTab(InstrumentInterface* model, GuiInterface* looks, int originX, int originY)
        : RateLevelEnvTab(model, looks, originX, originY, EnvEditorLayout::kAmp)
    {
    }
};
