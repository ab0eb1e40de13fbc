#pragma once

#include "platform/ptsdk/CEffectProcessRTAS.h"
#include "platform/vst/VstAbi.h"
#include "rtas/CEffectProcessMIDIPatched.h"
#include "rtas/CModulePath.h"
#include "rtas/CVST2HostLinker.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

// One insert: its own instance of the synthesizer, whose automatable parameters become the
// insert's controls after a master bypass, whose MIDI comes from the insert's MIDI input, whose
// audio is the insert's, whose state chunk is stored in the session and whose editor shows in the
// plug-in window. Control-surface highlights reach the synthesizer as setParameter(100000 + i,
// colour). Render runs on the host's audio thread and allocates nothing; controls, chunks, the
// editor and idle run on its user-interface thread.
class CVWrapperProcess : public CEffectProcessRTAS, public CEffectProcessMIDIPatched
{
public:
    static constexpr ptsdk::OSType kBypassControlID = vst::fourCC('b', 'y', 'p', 'a');
    static constexpr const char* kBypassNames = "Master Bypass\nMstr Byp\nMBYP\nByp";
    static constexpr const char* kChunkNameSuffix = "Controls Data";
    static constexpr int32_t kBypassControl = 1;
    static constexpr int32_t kFirstParameterControl = 2;
    // MIDI events passed on per block; the rest of a block's events are dropped.
    static constexpr int32_t kMaxEvents = 512;
    static constexpr int32_t kHighlightCount = 108;
    // Blocks are rendered in slices of at most this many frames, the size of the buffers that
    // stand in for channels the insert does not have.
    static constexpr int32_t kSliceFrames = 1024;

    // The process creator of the effect type: an insert playing the synthesizer at that path, or
    // none when there is no memory for it. Loading errors are thrown as CDAEError.
    static CEffectProcess* create(const CModulePath& path);

    explicit CVWrapperProcess(const CModulePath& path);
    ~CVWrapperProcess() override;

    CVST2HostLinker& getLinker() const
    {
        return *linker;
    }
    bool isBypassed() const
    {
        return bypassed.load();
    }
    // The host's tempo in whole beats per minute; false when the host gives none.
    bool getHostTempo(int32_t* tempo) const;

    int32_t EffectInit() override;
    void UpdateControlValueInAlgorithm(int32_t index) override;
    void SetControlHighliteInfo(int32_t index, bool highlighted, int32_t colour) override;
    void RenderAudio(float** inputs, float** outputs, int32_t frames) override;
    void SetSampleRate(double rate) override;
    void SetViewPort(ptsdk::ViewPort* port) override;
    void GetViewRect(ptsdk::PlugInRect* rect) override;
    void DoIdle() override;
    void DoDraw(const ptsdk::PlugInRect& area) override;
    bool DoMouseDown(const ptsdk::EditorEvent& event) override;
    bool DoKey(const ptsdk::EditorEvent& event) override;
    int32_t GetChunkSize(ptsdk::OSType id, int32_t* size) override;
    int32_t GetChunk(ptsdk::OSType id, ptsdk::PlugInChunkHeader* chunk) override;
    int32_t SetChunk(ptsdk::OSType id, const ptsdk::PlugInChunkHeader* chunk) override;

    // Controls with an index the insert does not have answer 0 and do nothing.
    int32_t GetControlValue(int32_t index, double* value) override;
    int32_t SetControlValue(int32_t index, double value) override;
    int32_t GetControlDefaultValue(int32_t index, double* value) override;
    int32_t TouchControl(int32_t index) override;
    int32_t ReleaseControl(int32_t index) override;

private:
    // A VstEvents record with room for kMaxEvents events.
    struct EventBlock
    {
        int32_t numEvents;
        intptr_t reserved;
        vst::VstEvent* events[kMaxEvents];
    };
    static_assert(offsetof(EventBlock, events) == offsetof(vst::VstEvents, events));

    void addParameterControls();
    bool hasControl(int32_t index) const;
    void sendEvents(int32_t count);
    void renderBypassed(float** inputs, float** outputs, int32_t frames);
    // Passes the block's first kMaxEvents MIDI events on, slice by slice, with the synthesizer's
    // audio of each slice.
    void renderSynthesizer(float** inputs, float** outputs, int32_t frames);
    void editorIdle();

    std::unique_ptr<CVST2HostLinker> linker;
    std::atomic<bool> bypassed {false};
    std::unique_ptr<vst::VstMidiEvent[]> eventPool;
    std::unique_ptr<EventBlock> eventBlock;
    int32_t lastIdleTick = 0;
    std::array<int32_t, kHighlightCount> highlights;

    // The synthesizer's channels: the insert's buffers where it has them, ours where it has not.
    std::vector<float*> synthInputs;
    std::vector<float*> synthOutputs;
    std::vector<std::vector<float>> standInBuffers;
};
