/*
 * Renders the insert block by block straight into one preallocated buffer, while a single iterator
 * moves forward through the sorted messages.
 */
#include "tools/pthost/InsertPlayer.h"

#include <algorithm>

vsthost::StereoAudio playInsert(ptsdk::IEffectProcessHost& insert, std::vector<vsthost::TimedMidiMessage> messages,
                                int64_t totalFrames, int blockSize)
{
    // Stable sorting keeps messages at the same frame in their given order.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    vsthost::StereoAudio audio;
    audio.left.assign((size_t)std::max<int64_t>(totalFrames, 0), 0.0f);
    audio.right.assign(audio.left.size(), 0.0f);
    std::vector<float> silence((size_t)blockSize, 0.0f);
    float* inputs[] = {silence.data(), silence.data()};

    auto message = messages.begin();
    for (int64_t start = 0; start < totalFrames; start += blockSize)
    {
        const int frames = (int)std::min<int64_t>(blockSize, totalFrames - start);
        // For 1000 frames in blocks of 512, the second block starts at 512 and has 488 frames: a
        // message at 600 gets offset 88, and one at 1000 or later is never posted.
        for (; message != messages.end() && message->frame < start + frames; ++message)
        {
            ptsdk::MidiPacket packet;
            // Only a negative frame can still lie before start; it plays at offset 0 of the first
            // block.
            packet.offset = (int32_t)std::max<int64_t>(message->frame - start, 0);
            std::copy(std::begin(message->bytes), std::end(message->bytes), packet.bytes);
            insert.postMidi(packet);
        }
        float* outputs[] = {audio.left.data() + start, audio.right.data() + start};
        insert.render(inputs, outputs, frames);
    }
    return audio;
}
