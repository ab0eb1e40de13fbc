#pragma once

#include "platform/vst/VstAbi.h"
#include "tools/host/HostRequestLog.h"
#include "tools/host/VstEventList.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vsthost
{

// One plug-in instance driven as a VST 2.x host drives it: created through an entry procedure
// with our host callback, then opened, configured, fed MIDI and asked for blocks of audio.
// Host answers (version, time info, vendor and product texts) are set before the plug-in asks;
// what the plug-in asks is kept in a log.
class HostedPlugin
{
public:
    enum class ProcessCall
    {
        replacing,    // processReplacing, or process when the plug-in has no processReplacing
        accumulating, // process, adding into cleared outputs
    };

    HostedPlugin();
    ~HostedPlugin();

    HostedPlugin(const HostedPlugin&) = delete;
    HostedPlugin& operator=(const HostedPlugin&) = delete;

    // Calls the entry (closing an instance this host still holds). False when it returns no
    // instance or one without the interface's magic.
    bool instantiate(vst::EntryProc entry);

    vst::AEffect* getEffect() const
    {
        return effect;
    }

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);

    void open();
    // effClose: the plug-in deletes its instance. The destructor closes an instance still alive.
    void close();

    void setSampleRate(double rate);
    void setBlockSize(int frames);
    void resume();
    void suspend();

    bool isResumed() const
    {
        return resumed;
    }

    // Queues a 3-byte MIDI message for the next block, at the given frame inside it.
    void queueMidi(uint8_t status, uint8_t data1, uint8_t data2, int32_t deltaFrames);

    // Sends the queued events with effProcessEvents, then renders frames into the output buffers.
    void processBlock(int frames);
    // Hands the queued events to the plug-in without a block after them, as a host whose process
    // call is still to come.
    void sendEvents();

    void setProcessCall(ProcessCall call)
    {
        processCall = call;
    }

    // The two output channels of the last block, valid for the frames of that block.
    const float* getOutput(int channel) const
    {
        return outputs[(size_t)channel].data();
    }

    // Host answers. audioMasterVersion answers the version (0 tells the plug-in there is no host).
    void setHostVersion(intptr_t version)
    {
        hostVersion = version;
    }
    // audioMasterGetCurrentProcessLevel answers this (vst::ProcessLevel; unknown by default).
    void setProcessLevel(int32_t level)
    {
        processLevel = level;
    }
    void setTimeInfo(const vst::VstTimeInfo& info);
    void clearTimeInfo();
    void setVendorString(const std::string& text)
    {
        vendorString = text;
    }
    void setProductString(const std::string& text)
    {
        productString = text;
    }

    HostRequestLog& getRequestLog()
    {
        return requestLog;
    }

    // What the host does when the plug-in asks for its editor window to take a new size
    // (audioMasterSizeWindow); the answer tells the plug-in whether it did. Called on whichever
    // thread the plug-in asks from. Without a handler the request is only logged and granted.
    void setSizeWindowHandler(std::function<bool(int width, int height)> handler)
    {
        sizeWindowHandler = std::move(handler);
    }

    // Told of every request of the plug-in, on the thread that makes it, before it is answered:
    // what a host does inside its callback besides answering (closing the plug-in's editor, say).
    // Set while the plug-in makes no request.
    void setRequestListener(std::function<void(int32_t opcode)> listener)
    {
        requestListener = std::move(listener);
    }

    // A host that holds a lock of its own in every callback of the plug-in, as hosts that guard
    // their plug-in lists do; set before the instance is made. None by default.
    void setCallbackLock(std::recursive_mutex* lock)
    {
        callbackLock = lock;
    }

private:
    static intptr_t hostCallback(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                 void* ptr, float opt);
    intptr_t answer(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    void prepareBuffers(int frames);

    vst::AEffect* effect = nullptr;
    bool resumed = false;
    ProcessCall processCall = ProcessCall::replacing;

    std::atomic<intptr_t> hostVersion {vst::kVstVersion};
    std::atomic<int32_t> processLevel {vst::kVstProcessLevelUnknown};
    double sampleRate = 44100.0;
    int blockSize = 512;
    vst::VstTimeInfo timeInfo {};
    bool hasTimeInfo = false;
    std::string vendorString = "Vanthor host";
    std::string productString = "vanthor-render";

    HostRequestLog requestLog;
    std::function<bool(int width, int height)> sizeWindowHandler;
    std::function<void(int32_t opcode)> requestListener;
    std::recursive_mutex* callbackLock = nullptr;
    VstEventList pendingEvents;

    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> outputs;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
};

} // namespace vsthost
