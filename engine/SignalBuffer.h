#pragma once

#include "engine/EngineGlobals.h"

// One engine block of audio or control data, linked into the pool's free list while unused.
struct SignalBuffer
{
    float samples[kBlockSize];
    SignalBuffer* next;
};
