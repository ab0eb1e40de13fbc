/*
 * Answers the host's queries about the plug-in and carries whole program records between host and
 * instance. Text queries copy fixed names under a length limit, index queries refuse numbers
 * outside their count, and the MIDI program queries give fixed negative answers. Records go out as
 * a copy in chunkCopy and come in through a local record, which is placed under the process lock
 * and followed by onProgramDataLoaded. Calls to the host pass through callHost, which holds back
 * parameter and display reports until open() has run. Gestures reach the host only for indices
 * below kNumParams.
 */
#include "plugin/VanthorV.h"

#include "platform/vst/HostText.h"
#include "platform/x11/X11TrapRelease.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

constexpr const char* kEffectName = "Vanthor-V2";
constexpr const char* kVendor = "Veltane";
constexpr const char* kProduct = "Vanthor-V2";
constexpr int32_t kVendorVersion = 2530;

constexpr int32_t kWheelSelector = vst::fourCC('s', 't', 'C', 'A');
constexpr int32_t kWheelValue = vst::fourCC('W', 'h', 'e', 'e');
constexpr int32_t kExchangeSelector = vst::fourCC('V', 'e', 'l', 'X');
// Answer to the exchange handshake by which a peer recognises this plug-in.
constexpr intptr_t kExchangeHandshake = vst::fourCC('V', 'n', 'V', '2');
constexpr int kLongNameSize = 32;
// An opt strictly inside this limit converts to int without overflow; kNoSelector lies outside
// what such a conversion can give and matches no case label.
constexpr float kSelectorLimit = 1.0e6f;
constexpr int kNoSelector = 1000000;

const char* const kCanDoYes[] = {"receiveVstEvents", "receiveVstMidiEvent", "midiProgramNames"};

} // namespace

void VanthorV::open()
{
    opened = true;
}

intptr_t VanthorV::callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // Only these four reports wait for open(); other opcodes reach the host even before it.
    const bool reportsToHost = opcode == vst::audioMasterAutomate || opcode == vst::audioMasterBeginEdit
                               || opcode == vst::audioMasterEndEdit || opcode == vst::audioMasterUpdateDisplay;
    if (reportsToHost && !opened.load())
        return 0;
    // It has to be a named local: its scope then covers the whole call into the host, where a
    // temporary would be gone before the next statement.
    const X11TrapRelease outsideTheTrap;
    return AudioEffectX::callHost(opcode, index, value, ptr, opt);
}

bool VanthorV::getEffectName(char* name)
{
    vst::copyLimited(name, kEffectName, vst::kMaxEffectNameLen);
    return true;
}

bool VanthorV::getVendorString(char* text)
{
    vst::copyLimited(text, kVendor, vst::kMaxVendorStrLen);
    return true;
}

bool VanthorV::getProductString(char* text)
{
    vst::copyLimited(text, kProduct, vst::kMaxProductStrLen);
    return true;
}

int32_t VanthorV::getVendorVersion()
{
    return kVendorVersion;
}

int32_t VanthorV::canDo(char* text)
{
    // The match is exact and case-sensitive, and text outside the list gets a definite no (-1)
    // rather than 0.
    for (const char* yes : kCanDoYes)
        if (std::strcmp(text, yes) == 0)
            return 1;
    return -1;
}

bool VanthorV::getOutputProperties(int32_t index, vst::VstPinProperties* properties)
{
    if (index < 0 || index >= outputCount)
        return false;
    // Labels count from one, so index 0 reads "Vanthor-V2 1"; snprintf cuts the text to the label
    // field and keeps its terminator.
    std::snprintf(properties->label, sizeof(properties->label), "Vanthor-V2 %1d", index + 1);
    properties->flags = vst::kVstPinIsActive | vst::kVstPinIsStereo;
    return true;
}

bool VanthorV::getProgramNameIndexed(int32_t /*category*/, int32_t index, char* text)
{
    if (index < 0 || index >= programCount)
        return false;
    readRecordText(programs[index], ProgramRecord::kProgramNameOffset, ProgramRecord::kProgramNameSize, text, vst::kMaxProgNameLen + 1);
    return true;
}

bool VanthorV::copyProgram(int32_t destination)
{
    if (destination < 0 || destination >= programCount)
        return false;
    // The copy is made under presetPathLock, so the destination does not receive a half-written
    // preset path.
    copyCurrentRecord(programs[destination]);
    return true;
}

int32_t VanthorV::getMidiProgramName(int32_t /*channel*/, void* /*midiProgramName*/)
{
    return -1;
}

int32_t VanthorV::getCurrentMidiProgram(int32_t /*channel*/, void* /*currentProgram*/)
{
    return -1;
}

int32_t VanthorV::getMidiProgramCategory(int32_t /*channel*/, void* /*category*/)
{
    return 0;
}

bool VanthorV::hasMidiProgramsChanged(int32_t /*channel*/)
{
    return false;
}

bool VanthorV::getMidiKeyName(int32_t /*channel*/, void* /*keyName*/)
{
    return false;
}

bool VanthorV::setViewPosition(int32_t x, int32_t y)
{
    // The position is only remembered here, for getViewPosition to hand back; no window is moved.
    viewX = x;
    viewY = y;
    return true;
}

void VanthorV::getViewPosition(int& x, int& y) const
{
    x = viewX;
    y = viewY;
}

bool VanthorV::sizeWindow(int width, int height)
{
    return AudioEffectX::sizeWindow(width, height);
}

bool VanthorV::getHostVendorString(char* text)
{
    return AudioEffectX::getHostVendorString(text);
}

bool VanthorV::beginEdit(int index)
{
    // Gestures on the internal indices (the preset selectors, the editor's own controls) are
    // the editor's business; the host only knows the parameters it was told about.
    if (index < 0 || index >= kNumParams)
        return true;
    return AudioEffectX::beginEdit(index);
}

