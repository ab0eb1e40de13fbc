/*
 * Drives one VST 2.x instance: instantiate obtains it from an entry procedure, dispatch forwards
 * opcodes to it, and processBlock delivers queued events before calling its audio function. Calls
 * in the other direction arrive at the static hostCallback, which finds the HostedPlugin through
 * the instance's user field and passes the request to answer. Rate and block size reach the
 * plug-in only when set after instantiate, since dispatch does nothing without an instance.
 */
#include "tools/host/HostedPlugin.h"

#include <algorithm>
#include <cstring>

#include <juce_audio_basics/juce_audio_basics.h>

namespace vsthost
{

namespace
{

// The host of an instance that the entry is still constructing: the plug-in may call back
// (audioMasterVersion) before the host has seen its AEffect.
thread_local HostedPlugin* constructingHost = nullptr;

// Fills a host text buffer of limit bytes, the terminating NUL included.
void copyText(void* destination, const std::string& text, size_t limit)
{
    // Text that does not fit is cut: a limit of 64 leaves room for 63 characters and the NUL. The
    // limit must be at least 1, or the subtraction wraps around.
    const size_t length = std::min(text.size(), limit - 1);
    std::memcpy(destination, text.data(), length);
    static_cast<char*>(destination)[length] = '\0';
}

} // namespace

HostedPlugin::HostedPlugin()
{
    prepareBuffers(blockSize);
}

HostedPlugin::~HostedPlugin()
{
    if (effect != nullptr)
    {
        if (resumed)
        {
            suspend();
        }
        close();
    }
}

// The old instance is closed before the entry runs, so a failed call leaves this host with no
// instance at all.
bool HostedPlugin::instantiate(vst::EntryProc entry)
{
    if (effect != nullptr)
    {
        close();
    }
    // Set just for the duration of the entry call. Being thread-local, it serves callbacks made on
    // this thread, and hosts constructing on other threads do not disturb it.
    constructingHost = this;
    vst::AEffect* created = entry(&HostedPlugin::hostCallback);
    constructingHost = nullptr;

    if (created == nullptr)
    {
        return false;
    }
    if (created->magic != vst::kEffectMagic)
    {
        // Not an instance we can speak to, nor one we can safely ask to close.
        return false;
    }
    effect = created;
    // From here on callbacks find this host through the instance instead of constructingHost.
    effect->user = this;
    // The channel counts are known only now, so the buffers made in the constructor may have too
    // few channels.
    prepareBuffers(blockSize);
    return true;
}

intptr_t HostedPlugin::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    if (effect == nullptr)
    {
        return 0;
    }
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void HostedPlugin::open()
{
    dispatch(vst::effOpen);
}

void HostedPlugin::close()
{
    dispatch(vst::effClose);
    // Cleared after the dispatch, which needs the pointer. Later dispatches then return 0 instead
    // of reaching a closed instance.
    effect = nullptr;
    resumed = false;
}

void HostedPlugin::setSampleRate(double rate)
{
    sampleRate = rate;
    timeInfo.sampleRate = rate;
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, (float)rate);
}

void HostedPlugin::setBlockSize(int frames)
{
    blockSize = frames;
    prepareBuffers(frames);
    dispatch(vst::effSetBlockSize, 0, frames);
}

void HostedPlugin::resume()
{
    dispatch(vst::effMainsChanged, 0, 1);
    resumed = true;
}

void HostedPlugin::suspend()
{
    dispatch(vst::effMainsChanged, 0, 0);
    resumed = false;
}

void HostedPlugin::queueMidi(uint8_t status, uint8_t data1, uint8_t data2, int32_t deltaFrames)
{
    pendingEvents.addMidi(status, data1, data2, deltaFrames);
}

void HostedPlugin::processBlock(int frames)
{
    if (effect == nullptr || frames <= 0)
    {
        return;
    }
    prepareBuffers(frames);

    // The event record stays alive until the block is rendered: plug-ins may read it then.
    if (pendingEvents.size() > 0)
    {
        dispatch(vst::effProcessEvents, 0, 0, pendingEvents.get());
    }

    // process adds to what the buffers hold, so without this the previous block would sound again.
    // It also leaves silence when the plug-in offers no usable audio function.
    for (auto& channel : outputs)
    {
        std::fill(channel.begin(), channel.end(), 0.0f);
    }

    const bool useReplacing = processCall == ProcessCall::replacing && effect->processReplacing != nullptr;
    if (useReplacing)
    {
        effect->processReplacing(effect, inputPointers.data(), outputPointers.data(), frames);
    }
    else if (effect->process != nullptr)
    {
        effect->process(effect, inputPointers.data(), outputPointers.data(), frames);
    }

    pendingEvents.clear();
    // The position advances even while hasTimeInfo is false, and it starts over from the given
    // value at the next setTimeInfo.
    timeInfo.samplePos += frames;
}

