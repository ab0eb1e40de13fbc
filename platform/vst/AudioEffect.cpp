/*
 * Turns the C function pointers of the AEffect record into virtual calls on the C++ object, and
 * sends the plug-in's own requests back through the host callback. The constructor stores `this`
 * in the record; the thunks recover it from there and do nothing, or answer 0, when it is missing.
 * Closing is split from destruction: closeAndDelete() runs close(), bars further host callbacks,
 * and leaves the delete to a leftover that waits for editor calls in progress. The dispatcher
 * holds a call scope around the editor's open, close and idle for the same reason.
 */
#include "platform/vst/AudioEffect.h"

#include "platform/vst/HostText.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace vst
{
namespace
{

// An instance the host has closed, deleted with this.
class ClosedEffect : public AEffEditor::Leftover
{
public:
    explicit ClosedEffect(AudioEffect* effect) : effect(effect) {}
    ~ClosedEffect() override { delete effect; }

    // A copy would hold the same pointer and delete the instance twice.
    ClosedEffect(const ClosedEffect&) = delete;
    ClosedEffect& operator=(const ClosedEffect&) = delete;

private:
    AudioEffect* effect;
};

intptr_t dispatchThunk(AEffect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    AudioEffect* effect = AudioEffect::fromAeffect(e);
    if (effect == nullptr)
        return 0;
    // Taken before the virtual dispatcher, since the instance may already be deleted when
    // closeAndDelete() returns; the answer is a constant and nothing reads effect after it.
    if (opcode == effClose)
    {
        effect->closeAndDelete();
        return 1;
    }
    return effect->dispatcher(opcode, index, value, ptr, opt);
}

void processThunk(AEffect* e, float** inputs, float** outputs, int32_t frames)
{
    if (AudioEffect* effect = AudioEffect::fromAeffect(e))
        effect->process(inputs, outputs, frames);
}

void processReplacingThunk(AEffect* e, float** inputs, float** outputs, int32_t frames)
{
    if (AudioEffect* effect = AudioEffect::fromAeffect(e))
        effect->processReplacing(inputs, outputs, frames);
}

void setParameterThunk(AEffect* e, int32_t index, float value)
{
    if (AudioEffect* effect = AudioEffect::fromAeffect(e))
        effect->setParameter(index, value);
}

float getParameterThunk(AEffect* e, int32_t index)
{
    AudioEffect* effect = AudioEffect::fromAeffect(e);
    return effect != nullptr ? effect->getParameter(index) : 0.0f;
}

} // namespace

AudioEffect::AudioEffect(HostCallback audioMaster, int32_t numPrograms, int32_t numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams)
{
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchThunk;
    cEffect.process = processThunk;
    cEffect.setParameter = setParameterThunk;
    cEffect.getParameter = getParameterThunk;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 2;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.uniqueID = fourCC('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingThunk;
}

AudioEffect::~AudioEffect()
{
    // Derived destructors have already run, so the editor's destructor can reach only the base
    // part of its plug-in.
    delete editor;
}

AudioEffect* AudioEffect::fromAeffect(AEffect* effect)
{
    return effect != nullptr ? static_cast<AudioEffect*>(effect->object) : nullptr;
}

void AudioEffect::setFlag(int32_t flag, bool state)
{
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

void AudioEffect::setEditor(AEffEditor* newEditor)
{
    editor = newEditor;
    setFlag(effFlagsHasEditor, editor != nullptr);
}

void AudioEffect::closeAndDelete()
{
    // close() comes before the flag so that an override can still reach the host through
    // callHost().
    close();
    closedByHost = true;
    // Must stay the last statement: with no editor call in progress the leftover is destroyed at
    // once, and this instance with it.
    AEffEditor::finishAfterCalls(std::make_unique<ClosedEffect>(this));
}

intptr_t AudioEffect::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // Once closed, requests from editor code still unwinding get 0, as if the host had not
    // answered. The flag is atomic because the host may close on one thread while another runs
    // that code.
    if (audioMaster == nullptr || closedByHost.load())
        return 0;
    return audioMaster(&cEffect, opcode, index, value, ptr, opt);
}

int32_t AudioEffect::getMasterVersion()
{
    intptr_t version = callHost(audioMasterVersion);
    // callHost() gives 0 without a host or an answer, which is read as version 1.
    return version == 0 ? 1 : (int32_t)version;
}

void AudioEffect::setParameterAutomated(int32_t index, float value)
{
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

intptr_t AudioEffect::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // Texts for the host go through a roomy scratch buffer and are cut to the interface's limit,
    // so an overlong name never writes past the host's buffer.
    char text[256] = {};
    switch (opcode)
    {
    case effOpen:
        open();
        return 0;
    case effSetProgram:
        // Compared at full width before the cast, so a large value cannot wrap into range; with 16
        // programs, 0 to 15 pass and 16 is ignored.
        if (value >= 0 && value < numPrograms)
            setProgram((int32_t)value);
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr != nullptr)
        {
            // strncpy adds no NUL when it copies the full 24 characters; the zeroed buffer
            // supplies it.
            std::strncpy(text, static_cast<const char*>(ptr), kMaxProgNameLen);
            setProgramName(text);
        }
        return 0;
    case effGetProgramName:
        getProgramName(text);
        copyLimited(ptr, text, kMaxProgNameLen);
        return 0;
    case effGetParamLabel:
        getParameterLabel(index, text);
        copyLimited(ptr, text, kMaxParamStrLen);
        return 0;
    case effGetParamDisplay:
        getParameterDisplay(index, text);
        copyLimited(ptr, text, kMaxParamStrLen);
        return 0;
    case effGetParamName:
        getParameterName(index, text);
        // The limit of 8 turns "Resonance" into "Resonanc" plus the NUL, 9 bytes in the host's
        // buffer.
        copyLimited(ptr, text, kMaxParamStrLen);
        return 0;
    case effGetVu:
        return (intptr_t)(getVu() * 32767.0f);
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize((int32_t)value);
        return 0;
    case effMainsChanged:
        if (value != 0)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        if (editor != nullptr && ptr != nullptr)
            return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
        return 0;
    case effEditOpen:
    {
        if (editor == nullptr)
            return 0;
        // Held until the return value has been computed: destroying it may delete this plug-in, so
        // no member may be read afterwards.
        const auto scope = editor->enterCall();
        return editor->open(ptr) ? 1 : 0;
    }
    case effEditClose:
        if (editor != nullptr)
        {
            const auto scope = editor->enterCall();
            editor->close();
        }
        return 0;
    case effEditIdle:
        if (editor != nullptr)
        {
            const auto scope = editor->enterCall();
            editor->idle();
        }
        return 0;
    case effIdentify:
        return fourCC('N', 'v', 'E', 'f');
    case effGetChunk:
        return ptr != nullptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        return setChunk(ptr, (int32_t)value, index != 0);
    default:
        return 0;
    }
}

} // namespace vst
