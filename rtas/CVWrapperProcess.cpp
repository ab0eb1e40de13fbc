/*
 * Runs one insert of the synthesizer by turning the host's calls for controls, audio, MIDI, editor
 * and state into calls on a CVST2HostLinker. The constructor loads the instance and builds the
 * control list; EffectInit must follow before anything plays, as it opens the instance and sets up
 * the event records and channel pointers that rendering reuses. RenderAudio then takes the bypass
 * or the synthesizer path, according to a flag that the bypass control sets. Highlights are
 * remembered here, so an editor opened later can be given them again.
 */
#include "rtas/CVWrapperProcess.h"

#include "platform/ptsdk/CPluginControl_OnOff.h"
#include "platform/ptsdk/ExtensionLibrary.h"
#include "platform/ptsdk/TextCopy.h"
#include "rtas/CPluginControl_LinearLevel.h"
#include "rtas/VirtualKeyForChar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace
{

constexpr int32_t kParameterNameSize = 128;
// Divides a continuous control's range of 0 to 1 into 10000 steps.
constexpr double kControlStep = 0.0001;
// The insert setting for a stereo insert, and for any other.
constexpr int16_t kStereoInsertSetting = 2;
constexpr int16_t kOtherInsertSetting = 128;
// Hosts whose interface is older than this give the tempo as it is, without meter and counts.
constexpr int32_t kMeteredTempoVersion = 6;
// B0 7B 00: all notes off on MIDI channel 1.
constexpr uint8_t kAllNotesOff[3] = {0xB0, 0x7B, 0x00};

// A whole number of a double, within the range of int32; 0 for a value that is not a number.
int32_t truncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    const double whole = std::trunc(value);
    // The limits are tested before the cast, because casting a double outside the range of int32
    // is undefined. 3e9 gives 2147483647, and -2.9 gives -2.
    if (whole <= (double)std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (whole >= (double)std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return (int32_t)whole;
}

void clearBuffer(float* buffer, int32_t frames)
{
    std::memset(buffer, 0, sizeof(float) * (size_t)frames);
}

} // namespace

CEffectProcess* CVWrapperProcess::create(const CModulePath& path)
{
    try
    {
        return new CVWrapperProcess(path);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

CVWrapperProcess::CVWrapperProcess(const CModulePath& path)
{
    EnableProcessWideSwitch();
    linker = std::make_unique<CVST2HostLinker>(path, this);
    // The chunk is defined under the unique ID that GetChunkSize, GetChunk and SetChunk compare
    // with; another ID here would send the synthesizer's state to the base class.
    DefineChunk(linker->getUniqueID(), (std::string(linker->getName()) + kChunkNameSuffix).c_str());

    // The bypass has to be added first: controls count from 1, and kBypassControl expects it at
    // index 1.
    AddControl(new CPluginControl_OnOff(kBypassControlID, kBypassNames, false, true));
    DefineMasterBypassControlIndex(kBypassControl);
    addParameterControls();
    // -1 means no highlight. The array has no initial values of its own, and SetViewPort sends all
    // of it.
    highlights.fill(-1);

    // From here on the synthesizer's calls reach this insert.
    linker->setProcessReady();
}

CVWrapperProcess::~CVWrapperProcess()
{
    // The linker is the first member and would otherwise be destroyed last, after the event
    // records and buffers whose addresses the synthesizer was given. Resetting it here closes the
    // instance while they still exist.
    linker.reset();
}

void CVWrapperProcess::addParameterControls()
{
    for (int32_t i = 0; i < linker->getNumParams(); ++i)
    {
        if (linker->dispatch(vst::effCanBeAutomated, i) == 0)
            continue;
        char name[kParameterNameSize] = {};
        linker->dispatch(vst::effGetParamName, i, 0, name);
        name[kParameterNameSize - 1] = 0;
        // The value the synthesizer holds now becomes the control's default.
        const float value = linker->getParameter(i);
        // Zeroed, so flags the synthesizer does not fill in read as unset. A parameter without
        // properties becomes a continuous control.
        vst::VstParameterProperties properties {};
        const bool isSwitch = linker->dispatch(vst::effGetParameterProperties, i, 0, &properties) != 0
                              && (properties.flags & vst::kVstParameterIsSwitch) != 0;
        if (isSwitch)
            AddControl(new CPluginControl_OnOff(i, name, value != 0.0f, true));
        else
            AddControl(new CPluginControl_LinearLevel(i, name, 0.0, 1.0, kControlStep, value, true));
    }
}

int32_t CVWrapperProcess::EffectInit()
{
    linker->dispatch(vst::effOpen);
    linker->dispatch(vst::effMainsChanged, 0, 1);
    SetInsertSetting(GetNumInputs() == 2 ? kStereoInsertSetting : kOtherInsertSetting);

    // The records are allocated and linked once here. Rendering then just overwrites their
    // contents and sets numEvents, which keeps allocation off the audio thread.
    eventPool = std::make_unique<vst::VstMidiEvent[]>(kMaxEvents);
    eventBlock = std::make_unique<EventBlock>();
    eventBlock->numEvents = 0;
    eventBlock->reserved = 0;
    for (int32_t i = 0; i < kMaxEvents; ++i)
    {
        vst::VstMidiEvent& event = eventPool[(size_t)i];
        event = {};
        event.type = vst::kVstMidiType;
        event.byteSize = 24;
        eventBlock->events[i] = reinterpret_cast<vst::VstEvent*>(&event);
    }

    // A negative channel count is taken as 0; cast to size_t it would ask for an enormous vector.
    synthInputs.assign((size_t)std::max<int16_t>(linker->getNumInputs(), 0), nullptr);
    synthOutputs.assign((size_t)std::max<int16_t>(linker->getNumOutputs(), 0), nullptr);
    standInBuffers.clear();
    for (size_t i = (size_t)GetNumInputs(); i < synthInputs.size(); ++i)
        synthInputs[i] = standInBuffers.emplace_back(kSliceFrames, 0.0f).data();
    for (size_t i = (size_t)GetNumOutputs(); i < synthOutputs.size(); ++i)
        synthOutputs[i] = standInBuffers.emplace_back(kSliceFrames, 0.0f).data();

    // When the base class fails, its error is returned and no MIDI node is registered;
    // renderSynthesizer copes with a missing node by sending no events.
    const int32_t result = CEffectProcess::EffectInit();
    if (result != ptsdk::kNoErr)
        return result;

    unsigned char pascalName[ptsdk::kPascalNameSize] = {};
    GetEffectTypeName(pascalName);
    char typeName[ptsdk::kPascalNameSize];
    ptsdk::copyPascalToText(pascalName, typeName, sizeof typeName);
    RegisterMidiInputNode(new CEffectMIDIRTASBufferedNode(typeName));
    return ptsdk::kNoErr;
}

bool CVWrapperProcess::hasControl(int32_t index) const
{
    // Indexes start at 1, so with 5 controls 1 to 5 pass, while 0 and 6 are refused.
    return index >= 1 && index <= GetNumControls();
}

int32_t CVWrapperProcess::GetControlValue(int32_t index, double* value)
{
    return hasControl(index) ? CEffectProcess::GetControlValue(index, value) : 0;
}

int32_t CVWrapperProcess::SetControlValue(int32_t index, double value)
{
    return hasControl(index) ? CEffectProcess::SetControlValue(index, value) : 0;
}

int32_t CVWrapperProcess::GetControlDefaultValue(int32_t index, double* value)
{
    return hasControl(index) ? CEffectProcess::GetControlDefaultValue(index, value) : 0;
}

int32_t CVWrapperProcess::TouchControl(int32_t index)
{
    return hasControl(index) ? CEffectProcess::TouchControl(index) : 0;
}

int32_t CVWrapperProcess::ReleaseControl(int32_t index)
{
    return hasControl(index) ? CEffectProcess::ReleaseControl(index) : 0;
}

void CVWrapperProcess::UpdateControlValueInAlgorithm(int32_t index)
{
    const CPluginControl* control = GetControl(index);
    if (control == nullptr)
        return;
    const double value = control->GetValue();
    if (index == kBypassControl)
    {
        // Atomic, because the audio thread reads the flag at the start of each block.
        bypassed.store(value > 0.0);
        linker->dispatch(vst::effSetBypass, 0, value > 0.0 ? 1 : 0);
    }
    else if (index >= kFirstParameterControl)
        linker->setParameter(index - kFirstParameterControl, (float)value);
}

void CVWrapperProcess::SetControlHighliteInfo(int32_t index, bool highlighted, int32_t colour)
{
    const int32_t parameter = index - kFirstParameterControl;
    // Highlights are kept for control indexes 2 to 109, which are entries 0 to 107. Others, the
    // bypass among them, go to the base class alone.
    if (parameter >= 0 && parameter < kHighlightCount)
    {
        highlights[(size_t)parameter] = highlighted ? colour : -1;
        linker->sendHighlight(parameter, highlights[(size_t)parameter]);
    }
    CEffectProcess::SetControlHighliteInfo(index, highlighted, colour);
}

void CVWrapperProcess::RenderAudio(float** inputs, float** outputs, int32_t frames)
{
    if (frames <= 0)
        return;
    // The event block exists once EffectInit has made it, and both render paths write to it
    // through sendEvents.
    if (eventBlock == nullptr)
    {
        // Not initialised: nothing plays.
        for (int32_t c = 0; c < GetNumOutputs(); ++c)
            clearBuffer(outputs[c], frames);
        return;
    }
    if (bypassed.load())
        renderBypassed(inputs, outputs, frames);
    else
        renderSynthesizer(inputs, outputs, frames);
    // Events not passed on belong to this block; none may reach a later one.
    if (CEffectMIDIRTASBufferedNode* node = GetMidiInputNode())
        node->ClearBufferedEvents();
}

void CVWrapperProcess::sendEvents(int32_t count)
{
    // The first count entries of eventPool must be filled before this call. With a count of 0
    // nothing is dispatched.
    eventBlock->numEvents = count;
    if (count > 0)
        linker->dispatch(vst::effProcessEvents, 0, 0, eventBlock.get());
}

void CVWrapperProcess::renderBypassed(float** inputs, float** outputs, int32_t frames)
{
    // Borrows the first pool entry, which renderSynthesizer fills anew before using it. The
    // message goes out with every bypassed block, so notes held when the bypass came on are ended,
    // although no audio is asked of the synthesizer.
    vst::VstMidiEvent& allNotesOff = eventPool[0];
    allNotesOff.deltaFrames = 0;
    std::copy(std::begin(kAllNotesOff), std::end(kAllNotesOff), allNotesOff.midiData);
    sendEvents(1);

    // Input passes to the output of the same channel; outputs without an input are silent.
    const int32_t passed = std::min(GetNumInputs(), GetNumOutputs());
    for (int32_t c = 0; c < GetNumOutputs(); ++c)
    {
        if (c < passed)
        {
            // The host may pass one buffer as both input and output; it already holds the result
            // then, and memcpy must not be given overlapping memory.
            if (outputs[c] != inputs[c])
                std::memcpy(outputs[c], inputs[c], sizeof(float) * (size_t)frames);
        }
        else
            clearBuffer(outputs[c], frames);
    }
}

void CVWrapperProcess::renderSynthesizer(float** inputs, float** outputs, int32_t frames)
{
    const CEffectMIDIRTASBufferedNode* node = GetMidiInputNode();
    // The limit also keeps count below within eventPool, as a slice can never hold more events
    // than were taken.
    const int32_t taken = node != nullptr ? std::min(node->GetNumBufferedEvents(), kMaxEvents) : 0;
    // A block of 2500 frames is rendered as slices of 1024, 1024 and 452 frames.
    for (int32_t start = 0; start < frames; start += kSliceFrames)
    {
        const int32_t length = std::min(kSliceFrames, frames - start);
        int32_t count = 0;
        for (int32_t e = 0; e < taken; ++e)
        {
            const ptsdk::MidiPacket& packet = node->GetBufferedEvent(e);
            // An offset outside the block is moved to its nearest frame, so each event taken falls
            // into exactly one slice instead of being lost.
            const int32_t offset = std::clamp(packet.offset, 0, frames - 1);
            if (offset < start || offset >= start + length)
                continue;
            vst::VstMidiEvent& event = eventPool[(size_t)count++];
            // Offsets are relative to the slice: frame 1500 lies in the slice starting at 1024 and
            // becomes 476.
            event.deltaFrames = offset - start;
            std::copy(std::begin(packet.bytes), std::end(packet.bytes), event.midiData);
        }
        sendEvents(count);

        for (size_t c = 0; c < synthInputs.size(); ++c)
        {
            if (c < (size_t)GetNumInputs())
                synthInputs[c] = inputs[c] + start;
            else
                clearBuffer(synthInputs[c], length);
        }
        for (size_t c = 0; c < synthOutputs.size() && c < (size_t)GetNumOutputs(); ++c)
            synthOutputs[c] = outputs[c] + start;
        linker->processReplacing(synthInputs.data(), synthOutputs.data(), length);
    }
    // Insert outputs that the synthesizer does not have would otherwise keep whatever was in the
    // buffer.
    for (int32_t c = (int32_t)synthOutputs.size(); c < GetNumOutputs(); ++c)
        clearBuffer(outputs[c], frames);
}

bool CVWrapperProcess::getHostTempo(int32_t* tempo) const
{
    const ptsdk::HostInfo& host = GetHostInfo();
    if (host.version < kMeteredTempoVersion)
        *tempo = truncateToInt(host.tempo);
    else
    {
        // Both are divisors below; when either is 0 the answer is false and *tempo stays
        // untouched. The tempo is cut to a whole number before scaling: 120.7 with denominator 8,
        // countA 3 and countB 2 gives 120 * 0.5 * 1.5 = 90.
        if (host.meterDenominator == 0 || host.countB == 0)
            return false;
        *tempo = truncateToInt((double)truncateToInt(host.tempo) * (4.0 / host.meterDenominator)
                               * ((double)host.countA / host.countB));
    }
    return *tempo > 0;
}

void CVWrapperProcess::SetSampleRate(double rate)
{
    linker->dispatch(vst::effSetSampleRate, 0, 0, nullptr, (float)rate);
    CEffectProcess::SetSampleRate(rate);
}

void CVWrapperProcess::SetViewPort(ptsdk::ViewPort* port)
{
    CEffectProcess::SetViewPort(port);
    // Without a port the editor is closed. With one it is opened anew, even if it was open
    // already, as openEditor closes the old one first.
    if (port == nullptr)
    {
        linker->closeEditor();
        return;
    }
    linker->openEditor(port);
    // A reopened editor shows the control surface as it is.
    for (int32_t i = 0; i < kHighlightCount; ++i)
        linker->sendHighlight(i, highlights[(size_t)i]);
}

void CVWrapperProcess::GetViewRect(ptsdk::PlugInRect* rect)
{
    vst::ERect* editorRect = nullptr;
    linker->dispatch(vst::effEditGetRect, 0, 0, &editorRect);
    // With no rectangle from the synthesizer the caller's values stay as they were.
    if (editorRect == nullptr)
        return;
    rect->top = editorRect->top;
    rect->left = editorRect->left;
    rect->bottom = editorRect->bottom;
    rect->right = editorRect->right;
}

void CVWrapperProcess::editorIdle()
{
    const int32_t tick = (int32_t)ptsdk::extension::tickCount();
    // DoIdle is also called from DoDraw, so several calls can fall into one tick; the synthesizer
    // gets one effEditIdle for them.
    if (tick == lastIdleTick)
        return;
    lastIdleTick = tick;
    linker->dispatch(vst::effEditIdle);
}

void CVWrapperProcess::DoIdle()
{
    CEffectProcess::DoIdle();
    editorIdle();
}

void CVWrapperProcess::DoDraw(const ptsdk::PlugInRect& area)
{
    vst::ERect editorArea {area.top, area.left, area.bottom, area.right};
    linker->dispatch(vst::effEditDraw, 0, 0, &editorArea);
    DoIdle();
    CEffectProcess::DoDraw(area);
}

bool CVWrapperProcess::DoMouseDown(const ptsdk::EditorEvent& event)
{
    // The synthesizer's answer is ignored; the base class decides the result.
    linker->dispatch(vst::effEditMouse, event.h, event.v);
    return CEffectProcess::DoMouseDown(event);
}

bool CVWrapperProcess::DoKey(const ptsdk::EditorEvent& event)
{
    int32_t opcode = 0;
    if (event.what == ptsdk::EditorEvent::kKeyDown)
        opcode = vst::effEditKeyDown;
    else if (event.what == ptsdk::EditorEvent::kKeyUp)
        opcode = vst::effEditKeyUp;
    else
        return false;
    // The character is the low byte of the message. It is passed on as uint8_t, since a signed
    // char would turn 0xE9 into -23 instead of 233.
    const char character = (char)(event.message & 0xFF);
    return linker->dispatch(opcode, (uint8_t)character, virtualKeyForChar(character), nullptr,
                            (float)event.modifiers)
           == 1;
}

int32_t CVWrapperProcess::GetChunkSize(ptsdk::OSType id, int32_t* size)
{
    if (id != linker->getUniqueID())
        return CEffectProcessMIDIPatched::GetChunkSize(id, size);
    void* data = nullptr;
    // A negative length counts as no data, leaving just the header size, and the upper limit keeps
    // the sum with the header within int32.
    const intptr_t length = linker->dispatch(vst::effGetChunk, 0, 0, &data);
    *size = ptsdk::kChunkHeaderSize
            + (int32_t)std::clamp<intptr_t>(length, 0, std::numeric_limits<int32_t>::max() - ptsdk::kChunkHeaderSize);
    return ptsdk::kNoErr;
}

int32_t CVWrapperProcess::GetChunk(ptsdk::OSType id, ptsdk::PlugInChunkHeader* chunk)
{
    if (id != linker->getUniqueID())
        return CEffectProcessMIDIPatched::GetChunk(id, chunk);
    // The copy stays within the size the library asked for, whatever the synthesizer says now.
    const int32_t room = std::max(chunk->size - ptsdk::kChunkHeaderSize, 0);
    void* data = nullptr;
    const intptr_t length = linker->dispatch(vst::effGetChunk, 0, 0, &data);
    // With room for 100 bytes, a state of 120 is cut to 100 and one of 80 is copied whole; the
    // size is then set to what was really stored.
    const int32_t copied = data != nullptr ? (int32_t)std::clamp<intptr_t>(length, 0, room) : 0;
    if (copied > 0)
        std::memcpy(reinterpret_cast<uint8_t*>(chunk) + ptsdk::kChunkHeaderSize, data, (size_t)copied);
    chunk->size = ptsdk::kChunkHeaderSize + copied;
    return ptsdk::kNoErr;
}

int32_t CVWrapperProcess::SetChunk(ptsdk::OSType id, const ptsdk::PlugInChunkHeader* chunk)
{
    if (id != linker->getUniqueID())
        return CEffectProcessMIDIPatched::SetChunk(id, chunk);
    // A size smaller than the header would give the synthesizer a negative length.
    if (chunk->size < ptsdk::kChunkHeaderSize)
        return ptsdk::kErrFailed;
    // The cast is needed because dispatch takes a plain void pointer for data in both directions.
    auto* data = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(chunk) + ptsdk::kChunkHeaderSize);
    linker->dispatch(vst::effSetChunk, 0, chunk->size - ptsdk::kChunkHeaderSize, data);
    return ptsdk::kNoErr;
}
