#pragma once

#include "platform/vst/AudioEffect.h"

namespace vst
{

// The 2.x extensions: events, identity queries, canDo, chunks by program, automation gestures,
// time information and host strings.
class AudioEffectX : public AudioEffect
{
public:
    AudioEffectX(HostCallback audioMaster, int32_t numPrograms, int32_t numParams);

    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;

    virtual int32_t processEvents(VstEvents* /*events*/) { return 0; }
    virtual bool canParameterBeAutomated(int32_t index) { return index >= 0 && index < numParams; }
    virtual bool getProgramNameIndexed(int32_t /*category*/, int32_t /*index*/, char* /*text*/) { return false; }
    virtual bool copyProgram(int32_t /*destination*/) { return false; }
    virtual bool getInputProperties(int32_t /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual bool getOutputProperties(int32_t /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual bool getEffectName(char* /*name*/) { return false; }
    virtual bool getVendorString(char* /*text*/) { return false; }
    virtual bool getProductString(char* /*text*/) { return false; }
    virtual int32_t getVendorVersion() { return 0; }
    virtual intptr_t vendorSpecific(int32_t /*index*/, intptr_t /*value*/, void* /*ptr*/, float /*opt*/) { return 0; }
    virtual int32_t canDo(char* /*text*/) { return 0; }
    virtual int32_t getPlugCategory();
    virtual int32_t getVstVersion() { return kVstVersion; }
    virtual int32_t getMidiProgramName(int32_t /*channel*/, void* /*midiProgramName*/) { return 0; }
    virtual int32_t getCurrentMidiProgram(int32_t /*channel*/, void* /*currentProgram*/) { return -1; }
    virtual int32_t getMidiProgramCategory(int32_t /*channel*/, void* /*category*/) { return 0; }
    virtual bool hasMidiProgramsChanged(int32_t /*channel*/) { return false; }
    virtual bool getMidiKeyName(int32_t /*channel*/, void* /*keyName*/) { return false; }
    virtual bool setViewPosition(int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual int32_t getGetTailSize() { return 0; }

    // Host services.
    virtual bool beginEdit(int32_t index);
    virtual bool endEdit(int32_t index);
    virtual bool sizeWindow(int32_t width, int32_t height);
    virtual bool getHostVendorString(char* text);
    virtual bool updateDisplay();
    VstTimeInfo* getTimeInfo(int32_t filter);
    // One of ProcessLevel; a host that does not answer gives kVstProcessLevelUnknown.
    int32_t getCurrentProcessLevel();
};

} // namespace vst
