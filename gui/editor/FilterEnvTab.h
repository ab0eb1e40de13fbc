#pragma once

#include "gui/editor/RateLevelEnvTab.h"

// The filter envelope's page of the envelope area.
class FilterEnvTab : public RateLevelEnvTab
{
public:
    FilterEnvTab(InstrumentInterface* model, GuiInterface* looks, int originX, int originY)
        : RateLevelEnvTab(model, looks, originX, originY, EnvEditorLayout::kFilter)
    {
    }
};
