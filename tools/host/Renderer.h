#pragma once

#include "tools/host/HostedPlugin.h"

#include <cstdint>
#include <vector>

namespace vsthost
{

// A MIDI message of up to three bytes at a frame of the render.
struct TimedMidiMessage
{
    int64_t frame = 0;
    uint8_t bytes[3] = {0, 0, 0};
};

struct StereoAudio
{
    std::vector<float> left;
    std::vector<float> right;
};

// Renders a MIDI sequence through a hosted plug-in as a host's audio loop does: blocks of the
// host's sizes (a fixed size or a repeating pattern of sizes), each preceded by the events that
// fall inside it with their offsets into the block.
class Renderer
{
public:
    Renderer(HostedPlugin& plugin, double sampleRate, std::vector<int> blockSizes);

    // Suspends if needed, sets the rate and the largest block size, resumes, renders totalFrames
    // and suspends.
    // Messages at or after totalFrames are not sent.
    StereoAudio render(std::vector<TimedMidiMessage> messages, int64_t totalFrames);

private:
    HostedPlugin& plugin;
    double sampleRate;
    std::vector<int> blockSizes;
};

} // namespace vsthost