void HostedPlugin::sendEvents()
{
    if (effect == nullptr || pendingEvents.size() == 0)
    {
        return;
    }
    dispatch(vst::effProcessEvents, 0, 0, pendingEvents.get());
    pendingEvents.clear();
}

void HostedPlugin::setTimeInfo(const vst::VstTimeInfo& info)
{
    timeInfo = info;
    hasTimeInfo = true;
}

void HostedPlugin::clearTimeInfo()
{
    hasTimeInfo = false;
}

intptr_t HostedPlugin::hostCallback(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                    void* ptr, float opt)
{
    HostedPlugin* host = nullptr;
    if (effect != nullptr && effect->user != nullptr)
    {
        host = static_cast<HostedPlugin*>(effect->user);
    }
    else
    {
        host = constructingHost;
    }

    if (host == nullptr)
    {
        // A plug-in asking before any host is known still learns the version of the interface.
        return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
    }
    return host->answer(opcode, index, value, ptr, opt);
}

intptr_t HostedPlugin::answer(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    // Owns nothing unless a callback lock is set; otherwise it is held through the listener and
    // the answer until return. The mutex is recursive, so a callback nested inside another on the
    // same thread does not block itself.
    std::unique_lock<std::recursive_mutex> hold;
    if (callbackLock != nullptr)
    {
        hold = std::unique_lock<std::recursive_mutex>(*callbackLock);
    }
    if (requestListener)
    {
        requestListener(opcode);
    }
    switch (opcode)
    {
    case vst::audioMasterVersion:
        return hostVersion.load();

    case vst::audioMasterAutomate:
    case vst::audioMasterBeginEdit:
    case vst::audioMasterEndEdit:
    case vst::audioMasterUpdateDisplay:
        // The flag left out of the braces stays false, so denormalsDisabled carries information
        // only for audioMasterGetTime.
        requestLog.record({opcode, index, value, opt});
        return opcode == vst::audioMasterAutomate ? 0 : 1;

    case vst::audioMasterSizeWindow:
        requestLog.record({opcode, index, value, opt});
        if (sizeWindowHandler)
        {
            return sizeWindowHandler(index, (int)value) ? 1 : 0;
        }
        return 1;

    case vst::audioMasterGetTime:
        requestLog.record({opcode, index, value, opt, juce::FloatVectorOperations::areDenormalsDisabled()});
        // The plug-in gets a pointer to this host's own record, not a copy, so what it reads there
        // changes as processBlock moves samplePos.
        return hasTimeInfo ? reinterpret_cast<intptr_t>(&timeInfo) : 0;

    case vst::audioMasterGetCurrentProcessLevel:
        return processLevel.load();

    case vst::audioMasterGetSampleRate:
        // The answer is an integer, so a fraction is dropped: 44100.5 is reported as 44100.
        return (intptr_t)sampleRate;

    case vst::audioMasterGetBlockSize:
        return blockSize;

    case vst::audioMasterGetVendorString:
        if (ptr == nullptr)
        {
            return 0;
        }
        copyText(ptr, vendorString, vst::kMaxVendorStrLen);
        return 1;

    case vst::audioMasterGetProductString:
        if (ptr == nullptr)
        {
            return 0;
        }
        copyText(ptr, productString, vst::kMaxProductStrLen);
        return 1;

    default:
        return 0;
    }
}

void HostedPlugin::prepareBuffers(int frames)
{
    // At least two channels exist on each side, even for a mono plug-in or before there is an
    // instance, so getOutput(0) and getOutput(1) have a buffer to return.
    const int inputCount = std::max(2, effect != nullptr ? effect->numInputs : 0);
    const int outputCount = std::max(2, effect != nullptr ? effect->numOutputs : 0);
    const size_t capacity = (size_t)std::max(frames, 1);

    inputs.resize((size_t)inputCount);
    outputs.resize((size_t)outputCount);
    inputPointers.clear();
    outputPointers.clear();
    for (auto& channel : inputs)
    {
        // Capacity grows but does not shrink: 64 frames after 512 keeps 512. The inputs are zeroed
        // on each call, so the plug-in is fed silence. Growing may move the samples, hence the
        // pointer lists are rebuilt every time.
        channel.assign(std::max(channel.size(), capacity), 0.0f);
        inputPointers.push_back(channel.data());
    }
    for (auto& channel : outputs)
    {
        channel.resize(std::max(channel.size(), capacity));
        outputPointers.push_back(channel.data());
    }
}

} // namespace vsthost
