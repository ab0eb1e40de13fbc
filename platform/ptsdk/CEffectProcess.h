#pragma once

#include "platform/ptsdk/CPluginControl.h"
#include "platform/ptsdk/PlugInHost.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CEffectType;

// The process of one insert: its controls (counted from 1, one of them the master bypass), its
// chunks, channel counts, sample rate, the host's session information and its editor window.
// Plug-ins derive from it (through the RTAS and MIDI flavours, which share it as a virtual base)
// and override the operations the library calls; the host reaches it through
// IEffectProcessHost, where the library catches the plug-in's CDAEError and answers its code.
class CEffectProcess : public ptsdk::IEffectProcessHost
{
public:
    // The library's own chunk of control values.
    static constexpr ptsdk::OSType kControlChunkID = ptsdk::fourCharCode('c', 't', 'l', 's');

    CEffectProcess();
    ~CEffectProcess() override;

    // The library switch that plug-ins turn on for the whole process.
    static void EnableProcessWideSwitch();
    static bool IsProcessWideSwitchOn();

    // The value a control takes for a 0..1 value.
    static double ControlValueFromNormalized(double value)
    {
        return value;
    }

    // Controls. AddControl takes ownership and answers the control's index.
    int32_t AddControl(CPluginControl* control);
    void DefineMasterBypassControlIndex(int32_t index);
    int32_t GetMasterBypassControlIndex() const
    {
        return masterBypassIndex;
    }
    int32_t GetNumControls() const
    {
        return (int32_t)controls.size();
    }
    // nullptr for an index with no control.
    CPluginControl* GetControl(int32_t index) const;

    void DefineChunk(ptsdk::OSType id, const char* name);

    int32_t GetNumInputs() const
    {
        return numInputs;
    }
    int32_t GetNumOutputs() const
    {
        return numOutputs;
    }
    double GetSampleRate() const
    {
        return sampleRate.load();
    }
    const ptsdk::HostInfo& GetHostInfo() const
    {
        return hostInfo;
    }
    // The name of the insert's effect type, length-prefixed, kPascalNameSize bytes.
    void GetEffectTypeName(unsigned char* pascalName) const;

    // A 16-bit setting of the insert that plug-ins choose at initialisation.
    void SetInsertSetting(int16_t setting)
    {
        insertSetting = setting;
    }
    int16_t GetInsertSetting() const
    {
        return insertSetting;
    }

    // Called by the effect type for a new insert, before the host sees it.
    void AttachToType(const CEffectType* type, int32_t inputs, int32_t outputs);

    // The library's operations, overridden by plug-ins. Every change of a control's value ends in
    // UpdateControlValueInAlgorithm.
    virtual int32_t EffectInit();
    virtual void UpdateControlValueInAlgorithm(int32_t /*index*/) {}
    virtual int32_t GetControlValue(int32_t index, double* value);
    virtual int32_t SetControlValue(int32_t index, double value);
    virtual int32_t GetControlDefaultValue(int32_t index, double* value);
    virtual int32_t TouchControl(int32_t index);
    virtual int32_t ReleaseControl(int32_t index);
    virtual void SetControlHighliteInfo(int32_t index, bool highlighted, int32_t colour);
    virtual int32_t GetChunkSize(ptsdk::OSType id, int32_t* size);
    virtual int32_t GetChunk(ptsdk::OSType id, ptsdk::PlugInChunkHeader* chunk);
    virtual int32_t SetChunk(ptsdk::OSType id, const ptsdk::PlugInChunkHeader* chunk);
    virtual void SetSampleRate(double rate);
    virtual void SetViewPort(ptsdk::ViewPort* port);
    virtual void GetViewRect(ptsdk::PlugInRect* rect);
    virtual void DoIdle();
    virtual void DoDraw(const ptsdk::PlugInRect& area);
    virtual bool DoMouseDown(const ptsdk::EditorEvent& event);
    virtual bool DoKey(const ptsdk::EditorEvent& event);

    // What the library was told and did, for tests.
    bool IsInitialized() const
    {
        return initialized;
    }
    ptsdk::ViewPort* GetViewPort() const
    {
        return viewPort;
    }
    int32_t GetIdleCount() const
    {
        return idleCount;
    }
    int32_t GetDrawCount() const
    {
        return drawCount;
    }
    // The answer of the library's own initialisation (to make it fail in tests).
    void SetLibraryInitResult(int32_t result)
    {
        libraryInitResult = result;
    }

    // IEffectProcessHost
    int32_t initialize() final;
    void setSampleRate(double rate) final;
    void setHostInfo(const ptsdk::HostInfo& info) final;
    int32_t getNumControls() final;
    ptsdk::OSType getControlID(int32_t index) final;
    void getControlNames(int32_t index, char* text, int32_t size) final;
    int32_t getMasterBypassControl() final;
    int32_t getControlValue(int32_t index, double* value) final;
    int32_t setControlValue(int32_t index, double value) final;
    int32_t getControlDefaultValue(int32_t index, double* value) final;
    int32_t touchControl(int32_t index) final;
    int32_t releaseControl(int32_t index) final;
    void setControlHighlight(int32_t index, bool highlighted, int32_t colour) final;
    int32_t getNumChunks() final;
    ptsdk::OSType getChunkID(int32_t number) final;
    void getChunkName(ptsdk::OSType id, char* text, int32_t size) final;
    int32_t getChunkSize(ptsdk::OSType id, int32_t* size) final;
    int32_t getChunk(ptsdk::OSType id, void* chunk) final;
    int32_t setChunk(ptsdk::OSType id, const void* chunk) final;
    int32_t setViewPort(ptsdk::ViewPort* port) final;
    void getViewRect(ptsdk::PlugInRect* rect) final;
    void idle() final;
    void draw(const ptsdk::PlugInRect& area) final;
    bool mouseDown(const ptsdk::EditorEvent& event) final;
    bool key(const ptsdk::EditorEvent& event) final;

private:
    struct ChunkDefinition
    {
        ptsdk::OSType id;
        std::string name;
    };

    const ChunkDefinition* findChunk(ptsdk::OSType id) const;

    std::vector<std::unique_ptr<CPluginControl>> controls;
    int32_t masterBypassIndex = 0;
    std::vector<ChunkDefinition> chunks;
    const CEffectType* effectType = nullptr;
    int32_t numInputs = 0;
    int32_t numOutputs = 0;
    std::atomic<double> sampleRate {44100.0};
    ptsdk::HostInfo hostInfo;
    int16_t insertSetting = 0;
    ptsdk::ViewPort* viewPort = nullptr;
    bool initialized = false;
    int32_t libraryInitResult = ptsdk::kNoErr;
    int32_t idleCount = 0;
    int32_t drawCount = 0;
};
