/*
 * Draws each input's connection id from an atomic process-wide counter that starts at 1, and
 * refuses messages once the buffer reserved at construction is full.
 */
#include "platform/ptsdk/CEffectMIDIRTASBufferedNode.h"

#include <atomic>

namespace
{

std::atomic<int32_t> nextConnectionID {1};

} // namespace

CEffectMIDIRTASBufferedNode::CEffectMIDIRTASBufferedNode(const char* name)
    : name(name != nullptr ? name : ""), connectionID(nextConnectionID.fetch_add(1))
{
    events.reserve(kCapacity);
}

bool CEffectMIDIRTASBufferedNode::Post(const ptsdk::MidiPacket& packet)
{
    if (events.size() >= (size_t)kCapacity)
        return false;
    events.push_back(packet);
    return true;
}
