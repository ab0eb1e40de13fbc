#pragma once

#include "platform/vst/VstAbi.h"

#include <cstdint>

// The host callback handed to the synthesizer's entry point. Version, vendor and product are
// answered for any effect; everything else only for an effect whose linker is in the linker list
// and whose insert is ready, and 0 otherwise. Safe on any thread: it takes no lock.
intptr_t VSTHostCallback(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
