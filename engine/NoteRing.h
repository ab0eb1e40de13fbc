#pragma once

#include <atomic>
#include <cstdint>

// The 64-entry ring through which notes reach the engine. Two writers (MIDI on the audio thread,
// the on-screen keyboard on the editor thread) and one reader (the engine block). A writer claims
// a slot by compare-and-swap on the write index and publishes it through the slot's sequence
// number, so neither writer waits for the other and the reader never waits for anyone: an entry
// that is claimed but not yet published is read in a later block. A full ring refuses the event.
class NoteRing
{
public:
    static constexpr int kSize = 64;
    // Pending events that fit between two engine blocks.
    static constexpr int kCapacity = kSize - 1;

    NoteRing();

    // Empties the ring; only while no writer or reader runs.
    void reset();

    // Stores (note, velocity); false when the ring is full.
    bool push(int note, int velocity);
    // Takes the oldest published entry; false when none is ready.
    bool pop(int& note, int& velocity);

    int pending() const;

private:
    struct Slot
    {
        std::atomic<uint32_t> sequence;
        int note;
        int velocity;
    };

    Slot slots[kSize];
    std::atomic<uint32_t> writeIndex;
    std::atomic<uint32_t> readIndex;
};
