/*
 * Answers the synthesizer's requests to its host. Version and name requests are settled first from
 * constants, as they need no insert. Other opcodes go through a linker list reader to the linker
 * and its process, and then to a switch that works on the insert's controls, time information or
 * sample rate. The reader lives until the callback returns, so the linker it found cannot be
 * deleted while the answer is being worked out.
 */
#include "rtas/VSTHostCallback.h"

#include "rtas/CVST2HostLinker.h"
#include "rtas/CVWrapperProcess.h"
#include "rtas/LinkerList.h"

#include <cstring>
#include <limits>

namespace
{

constexpr intptr_t kHostVersion = 2;
constexpr const char* kHostName = "ProTools";
// The block size told to the synthesizer when it asks for the sample rate.
constexpr intptr_t kAnnouncedBlockSize = 44;

intptr_t copyHostName(void* ptr)
{
    if (ptr == nullptr)
        return 0;
    // The + 1 copies the terminating null as well, so ptr must have room for 9 bytes: the 8
    // letters of the name and the null.
    std::memcpy(ptr, kHostName, std::strlen(kHostName) + 1);
    return 1;
}

// The insert's control of a parameter index: the bypass is control 1, parameter i control i + 2.
// 0 for an index that no parameter can have.
int32_t controlOfParameter(int32_t index)
{
    // The upper bound keeps index + 2 from overflowing: 2147483645 still gives 2147483647, while
    // 2147483646 gives 0. As 0 converts to false, callers can declare the control and test it in
    // one if.
    return index >= 0 && index <= std::numeric_limits<int32_t>::max() - 2 ? index + 2 : 0;
}

intptr_t fillTimeInfo(CVST2HostLinker& linker, CVWrapperProcess& process)
{
    // The structure is reached through the linker rather than held on the stack, because its
    // address is returned. Clearing it first drops a tempo and flag left by an earlier request.
    vst::VstTimeInfo& info = linker.getTimeInfo();
    info = {};
    info.sampleRate = process.GetSampleRate();
    int32_t tempo = 0;
    if (process.getHostTempo(&tempo))
    {
        info.tempo = tempo;
        info.flags = vst::kVstTempoValid;
    }
    return reinterpret_cast<intptr_t>(&info);
}

void showParameters(CVST2HostLinker& linker, CVWrapperProcess& process)
{
    // A parameter for which the insert has no control is passed over; parameter 0 is looked up as
    // control 2.
    for (int32_t i = 0; i < linker.getNumParams(); ++i)
        if (process.GetControl(controlOfParameter(i)) != nullptr)
            process.SetControlValue(controlOfParameter(i),
                                    CEffectProcess::ControlValueFromNormalized(linker.getParameter(i)));
}

intptr_t answer(CVST2HostLinker& linker, CVWrapperProcess& process, int32_t opcode, int32_t index, float opt)
{
    switch (opcode)
    {
    case vst::audioMasterAutomate:
        if (const int32_t control = controlOfParameter(index))
            process.SetControlValue(control, CEffectProcess::ControlValueFromNormalized(opt));
        return 0;
    case vst::audioMasterIdle:
        process.DoIdle();
        return 0;
    case vst::audioMasterGetTime:
        return fillTimeInfo(linker, process);
    case vst::audioMasterGetSampleRate:
        linker.dispatch(vst::effSetBlockSizeAndSampleRate, 0, kAnnouncedBlockSize, nullptr,
                        (float)process.GetSampleRate());
        return (intptr_t)process.GetSampleRate();
    case vst::audioMasterUpdateDisplay:
        showParameters(linker, process);
        return 0;
    case vst::audioMasterBeginEdit:
        if (const int32_t control = controlOfParameter(index))
            process.TouchControl(control);
        return 0;
    case vst::audioMasterEndEdit:
        if (const int32_t control = controlOfParameter(index))
            process.ReleaseControl(control);
        return 0;
    default:
        return 0;
    }
}

} // namespace

intptr_t VSTHostCallback(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t /*value*/, void* ptr,
                         float opt)
{
    switch (opcode)
    {
    case vst::audioMasterVersion:
        return kHostVersion;
    case vst::audioMasterGetVendorString:
    case vst::audioMasterGetProductString:
        return copyHostName(ptr);
    default:
        break;
    }

    const LinkerList::Reader reader;
    CVST2HostLinker* linker = reader.find(effect);
    CVWrapperProcess* process = linker != nullptr ? linker->getProcess() : nullptr;
    if (process == nullptr)
        return 0;
    try
    {
        return answer(*linker, *process, opcode, index, opt);
    }
    catch (...)
    {
        return 0; // nothing of the host's may escape into the synthesizer
    }
}
