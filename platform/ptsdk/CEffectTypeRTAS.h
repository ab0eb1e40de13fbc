#pragma once

#include "platform/ptsdk/CEffectType.h"

// An effect type whose inserts render on the host's processor.
class CEffectTypeRTAS : public CEffectType
{
public:
    using CEffectType::CEffectType;
};
