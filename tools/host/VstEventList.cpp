/*
 * Collects MIDI events and builds, on request, the variable-length record that points at them. The
 * record lives in header and its pointers lead into events, so it owns nothing and a new get
 * rebuilds it.
 */
#include "tools/host/VstEventList.h"

#include <algorithm>
#include <new>

namespace vsthost
{

void VstEventList::clear()
{
    events.clear();
}

void VstEventList::addMidi(uint8_t status, uint8_t data1, uint8_t data2, int32_t deltaFrames)
{
    vst::VstMidiEvent event {};
    event.type = vst::kVstMidiType;
    event.byteSize = (int32_t)sizeof(vst::VstMidiEvent);
    event.deltaFrames = deltaFrames;
    event.midiData[0] = status;
    event.midiData[1] = data1;
    event.midiData[2] = data2;
    events.push_back(event);
}

vst::VstEvents* VstEventList::get()
{
    // The record declares room for two pointers; a longer list extends past its end.
    const size_t pointerCount = std::max<size_t>(events.size(), 2);
    const size_t bytes = offsetof(vst::VstEvents, events) + pointerCount * sizeof(vst::VstEvent*);
    // Rounds up to whole words: with 8-byte words, 41 bytes take 6 and 40 take 5.
    header.assign((bytes + sizeof(intptr_t) - 1) / sizeof(intptr_t), 0);

    auto* list = new (header.data()) vst::VstEvents {};
    list->numEvents = (int32_t)events.size();
    auto** slots = reinterpret_cast<vst::VstEvent**>(reinterpret_cast<char*>(header.data())
                                                     + offsetof(vst::VstEvents, events));
    for (size_t i = 0; i < events.size(); ++i)
    {
        // Adding an event may move the vector's storage, which would leave these pointers
        // dangling.
        slots[i] = reinterpret_cast<vst::VstEvent*>(&events[i]);
    }
    return list;
}

} // namespace vsthost