bool VanthorV::endEdit(int index)
{
    // Same bounds as in beginEdit, so an index whose begin was kept from the host has its end kept
    // from it too.
    if (index < 0 || index >= kNumParams)
        return true;
    return AudioEffectX::endEdit(index);
}

intptr_t VanthorV::vendorSpecific(int32_t index, intptr_t value, void* ptr, float opt)
{
    if (index == kWheelSelector)
    {
        // Without an editor the wheel counts as not handled, and the caller gets 0.
        if (value != kWheelValue || editor == nullptr)
            return 0;
        return editor->onWheel(opt) ? 1 : 0;
    }
    if (index != kExchangeSelector)
        return 0;

    // The selector is opt truncated; a value no int can hold (or a NaN) selects nothing.
    const int selector = opt > -kSelectorLimit && opt < kSelectorLimit ? (int)opt : kNoSelector;
    // The cast truncates toward zero: 2.9 selects 2 and -0.5 selects 0. A NaN fails both
    // comparisons and ends in the default case.
    switch (selector)
    {
    case 0:
        return 9;
    case 1:
        if (ptr == nullptr)
            return 0;
        // The caller receives a pointer into this instance, not a buffer of its own: the content
        // lasts until the next exchange or getChunk call refills chunkCopy.
        copyCurrentRecord(chunkCopy);
        *static_cast<void**>(ptr) = &chunkCopy;
        return (intptr_t)sizeof(ProgramRecord);
    case 2:
    {
        if (ptr == nullptr)
            return 0;
        // No length comes with the pointer, so it must address a full ProgramRecord. The copy is
        // made before the process lock is raised to keep the locked stretch short.
        ProgramRecord incoming;
        std::memcpy(incoming.data(), ptr, sizeof(ProgramRecord));
        raiseProcessLock();
        placeHostRecord(incoming);
        onProgramDataLoaded();
        lowerProcessLock();
        return 0;
    }
    case 25:
    {
        if (ptr == nullptr)
            return 0;
        char* out = static_cast<char*>(ptr);
        // The caller's buffer must hold kLongNameSize bytes, since all 32 are written whatever the
        // length of the name.
        std::memset(out, 0, kLongNameSize);
        const char* name = getParameterLongName((int)value);
        std::strncpy(out, name, kLongNameSize);
        return 1;
    }
    case -1:
        return kExchangeHandshake;
    default:
        return 0;
    }
}

int32_t VanthorV::getChunk(void** data, bool /*isPreset*/)
{
    // The map id goes into the live record first so that the copy below carries it; a negative id
    // leaves the stored one as it is.
    const int mapId = controlManager.getCurrentMapId();
    if (mapId >= 0)
        getCurrentRecord().setIntAt(ProgramRecord::kControlMapIdOffset, mapId);
    // The host gets a copy taken now, not the live record other threads keep writing.
    copyCurrentRecord(chunkCopy);
    *data = &chunkCopy;
    return (int32_t)sizeof(ProgramRecord);
}

int32_t VanthorV::setChunk(void* data, int32_t byteSize, bool /*isPreset*/)
{
    // A size of zero passes this test and loads the plain defaults.
    if (data == nullptr || byteSize < 0)
        return 0;
    // The chunk lies over the defaults of a new program; what it leaves out keeps them.
    ProgramRecord incoming;
    copyCurrentRecord(incoming);
    resetProgramRecord(incoming);
    const int defaultMapId = controlManager.getDefaultMapId();
    // Set before the chunk is laid over it, so a chunk too short to reach this field gets the
    // default map, or 0 when there is none.
    incoming.setIntAt(ProgramRecord::kControlMapIdOffset, defaultMapId >= 0 ? defaultMapId : 0);
    // Bytes beyond the record are ignored, and a shorter chunk overwrites only the start of it.
    const size_t size = std::min<size_t>((size_t)byteSize, sizeof(ProgramRecord));
    std::memcpy(incoming.data(), data, size);

    raiseProcessLock();
    // The engine is reset before the new record is placed, and the control map is loaded last
    // because its id is read from the record just placed.
    engine.reset();
    placeHostRecord(incoming);
    onProgramDataLoaded();
    controlManager.loadMapById(getCurrentRecord().getIntAt(ProgramRecord::kControlMapIdOffset));
    lowerProcessLock();
    return 0;
}

void VanthorV::selectLearnTarget(int index)
{
    controlManager.selectLearnTarget(index);
}

int VanthorV::adaptProgram()
{
    // Returns 1 when it has changed the program, 2 or 3 when it left it alone. Parameter 222 is a
    // stored preference, and with it off nothing is touched.
    if (getParameter(222) < 0.5f)
        return 3;
    if (getParameter(156) >= 0.5f)
    {
        if (getIntParameter(201) != 0)
            return 3;
        if (getIntParameter(195) != 0)
            return 2;
        setParameter(201, 2048);
        setParameter(195, 15);
        setParameter(146, 0.0f);
        setParameter(152, 0.2f);
        setParameter(53, 0.7f);
        setParameter(121, 0.0f);
        setParameter(189, 0.0f);
        return 1;
    }
    // One wheel destination already switched on is enough to leave the program's own setup
    // untouched.
    for (int index : {122, 123, 124, 125, 126})
        if (getParameter(index) >= 0.5f)
            return 3;
    setParameter(122, 1.0f);
    setParameter(123, 1.0f);
    setParameter(54, 0.0f);
    setParameter(51, 0.71874237060546875f);
    setParameter(116, 0.0f);
    setParameter(117, 0.0f);
    setParameter(118, 0.0f);
    setParameter(119, 1.0f);
    return 1;
}
