/*
 * Passes notes from competing writers to one reader without locks. A slot's sequence number tells
 * whose turn it is: p means free for the writer of position p, p + 1 means readable, and after the
 * read it becomes p + 64, the next position that lands on the slot. Both indices count on past 64
 * and are reduced only to choose a slot.
 */
#include "engine/NoteRing.h"

NoteRing::NoteRing()
{
    reset();
}

void NoteRing::reset()
{
    for (uint32_t i = 0; i < kSize; ++i)
    {
        slots[i].note = -1;
        slots[i].velocity = 0;
        slots[i].sequence.store(i, std::memory_order_relaxed);
    }
    writeIndex.store(0, std::memory_order_relaxed);
    readIndex.store(0, std::memory_order_release);
}

bool NoteRing::push(int note, int velocity)
{
    uint32_t position = writeIndex.load(std::memory_order_relaxed);
    for (;;)
    {
        // The unsigned difference read as signed survives the indices wrapping at 2^32: position 2
        // against read index 4294967295 gives 3 used.
        const int32_t used = static_cast<int32_t>(position - readIndex.load(std::memory_order_acquire));
        if (used >= kCapacity)
        {
            return false;
        }
        Slot& slot = slots[position % kSize];
        const uint32_t sequence = slot.sequence.load(std::memory_order_acquire);
        const int32_t lag = static_cast<int32_t>(sequence - position);
        if (lag == 0)
        {
            // A failed exchange loads the current write index into position, so the next round
            // tries the newer slot.
            if (writeIndex.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                slot.note = note;
                slot.velocity = velocity;
                slot.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        }
        else if (lag < 0)
        {
            // The slot still holds an entry the reader has not taken.
            return false;
        }
        else
        {
            position = writeIndex.load(std::memory_order_relaxed);
        }
    }
}

bool NoteRing::pop(int& note, int& velocity)
{
    const uint32_t position = readIndex.load(std::memory_order_relaxed);
    Slot& slot = slots[position % kSize];
    if (slot.sequence.load(std::memory_order_acquire) != position + 1)
    {
        return false;
    }
    note = slot.note;
    velocity = slot.velocity;
    // Both fields must be copied out before this store, since it lets a writer reuse the slot.
    slot.sequence.store(position + kSize, std::memory_order_release);
    readIndex.store(position + 1, std::memory_order_release);
    return true;
}

int NoteRing::pending() const
{
    return static_cast<int>(writeIndex.load(std::memory_order_acquire)
                            - readIndex.load(std::memory_order_acquire));
}
