/*
 * Adds a MIDI connection chunk to the base's control chunk and passes the host's MIDI messages to
 * the insert's input. Requests for other chunk ids go on to CEffectProcess.
 * WriteMidiConnectionData supplies the entries anew for each size query and each read, so both
 * have to produce the same length.
 */
#include "platform/ptsdk/CEffectProcessMIDI.h"

#include <cstring>

namespace
{

constexpr const char* kConnectionEntryNames[] = {"Instance ID", "Node ID", "OMS Node ID"};

} // namespace

CEffectProcessMIDI::CEffectProcessMIDI()
{
    DefineChunk(kMidiChunkID, "MIDI Connection Data");
}

CEffectProcessMIDI::~CEffectProcessMIDI() = default;

void CEffectProcessMIDI::RegisterMidiInputNode(CEffectMIDIRTASBufferedNode* node)
{
    // Destroys an input registered earlier, so pointers got from GetMidiInputNode before this call
    // no longer hold.
    midiInput.reset(node);
}

int32_t CEffectProcessMIDI::GetChunkSize(ptsdk::OSType id, int32_t* size)
{
    if (id != kMidiChunkID)
        return CEffectProcess::GetChunkSize(id, size);
    ChunkDataParser parser;
    WriteMidiConnectionData(parser);
    *size = ptsdk::kChunkHeaderSize + (int32_t)parser.Serialize().size();
    return ptsdk::kNoErr;
}

int32_t CEffectProcessMIDI::GetChunk(ptsdk::OSType id, ptsdk::PlugInChunkHeader* chunk)
{
    if (id != kMidiChunkID)
        return CEffectProcess::GetChunk(id, chunk);
    ChunkDataParser parser;
    WriteMidiConnectionData(parser);
    const std::vector<uint8_t> bytes = parser.Serialize();
    // The list is written whole or not at all, whereas the control chunk drops values that do not
    // fit.
    if (chunk->size - ptsdk::kChunkHeaderSize < (int32_t)bytes.size())
        return ptsdk::kErrFailed;
    std::memcpy(reinterpret_cast<uint8_t*>(chunk) + ptsdk::kChunkHeaderSize, bytes.data(), bytes.size());
    chunk->size = ptsdk::kChunkHeaderSize + (int32_t)bytes.size();
    return ptsdk::kNoErr;
}

int32_t CEffectProcessMIDI::SetChunk(ptsdk::OSType id, const ptsdk::PlugInChunkHeader* chunk)
{
    if (id != kMidiChunkID)
        return CEffectProcess::SetChunk(id, chunk);
    ChunkDataParser parser;
    const int32_t length = chunk->size - ptsdk::kChunkHeaderSize;
    if (length < 0 || !parser.Parse(reinterpret_cast<const uint8_t*>(chunk) + ptsdk::kChunkHeaderSize, (size_t)length))
        return ptsdk::kErrNoMidiConnection;
    // The order is a priority: with "Instance ID" 5 and "Node ID" 9 in the list, the input gets 5.
    for (const char* name : kConnectionEntryNames)
    {
        int32_t connection = 0;
        if (parser.FindLong(name, &connection))
        {
            // An id that is found counts as success even when no input is registered to take it.
            if (midiInput != nullptr)
                midiInput->SetConnectionID(connection);
            return ptsdk::kNoErr;
        }
    }
    return ptsdk::kErrNoMidiConnection;
}

bool CEffectProcessMIDI::postMidi(const ptsdk::MidiPacket& packet)
{
    // False stands for two cases, no input registered or a full buffer.
    return midiInput != nullptr && midiInput->Post(packet);
}
