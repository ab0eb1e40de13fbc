#pragma once

#include "platform/ptsdk/CEffectProcessMIDI.h"

// The library's MIDI process whose connection chunk names the insert's MIDI input by its own
// connection id, under "Node ID", so that a session reconnects the input it was saved with.
class CEffectProcessMIDIPatched : public CEffectProcessMIDI
{
public:
    void WriteMidiConnectionData(ChunkDataParser& parser) override
    {
        if (const CEffectMIDIRTASBufferedNode* node = GetMidiInputNode())
            parser.AddLong("Node ID", node->GetConnectionID());
    }
};
