#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// One host block: the events gathered so far, laid out as a host lays them out, then the audio.
void playBlock(std::vector<vst::VstMidiEvent>& events, int frames)
{
    vsthost::HostedPlugin& host = fuzz::host();
    std::vector<unsigned char> list(offsetof(vst::VstEvents, events) + events.size() * sizeof(vst::VstEvent*));
    vst::VstEvents header {};
    header.numEvents = (int32_t)events.size();
    std::memcpy(list.data(), &header, offsetof(vst::VstEvents, events));
    for (std::size_t i = 0; i < events.size(); ++i)
    {
        vst::VstEvent* event = reinterpret_cast<vst::VstEvent*>(&events[i]);
        std::memcpy(list.data() + offsetof(vst::VstEvents, events) + i * sizeof(event), &event, sizeof(event));
    }
    host.dispatch(vst::effProcessEvents, 0, 0, list.data());
    events.clear();
    host.processBlock(frames);
    fuzz::checkOutput(frames);
}

} // namespace

// MIDI from the host, in the records of fuzz::kBlockEnd's framing, played from the instance's
// first program; afterwards a chord must still play cleanly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vsthost::HostedPlugin& host = fuzz::host();
    fuzz::restartInstance();

    std::vector<vst::VstMidiEvent> events;
    for (; size >= 4; data += 4, size -= 4)
    {
        if (data[0] == fuzz::kBlockEnd)
        {
            playBlock(events, 1 + ((data[1] << 8) | data[2]) % 2048);
            continue;
        }
        vst::VstMidiEvent event {};
        event.type = (data[0] & 0x80) != 0 ? vst::kVstSysExType : vst::kVstMidiType;
        event.byteSize = sizeof(vst::VstMidiEvent);
        event.deltaFrames = (data[0] & 0x7F) * 4;
        event.midiData[0] = data[1];
        event.midiData[1] = data[2];
        event.midiData[2] = data[3];
        events.push_back(event);
    }
    playBlock(events, 256);
    host.queueMidi(0xB0, 123, 0, 0);
    fuzz::playChordAndCheck();
    return 0;
}
