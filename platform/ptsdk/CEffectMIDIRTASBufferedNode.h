#pragma once

#include "platform/ptsdk/PlugInHost.h"

#include <string>
#include <vector>

// An insert's MIDI input: the host buffers the messages of the next block in it, in order, and
// the insert's render takes them out. Holds up to kCapacity messages; the buffer is made once, so
// posting and taking allocate nothing. Posting and taking happen on the audio thread.
class CEffectMIDIRTASBufferedNode
{
public:
    static constexpr int32_t kCapacity = 1024;

    explicit CEffectMIDIRTASBufferedNode(const char* name);

    const std::string& GetName() const
    {
        return name;
    }

    // The id under which the host connects a MIDI source to this input; unique in the process.
    int32_t GetConnectionID() const
    {
        return connectionID;
    }
    void SetConnectionID(int32_t id)
    {
        connectionID = id;
    }

    // False when the buffer is full.
    bool Post(const ptsdk::MidiPacket& packet);

    int32_t GetNumBufferedEvents() const
    {
        return (int32_t)events.size();
    }
    const ptsdk::MidiPacket& GetBufferedEvent(int32_t number) const
    {
        return events[(size_t)number];
    }
    void ClearBufferedEvents()
    {
        events.clear();
    }

private:
    std::string name;
    int32_t connectionID;
    std::vector<ptsdk::MidiPacket> events;
};
