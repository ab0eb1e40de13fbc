/*
 * Implements the library's default behaviour of an insert and the host's entry points to it. Most
 * lower-case host calls forward to the capitalised virtual operations, so a plug-in's override
 * runs when there is one; calls that answer an error code and run such an operation go through
 * answerOf. A control write passes from SetControlValue to the control, then to
 * UpdateControlValueInAlgorithm, and restoring the control chunk takes that path for each value.
 * AttachToType has to run before the type name and channel counts mean anything.
 */
#include "platform/ptsdk/CEffectProcess.h"

#include "platform/ptsdk/CDAEError.h"
#include "platform/ptsdk/CEffectType.h"
#include "platform/ptsdk/TextCopy.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace
{

// Shared by every insert in the process; nothing turns it off again once it is set.
std::atomic<bool> processWideSwitch {false};

// The control chunk: the number of controls, then each control's value.
constexpr int32_t kControlCountSize = 4;
// Value i, counted from 0, lies 4 + 8 * i bytes into the data, so three controls take 4 + 24 = 28
// bytes after the header.
constexpr int32_t kControlValueSize = 8;

uint8_t* dataOf(ptsdk::PlugInChunkHeader* chunk)
{
    return reinterpret_cast<uint8_t*>(chunk) + ptsdk::kChunkHeaderSize;
}

const uint8_t* dataOf(const ptsdk::PlugInChunkHeader* chunk)
{
    return reinterpret_cast<const uint8_t*>(chunk) + ptsdk::kChunkHeaderSize;
}

} // namespace

// The control chunk is defined first, so it is chunk number 0. A flavour that derives from this
// virtual base adds its own chunks later, as the base is built before it.
CEffectProcess::CEffectProcess()
{
    DefineChunk(kControlChunkID, "Control Settings");
}

CEffectProcess::~CEffectProcess() = default;

void CEffectProcess::EnableProcessWideSwitch()
{
    processWideSwitch.store(true);
}

bool CEffectProcess::IsProcessWideSwitchOn()
{
    return processWideSwitch.load();
}

// The index is the count after adding, so the first control gets 1. The order of the calls also
// fixes each value's place in the control chunk: reordering them makes chunks saved earlier load
// into other controls.
int32_t CEffectProcess::AddControl(CPluginControl* control)
{
    controls.emplace_back(control);
    return (int32_t)controls.size();
}

void CEffectProcess::DefineMasterBypassControlIndex(int32_t index)
{
    masterBypassIndex = index;
}

CPluginControl* CEffectProcess::GetControl(int32_t index) const
{
    if (index < 1 || index > (int32_t)controls.size())
        return nullptr;
    return controls[(size_t)index - 1].get();
}

void CEffectProcess::DefineChunk(ptsdk::OSType id, const char* name)
{
    chunks.push_back({id, name != nullptr ? name : ""});
}

// Until AttachToType has run, for example in a plug-in's constructor, there is no type to ask and
// the answer is an empty name, a length byte of 0.
void CEffectProcess::GetEffectTypeName(unsigned char* pascalName) const
{
    if (effectType != nullptr)
    {
        effectType->GetPascalName(pascalName);
        return;
    }
    pascalName[0] = 0;
}

void CEffectProcess::AttachToType(const CEffectType* type, int32_t inputs, int32_t outputs)
{
    effectType = type;
    numInputs = inputs;
    numOutputs = outputs;
}

// An override has to call this one, since nothing else sets the flag behind IsInitialized.
int32_t CEffectProcess::EffectInit()
{
    initialized = libraryInitResult == ptsdk::kNoErr;
    return libraryInitResult;
}

// The library's own control operations expect an index it handed out; any other is refused by
// an exception, which the host boundary turns into an error code.
int32_t CEffectProcess::GetControlValue(int32_t index, double* value)
{
    const CPluginControl* control = GetControl(index);
    if (control == nullptr)
        throw std::out_of_range("control index");
    *value = control->GetValue();
    return ptsdk::kNoErr;
}

int32_t CEffectProcess::SetControlValue(int32_t index, double value)
{
    CPluginControl* control = GetControl(index);
    if (control == nullptr)
        throw std::out_of_range("control index");
    // The control constrains the value before storing it, and the algorithm is told only the
    // index. The store therefore comes first, so that an override of UpdateControlValueInAlgorithm
    // reads the new, constrained value.
    control->SetValue(value);
    UpdateControlValueInAlgorithm(index);
    return ptsdk::kNoErr;
}

int32_t CEffectProcess::GetControlDefaultValue(int32_t index, double* value)
{
    const CPluginControl* control = GetControl(index);
    if (control == nullptr)
        throw std::out_of_range("control index");
    *value = control->GetDefaultValue();
    return ptsdk::kNoErr;
}

