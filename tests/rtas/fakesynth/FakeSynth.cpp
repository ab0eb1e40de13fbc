// A small VST 2.x instrument for the wrapper's tests: it reports every call to the test program
// and answers with fixed values. Built in variants: without the entry "main"
// (FAKE_SYNTH_NO_MAIN), with an entry that returns no effect (FAKE_SYNTH_NO_EFFECT), and with no
// effect name (FAKE_SYNTH_NO_NAME).

#include "platform/vst/VstAbi.h"
#include "tests/rtas/fakesynth/FakeSynthCall.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

// Weak, so the library also loads into a program that does not define the function; its address is
// then null and record() drops the call.
extern "C" __attribute__((weak)) void fakeSynthRecord(const FakeSynthCall* call);

namespace
{

void record(const FakeSynthCall& call)
{
    if (fakeSynthRecord != nullptr)
        fakeSynthRecord(&call);
}

// All state of one effect. The AEffect given to the host lies inside it and its object field
// points back here, so both live from createInstance until effClose.
struct FakeInstance
{
    vst::AEffect effect {};
    vst::HostCallback host = nullptr;
    std::array<float, fakesynth::kNumParams> parameters {};
    std::array<uint8_t, fakesynth::kMaxChunkSize> chunk {};
    int32_t chunkSize = fakesynth::kDefaultChunkSize;
    // Top, left, bottom, right: 400 wide and 300 high, with an origin that is not zero.
    vst::ERect rect {5, 10, 305, 410};
};

FakeInstance* instanceOf(vst::AEffect* effect)
{
    return static_cast<FakeInstance*>(effect->object);
}

// Keeps the event count but only the first event's details, which is read as a MIDI event without
// a look at its type. An empty list leaves the call's defaults.
void recordEvents(FakeSynthCall& call, const vst::VstEvents* events)
{
    call.numEvents = events->numEvents;
    if (events->numEvents > 0)
    {
        const auto* first = reinterpret_cast<const vst::VstMidiEvent*>(events->events[0]);
        call.firstDelta = first->deltaFrames;
        std::copy(first->midiData, first->midiData + 3, call.firstBytes);
    }
}

// The record's own text buffer is passed as the pointer, so a string the host writes is kept along
// with its answer.
void askHost(vst::HostCallback host, vst::AEffect* effect, int32_t opcode)
{
    FakeSynthCall call;
    call.kind = FakeSynthCall::hostAnswer;
    call.opcode = opcode;
    call.answer = host(effect, opcode, 0, 0, call.text, 0.0f);
    record(call);
}

// What a synthesizer may ask while it is being made and set up.
void askHostEverything(vst::HostCallback host, vst::AEffect* effect)
{
    for (int32_t opcode : {vst::audioMasterVersion, vst::audioMasterGetVendorString, vst::audioMasterGetProductString,
                           vst::audioMasterGetTime, vst::audioMasterGetSampleRate, vst::audioMasterIdle,
                           vst::audioMasterAutomate, vst::audioMasterBeginEdit})
        askHost(host, effect, opcode);
}

// Fills in the record, acts on the opcode, and reports only afterwards, so that event details are
// included. Host questions asked on the way therefore come earlier in the journal:
// effGetEffectName gives eight host answers and then its own dispatch line.
[[maybe_unused]] intptr_t dispatcher(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    FakeInstance* instance = instanceOf(effect);
    FakeSynthCall call;
    call.opcode = opcode;
    call.index = index;
    call.value = value;
    call.pointer = reinterpret_cast<intptr_t>(ptr);
    call.opt = opt;
    intptr_t answer = 0;
    switch (opcode)
    {
    case vst::effGetEffectName:
        // The host is called back while its own dispatcher call is still running, so the wrapper
        // has to cope with re-entry.
        askHostEverything(instance->host, effect);
#ifndef FAKE_SYNTH_NO_NAME
        // In the build without a name the buffer stays untouched and the answer is 0.
        std::strcpy(static_cast<char*>(ptr), "Fake Synth");
        answer = 1;
#endif
        break;
    case vst::effGetParamName:
        // Asked for the first parameter only, which keeps the journal from filling with the same
        // answers for each name.
        if (index == 0)
            askHostEverything(instance->host, effect);
        std::snprintf(static_cast<char*>(ptr), 32, "Param %d", index);
        break;
    case vst::effCanBeAutomated:
        answer = 1;
        break;
    case vst::effGetParameterProperties:
        // The other parameters answer 0, meaning they have no properties to give.
        if (index == fakesynth::kSwitchParameter)
        {
            static_cast<vst::VstParameterProperties*>(ptr)->flags = vst::kVstParameterIsSwitch;
            answer = 1;
        }
        break;
    // Hands out the instance's own buffer, not a copy: the next effSetChunk overwrites it and
    // effClose frees it.
    case vst::effGetChunk:
        *static_cast<void**>(ptr) = instance->chunk.data();
        answer = instance->chunkSize;
        break;
    case vst::effSetChunk:
        // The clamp keeps the copy inside the array: a negative size copies nothing and one that
        // is too large is cut. chunkSize stays as it is, so effGetChunk still answers its earlier
        // length.
        std::memcpy(instance->chunk.data(), ptr, (size_t)std::clamp<intptr_t>(value, 0, fakesynth::kMaxChunkSize));
        break;
    case vst::effEditGetRect:
        *static_cast<vst::ERect**>(ptr) = &instance->rect;
        answer = 1;
        break;
    case vst::effEditKeyDown:
    case vst::effEditKeyUp:
        answer = 1;
        break;
    case vst::effProcessEvents:
        recordEvents(call, static_cast<const vst::VstEvents*>(ptr));
        answer = 1;
        break;
    case vst::effVendorSpecific:
        // Lets a test choose the length that later effGetChunk calls report, from 0 up to the size
        // of the array.
        if (index == fakesynth::kSetChunkSize)
            instance->chunkSize = (int32_t)std::clamp<intptr_t>(value, 0, fakesynth::kMaxChunkSize);
        break;
    default:
        break;
    }
    record(call);
    // Must come after the report and the switch, which still use the instance. The effect is part
    // of it, so the host's pointer is dead from here on.
    if (opcode == vst::effClose)
        delete instance;
    return answer;
}

[[maybe_unused]] void setParameter(vst::AEffect* effect, int32_t index, float value)
{
    FakeSynthCall call;
    call.kind = FakeSynthCall::setParameter;
    call.index = index;
    call.opt = value;
    // Reported before the range check, so a test also sees an index that is then ignored.
    record(call);
    if (index >= 0 && index < fakesynth::kNumParams)
        instanceOf(effect)->parameters[(size_t)index] = value;
}

[[maybe_unused]] float getParameter(vst::AEffect* effect, int32_t index)
{
    return index >= 0 && index < fakesynth::kNumParams ? instanceOf(effect)->parameters[(size_t)index] : 0.0f;
}

// Asks the host for the time as a synthesizer does on every block, and plays a constant level
// per channel.
[[maybe_unused]] void processReplacing(vst::AEffect* effect, float** /*inputs*/, float** outputs, int32_t frames)
{
    // Calls the host directly instead of through askHost, so this answer does not enter the
    // journal.
    instanceOf(effect)->host(effect, vst::audioMasterGetTime, 0, vst::kVstTempoValid, nullptr, 0.0f);
    FakeSynthCall call;
    call.kind = FakeSynthCall::processReplacing;
    call.value = frames;
    record(call);
    // Overwrites the outputs with 0.5 on the first channel and -0.5 on any other, so swapped
    // channels show up in a test.
    for (int32_t c = 0; c < effect->numOutputs; ++c)
        std::fill(outputs[c], outputs[c] + frames, c == 0 ? 0.5f : -0.5f);
}

vst::AEffect* createInstance(vst::HostCallback host)
{
    // No effect exists yet, so the host gets a null effect and must be able to answer without one.
    askHostEverything(host, nullptr);
#ifdef FAKE_SYNTH_NO_EFFECT
    return nullptr;
#else
    auto* instance = new FakeInstance();
    instance->host = host;
    vst::AEffect& effect = instance->effect;
    effect.magic = vst::kEffectMagic;
    effect.dispatcher = dispatcher;
    effect.setParameter = setParameter;
    effect.getParameter = getParameter;
    effect.processReplacing = processReplacing;
    effect.numPrograms = 1;
    effect.numParams = fakesynth::kNumParams;
    effect.numInputs = 2;
    effect.numOutputs = 2;
    effect.flags = vst::effFlagsHasEditor | vst::effFlagsCanReplacing | vst::effFlagsProgramChunks | vst::effFlagsIsSynth;
    effect.ioRatio = 1.0f;
    effect.object = instance;
    effect.uniqueID = vst::fourCC('F', 'a', 'k', 'e');
    // Each parameter starts at its own value, such as 0.007 for index 7, so a mix-up of indexes is
    // visible. The switch is set to 1 after the loop, which would otherwise overwrite it.
    for (int32_t i = 0; i < fakesynth::kNumParams; ++i)
        instance->parameters[(size_t)i] = (float)i / 1000.0f;
    instance->parameters[fakesynth::kSwitchParameter] = 1.0f;
    return &effect;
#endif
}

// Runs when the loader unloads the library or the process ends, which lets a test see in the
// timeline when the module was really let go.
__attribute__((destructor)) void reportUnload()
{
    FakeSynthCall call;
    call.kind = FakeSynthCall::unloaded;
    record(call);
}

} // namespace

// Present in each variant; with FAKE_SYNTH_NO_MAIN it is the only entry.
extern "C" __attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(vst::HostCallback host)
{
    return createInstance(host);
}

#ifndef FAKE_SYNTH_NO_MAIN
// The asm label exports the function under the symbol "main", a name C++ does not allow for a
// function of this type. It has to stand on a declaration ahead of the definition.
extern "C" __attribute__((visibility("default"))) vst::AEffect* fakeSynthMain(vst::HostCallback host) asm("main");

vst::AEffect* fakeSynthMain(vst::HostCallback host)
{
    return createInstance(host);
}
#endif
