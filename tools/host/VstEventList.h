#pragma once

#include "platform/vst/VstAbi.h"

#include <cstdint>
#include <vector>

namespace vsthost
{

// The MIDI events of one host block, laid out as the VstEvents record a plug-in reads: a count
// followed by as many event pointers as there are events.
class VstEventList
{
public:
    void clear();
    void addMidi(uint8_t status, uint8_t data1, uint8_t data2, int32_t deltaFrames);

    int size() const
    {
        return (int)events.size();
    }

    // The record for effProcessEvents; valid until the list changes.
    vst::VstEvents* get();

private:
    std::vector<vst::VstMidiEvent> events;
    std::vector<intptr_t> header; // pointer-aligned storage for the VstEvents record
};

} // namespace vsthost
