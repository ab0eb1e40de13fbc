#pragma once

#include "platform/os/ProcessUser.h"
#include "platform/ptsdk/PlugInHost.h"
#include "platform/vst/VstAbi.h"
#include "rtas/CModulePath.h"
#include "rtas/XVeltaneHelper.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CVWrapperProcess;

// One instance of the synthesizer, loaded from its library and driven through the VST 2.x
// interface, with the host side of that interface: identity, editor window, highlights, and the
// time record that the host callback hands out for it.
class CVST2HostLinker
{
public:
    static constexpr int32_t kKind = vst::fourCC('V', 'S', 'T', 'w');
    // The name of a synthesizer that does not tell its own.
    static constexpr const char* kDefaultName = "Veltane Engine";
    // setParameter(kHighlightBase + i, colour) carries the control-surface highlight of parameter i.
    static constexpr int32_t kHighlightBase = 100000;

    // Loads the library and creates one instance. owningProcess: the insert the instance plays for,
    // or none (the group's short-lived look at the synthesizer). Throws CDAEError kErrPlugInNotFound
    // when the library or its entry point is missing, kErrNoEffect when the entry point gives no
    // instance; the library is unloaded again then.
    CVST2HostLinker(const CModulePath& path, CVWrapperProcess* owningProcess);
    // Closes the editor, then the instance, then unloads the library.
    virtual ~CVST2HostLinker();

    CVST2HostLinker(const CVST2HostLinker&) = delete;
    CVST2HostLinker& operator=(const CVST2HostLinker&) = delete;

    vst::AEffect* getEffect() const
    {
        return effect;
    }

    // The insert, once it is ready for the synthesizer's calls; none before and for the group's linker.
    CVWrapperProcess* getProcess() const
    {
        return process.load();
    }
    void setProcessReady();

    int16_t getNumInputs() const
    {
        return inputs;
    }
    int16_t getNumOutputs() const
    {
        return outputs;
    }
    int32_t getNumParams() const
    {
        return parameters;
    }
    int32_t getUniqueID() const
    {
        return uniqueID;
    }
    int32_t getKind() const
    {
        return kind;
    }
    const char* getName() const
    {
        return name.get();
    }

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
    float getParameter(int32_t index);
    void setParameter(int32_t index, float value);
    // The control-surface highlight of parameter index in a colour, -1 for none.
    void sendHighlight(int32_t index, int32_t colour);
    void processReplacing(float** inputs, float** outputs, int32_t frames);

    // Opens the synthesizer's editor in a child window of the host's plug-in window (closing one
    // still open first). Throws CDAEError with the window system's error code when the window
    // cannot be made; the editor is not opened then.
    void openEditor(ptsdk::ViewPort* port);
    void closeEditor();
    bool isEditorOpen() const
    {
        return helper->hasEditorWindow();
    }

    // The record audioMasterGetTime fills and hands to this instance.
    vst::VstTimeInfo& getTimeInfo()
    {
        return timeInfo;
    }

private:
    // The synthesizer writes up to 32 characters and a terminating NUL; room to spare.
    static constexpr size_t kNameBufferSize = 64;

    // The wrapper's process-wide objects (the linker list, the window system) outlive the
    // linker and the synthesizer's threads.
    os::ProcessUser processUser;
    vst::AEffect* effect = nullptr;
    CVWrapperProcess* owner = nullptr;
    std::atomic<CVWrapperProcess*> process {nullptr};
    int16_t inputs = 0;
    int16_t outputs = 0;
    int32_t parameters = 0;
    int32_t uniqueID = 0;
    int32_t kind = 0;
    std::unique_ptr<char[]> name;
    std::unique_ptr<XVeltaneHelper> helper;
    vst::VstTimeInfo timeInfo {};
};
