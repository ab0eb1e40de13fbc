#pragma once

#include "platform/ptsdk/CEffectMIDIRTASBufferedNode.h"
#include "platform/ptsdk/CEffectProcess.h"
#include "platform/ptsdk/ChunkDataParser.h"

#include <memory>

// The process flavour with a MIDI input. It keeps the chunk of its MIDI connection ('midi'),
// written as a name/value list; reading it back reconnects the input to the connection id found
// under "Instance ID", "Node ID" or "OMS Node ID", and fails without one.
class CEffectProcessMIDI : public virtual CEffectProcess
{
public:
    static constexpr ptsdk::OSType kMidiChunkID = ptsdk::fourCharCode('m', 'i', 'd', 'i');

    CEffectProcessMIDI();
    ~CEffectProcessMIDI() override;

    // Takes ownership of the insert's MIDI input.
    void RegisterMidiInputNode(CEffectMIDIRTASBufferedNode* node);
    CEffectMIDIRTASBufferedNode* GetMidiInputNode() const
    {
        return midiInput.get();
    }

    // The entries of the MIDI connection chunk. The library's own has none, as its inserts carry
    // no instance id.
    virtual void WriteMidiConnectionData(ChunkDataParser& /*parser*/) {}

    int32_t GetChunkSize(ptsdk::OSType id, int32_t* size) override;
    int32_t GetChunk(ptsdk::OSType id, ptsdk::PlugInChunkHeader* chunk) override;
    int32_t SetChunk(ptsdk::OSType id, const ptsdk::PlugInChunkHeader* chunk) override;

    // IEffectProcessHost
    bool postMidi(const ptsdk::MidiPacket& packet) final;

private:
    std::unique_ptr<CEffectMIDIRTASBufferedNode> midiInput;
};
