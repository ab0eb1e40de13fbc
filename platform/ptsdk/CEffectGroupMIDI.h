#pragma once

#include "platform/ptsdk/CEffectGroup.h"

// The group of a plug-in whose effect types take MIDI input.
class CEffectGroupMIDI : public CEffectGroup
{
};
