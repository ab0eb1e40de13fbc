#pragma once

// Note events of one host block with their frame offsets, waiting until the block walk reaches
// them. Written and read by the audio thread only.
struct MidiNoteQueue
{
    static constexpr int kSlots = 128;

    int note[kSlots] {};
    int velocity[kSlots] {};
    int channel[kSlots] {};
    int frameOffset[kSlots] {};
    int count = 0;
    int readIndex = 0;

    // The last slot is overwritten once 127 events are queued, so at most 127 are played.
    void append(int newNote, int newVelocity, int newChannel, int offset)
    {
        note[count] = newNote;
        velocity[count] = newVelocity;
        channel[count] = newChannel;
        frameOffset[count] = offset;
        if (++count == kSlots)
            count = kSlots - 1;
    }

    void clear()
    {
        *this = MidiNoteQueue();
    }
};
