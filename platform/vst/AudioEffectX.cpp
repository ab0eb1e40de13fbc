/*
 * Answers further opcodes on top of the base dispatcher and wraps host services in typed calls. A
 * host call enters at the overriding dispatcher(), which unpacks index, value, ptr and opt into a
 * virtual method's arguments and hands other opcodes to AudioEffect::dispatcher(). The wrappers
 * pack their arguments back into those slots for callHost(), which answers 0 without a host or
 * after closing, so they then report false, null or level 0.
 */
#include "platform/vst/AudioEffectX.h"

#include "platform/vst/HostText.h"

namespace vst
{

AudioEffectX::AudioEffectX(HostCallback audioMaster, int32_t numPrograms, int32_t numParams)
    : AudioEffect(audioMaster, numPrograms, numParams)
{
}

int32_t AudioEffectX::getPlugCategory()
{
    // Read from the flags at each call, so a later isSynth() still counts; without the bit the
    // answer is kPlugCategUnknown, not kPlugCategEffect.
    return (cEffect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
}

intptr_t AudioEffectX::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // Zeroed, so an override that returns true without writing gives the host an empty string.
    char text[256] = {};
    switch (opcode)
    {
    case effProcessEvents:
        return ptr != nullptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effGetProgramNameIndexed:
        // The category travels in value and the program in index. On a false answer the host's
        // buffer stays untouched.
        if (ptr == nullptr || !getProgramNameIndexed((int32_t)value, index, text))
            return 0;
        copyLimited(ptr, text, kMaxProgNameLen);
        return 1;
    case effCopyProgram:
        return copyProgram(index) ? 1 : 0;
    case effGetInputProperties:
        return ptr != nullptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return ptr != nullptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effGetEffectName:
        if (ptr == nullptr || !getEffectName(text))
            return 0;
        copyLimited(ptr, text, kMaxEffectNameLen);
        return 1;
    case effGetVendorString:
        if (ptr == nullptr || !getVendorString(text))
            return 0;
        copyLimited(ptr, text, kMaxVendorStrLen);
        return 1;
    case effGetProductString:
        if (ptr == nullptr || !getProductString(text))
            return 0;
        copyLimited(ptr, text, kMaxProductStrLen);
        return 1;
    case effGetVendorVersion:
        return getVendorVersion();
    case effVendorSpecific:
        return vendorSpecific(index, value, ptr, opt);
    case effCanDo:
        return ptr != nullptr ? canDo(static_cast<char*>(ptr)) : 0;
    case effGetTailSize:
        return getGetTailSize();
    case effSetViewPosition:
        return setViewPosition(index, (int32_t)value) ? 1 : 0;
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp:
    {
        if (editor == nullptr)
            return 0;
        // The modifier bits arrive as a float, so opt 2.0f becomes 2; a value of 35 is VKEY_ADD.
        VstKeyCode keyCode {index, (unsigned char)value, (unsigned char)opt};
        // Outlives the key handler, whose code may lead the host to close the plug-in; the result
        // is computed before the scope ends.
        const auto scope = editor->enterCall();
        return (opcode == effEditKeyDown ? editor->onKeyDown(keyCode) : editor->onKeyUp(keyCode)) ? 1 : 0;
    }
    case effSetEditKnobMode:
        return editor != nullptr && editor->setKnobMode((int)value) ? 1 : 0;
    case effGetMidiProgramName:
        return getMidiProgramName(index, ptr);
    case effGetCurrentMidiProgram:
        return getCurrentMidiProgram(index, ptr);
    case effGetMidiProgramCategory:
        return getMidiProgramCategory(index, ptr);
    case effHasMidiProgramsChanged:
        return hasMidiProgramsChanged(index) ? 1 : 0;
    case effGetMidiKeyName:
        return getMidiKeyName(index, ptr) ? 1 : 0;
    default:
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

bool AudioEffectX::beginEdit(int32_t index)
{
    return callHost(audioMasterBeginEdit, index) != 0;
}

bool AudioEffectX::endEdit(int32_t index)
{
    return callHost(audioMasterEndEdit, index) != 0;
}

bool AudioEffectX::sizeWindow(int32_t width, int32_t height)
{
    // Width travels in index and height in value; false means that the host declined or could not
    // be asked.
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

bool AudioEffectX::getHostVendorString(char* text)
{
    if (text == nullptr)
        return false;
    // Cleared first, so the caller reads an empty string when the host writes nothing.
    text[0] = 0;
    return callHost(audioMasterGetVendorString, 0, 0, text) != 0;
}

bool AudioEffectX::updateDisplay()
{
    return callHost(audioMasterUpdateDisplay) != 0;
}

VstTimeInfo* AudioEffectX::getTimeInfo(int32_t filter)
{
    // The answer is a pointer carried in an integer, null when the host gives 0, so callers must
    // check it before use.
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

int32_t AudioEffectX::getCurrentProcessLevel()
{
    return static_cast<int32_t>(callHost(audioMasterGetCurrentProcessLevel));
}

} // namespace vst