int32_t CEffectProcess::TouchControl(int32_t index)
{
    CPluginControl* control = GetControl(index);
    if (control == nullptr)
        throw std::out_of_range("control index");
    control->SetTouched(true);
    return ptsdk::kNoErr;
}

int32_t CEffectProcess::ReleaseControl(int32_t index)
{
    CPluginControl* control = GetControl(index);
    if (control == nullptr)
        throw std::out_of_range("control index");
    control->SetTouched(false);
    return ptsdk::kNoErr;
}

// An index with no control is ignored here rather than refused by an exception: the call has no
// result to carry an error, and setControlHighlight does not go through answerOf.
void CEffectProcess::SetControlHighliteInfo(int32_t index, bool highlighted, int32_t colour)
{
    if (CPluginControl* control = GetControl(index))
        control->SetHighlight(highlighted, colour);
}

int32_t CEffectProcess::GetChunkSize(ptsdk::OSType id, int32_t* size)
{
    // Only the control chunk is known here. A plug-in that lists more with DefineChunk has to
    // override the three chunk operations for those ids and pass the others on.
    if (id != kControlChunkID)
        return ptsdk::kErrUnknownChunk;
    *size = ptsdk::kChunkHeaderSize + kControlCountSize + kControlValueSize * GetNumControls();
    return ptsdk::kNoErr;
}

int32_t CEffectProcess::GetChunk(ptsdk::OSType id, ptsdk::PlugInChunkHeader* chunk)
{
    if (id != kControlChunkID)
        return ptsdk::kErrUnknownChunk;
    // On entry the size field tells how many bytes the caller's buffer holds, header included; on
    // success it is replaced by the bytes used.
    const int32_t room = chunk->size - ptsdk::kChunkHeaderSize - kControlCountSize;
    if (room < 0)
        return ptsdk::kErrFailed;
    // A buffer too short for all controls gets the first ones that fit, without an error. With 20
    // bytes after the header, 16 remain after the count, so two values are written and the stored
    // count is 2, even when there are three controls.
    const int32_t count = std::min(GetNumControls(), room / kControlValueSize);
    uint8_t* data = dataOf(chunk);
    std::memcpy(data, &count, kControlCountSize);
    for (int32_t i = 0; i < count; ++i)
    {
        const double value = controls[(size_t)i]->GetValue();
        std::memcpy(data + kControlCountSize + kControlValueSize * i, &value, kControlValueSize);
    }
    chunk->size = ptsdk::kChunkHeaderSize + kControlCountSize + kControlValueSize * count;
    return ptsdk::kNoErr;
}

int32_t CEffectProcess::SetChunk(ptsdk::OSType id, const ptsdk::PlugInChunkHeader* chunk)
{
    if (id != kControlChunkID)
        return ptsdk::kErrUnknownChunk;
    // The size field counts the header too, so what is left is the length of the data.
    const int32_t length = chunk->size - ptsdk::kChunkHeaderSize;
    if (length < kControlCountSize)
        return ptsdk::kErrFailed;
    const uint8_t* data = dataOf(chunk);
    int32_t count = 0;
    std::memcpy(&count, data, kControlCountSize);
    // Checked before any control changes, so a refused chunk leaves the values as they were.
    // Dividing the length avoids the overflow that multiplying a huge count could cause: 28 bytes
    // of data allow at most (28 - 4) / 8 = 3 values.
    if (count < 0 || count > (length - kControlCountSize) / kControlValueSize)
        return ptsdk::kErrFailed;
    // The chunk may hold more or fewer values than there are controls: surplus values are skipped,
    // and controls beyond the count keep theirs.
    for (int32_t i = 0; i < std::min(count, GetNumControls()); ++i)
    {
        double value = 0.0;
        std::memcpy(&value, data + kControlCountSize + kControlValueSize * i, kControlValueSize);
        // Goes through the virtual operation, with the index counted from 1, so that a plug-in's
        // override and its algorithm see each restored value.
        SetControlValue(i + 1, value);
    }
    return ptsdk::kNoErr;
}

void CEffectProcess::SetSampleRate(double rate)
{
    sampleRate.store(rate);
}

void CEffectProcess::SetViewPort(ptsdk::ViewPort* port)
{
    viewPort = port;
}

void CEffectProcess::GetViewRect(ptsdk::PlugInRect* rect)
{
    *rect = {};
}

void CEffectProcess::DoIdle()
{
    ++idleCount;
}

void CEffectProcess::DoDraw(const ptsdk::PlugInRect& /*area*/)
{
    ++drawCount;
}

bool CEffectProcess::DoMouseDown(const ptsdk::EditorEvent& /*event*/)
{
    return false;
}

bool CEffectProcess::DoKey(const ptsdk::EditorEvent& /*event*/)
{
    return false;
}

