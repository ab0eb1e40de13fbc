#include "plugin/VanthorV.h"

// The two entry symbols hosts look up. A C++ function cannot be named `main`, so the second one
// is given its symbol name through an assembler label.
extern "C" __attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(vst::HostCallback audioMaster)
{
    vst::AudioEffect* effect = createEffectInstance(audioMaster);
    return effect != nullptr ? effect->getAeffect() : nullptr;
}

extern "C" __attribute__((visibility("default"))) vst::AEffect* vstPluginMainAlias(vst::HostCallback audioMaster)
    asm("main");

vst::AEffect* vstPluginMainAlias(vst::HostCallback audioMaster)
{
    return VSTPluginMain(audioMaster);
}
