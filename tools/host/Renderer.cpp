/*
 * Plays a message list through a HostedPlugin block by block and collects two channels. For each
 * block, render queues the messages that fall inside it, has the plug-in process it and copies the
 * result out before the next block overwrites it.
 */
#include "tools/host/Renderer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vsthost
{

Renderer::Renderer(HostedPlugin& plugin, double sampleRate, std::vector<int> blockSizes)
    : plugin(plugin), sampleRate(sampleRate), blockSizes(std::move(blockSizes))
{
    // A size of zero or less would keep the render loop from advancing. this-> is needed because
    // the parameter of the same name has been moved from.
    std::erase_if(this->blockSizes, [](int size) { return size <= 0; });
    if (this->blockSizes.empty())
    {
        this->blockSizes.push_back(512);
    }
}

StereoAudio Renderer::render(std::vector<TimedMidiMessage> messages, int64_t totalFrames)
{
    // Stable, so messages on the same frame keep their given order.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const TimedMidiMessage& a, const TimedMidiMessage& b) { return a.frame < b.frame; });

    StereoAudio audio;
    audio.left.resize((size_t)std::max<int64_t>(totalFrames, 0));
    audio.right.resize(audio.left.size());

    // Rate and block size change only while processing is suspended.
    if (plugin.isResumed())
    {
        plugin.suspend();
    }
    plugin.setSampleRate(sampleRate);
    plugin.setBlockSize(*std::max_element(blockSizes.begin(), blockSizes.end()));
    plugin.resume();

    size_t next = 0;
    size_t pattern = 0;
    for (int64_t start = 0; start < totalFrames;)
    {
        // The last block is shortened to fit: 1000 frames in blocks of 512 render as 512 and 488.
        const int frames = (int)std::min<int64_t>(blockSizes[pattern], totalFrames - start);
        pattern = (pattern + 1) % blockSizes.size();

        // Messages before the start (negative frames) play at the start of the first block.
        while (next < messages.size() && messages[next].frame < start + frames)
        {
            const auto& message = messages[next++];
            // Frame 700 in a block starting at 512 gets offset 188.
            const int32_t offset = (int32_t)std::max<int64_t>(message.frame - start, 0);
            plugin.queueMidi(message.bytes[0], message.bytes[1], message.bytes[2], offset);
        }

        plugin.processBlock(frames);
        std::memcpy(audio.left.data() + start, plugin.getOutput(0), (size_t)frames * sizeof(float));
        std::memcpy(audio.right.data() + start, plugin.getOutput(1), (size_t)frames * sizeof(float));
        start += frames;
    }

    plugin.suspend();
    return audio;
}

} // namespace vsthost