// When an id was defined twice, the first definition is found. The pointer lasts only until the
// next DefineChunk, which may move the list.
const CEffectProcess::ChunkDefinition* CEffectProcess::findChunk(ptsdk::OSType id) const
{
    for (const ChunkDefinition& chunk : chunks)
        if (chunk.id == id)
            return &chunk;
    return nullptr;
}

int32_t CEffectProcess::initialize()
{
    return ptsdk::answerOf([this] { return EffectInit(); });
}

void CEffectProcess::setSampleRate(double rate)
{
    SetSampleRate(rate);
}

void CEffectProcess::setHostInfo(const ptsdk::HostInfo& info)
{
    hostInfo = info;
}

int32_t CEffectProcess::getNumControls()
{
    return GetNumControls();
}

ptsdk::OSType CEffectProcess::getControlID(int32_t index)
{
    const CPluginControl* control = GetControl(index);
    return control != nullptr ? control->GetID() : 0;
}

void CEffectProcess::getControlNames(int32_t index, char* text, int32_t size)
{
    const CPluginControl* control = GetControl(index);
    ptsdk::copyText(text, size, control != nullptr ? control->GetNames() : std::string());
}

int32_t CEffectProcess::getMasterBypassControl()
{
    return masterBypassIndex;
}

int32_t CEffectProcess::getControlValue(int32_t index, double* value)
{
    // Tested here because GetControlValue writes through the pointer without a check of its own.
    if (value == nullptr)
        return ptsdk::kErrFailed;
    return ptsdk::answerOf([&] { return GetControlValue(index, value); });
}

int32_t CEffectProcess::setControlValue(int32_t index, double value)
{
    return ptsdk::answerOf([&] { return SetControlValue(index, value); });
}

int32_t CEffectProcess::getControlDefaultValue(int32_t index, double* value)
{
    if (value == nullptr)
        return ptsdk::kErrFailed;
    return ptsdk::answerOf([&] { return GetControlDefaultValue(index, value); });
}

int32_t CEffectProcess::touchControl(int32_t index)
{
    return ptsdk::answerOf([&] { return TouchControl(index); });
}

int32_t CEffectProcess::releaseControl(int32_t index)
{
    return ptsdk::answerOf([&] { return ReleaseControl(index); });
}

void CEffectProcess::setControlHighlight(int32_t index, bool highlighted, int32_t colour)
{
    SetControlHighliteInfo(index, highlighted, colour);
}

int32_t CEffectProcess::getNumChunks()
{
    return (int32_t)chunks.size();
}

ptsdk::OSType CEffectProcess::getChunkID(int32_t number)
{
    // Chunks are numbered from 0, unlike controls, which count from 1; a number outside the list
    // answers 0.
    return number >= 0 && number < (int32_t)chunks.size() ? chunks[(size_t)number].id : 0;
}

void CEffectProcess::getChunkName(ptsdk::OSType id, char* text, int32_t size)
{
    const ChunkDefinition* chunk = findChunk(id);
    ptsdk::copyText(text, size, chunk != nullptr ? chunk->name : std::string());
}

int32_t CEffectProcess::getChunkSize(ptsdk::OSType id, int32_t* size)
{
    if (size == nullptr)
        return ptsdk::kErrFailed;
    return ptsdk::answerOf([&] { return GetChunkSize(id, size); });
}

// The buffer has to begin with a PlugInChunkHeader whose size field the caller has filled in, as
// GetChunk reads its room from there.
int32_t CEffectProcess::getChunk(ptsdk::OSType id, void* chunk)
{
    if (chunk == nullptr)
        return ptsdk::kErrFailed;
    return ptsdk::answerOf([&] { return GetChunk(id, static_cast<ptsdk::PlugInChunkHeader*>(chunk)); });
}

int32_t CEffectProcess::setChunk(ptsdk::OSType id, const void* chunk)
{
    if (chunk == nullptr)
        return ptsdk::kErrFailed;
    return ptsdk::answerOf([&] { return SetChunk(id, static_cast<const ptsdk::PlugInChunkHeader*>(chunk)); });
}

int32_t CEffectProcess::setViewPort(ptsdk::ViewPort* port)
{
    // SetViewPort has no result, so the lambda supplies kNoErr; an error can only come from an
    // override that throws.
    return ptsdk::answerOf([&] {
        SetViewPort(port);
        return ptsdk::kNoErr;
    });
}

void CEffectProcess::getViewRect(ptsdk::PlugInRect* rect)
{
    if (rect != nullptr)
        GetViewRect(rect);
}

void CEffectProcess::idle()
{
    DoIdle();
}

void CEffectProcess::draw(const ptsdk::PlugInRect& area)
{
    DoDraw(area);
}

bool CEffectProcess::mouseDown(const ptsdk::EditorEvent& event)
{
    return DoMouseDown(event);
}

bool CEffectProcess::key(const ptsdk::EditorEvent& event)
{
    return DoKey(event);
}
