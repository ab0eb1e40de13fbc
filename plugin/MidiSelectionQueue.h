#pragma once

#include <array>

// MIDI bank selects and program changes waiting for the audio thread to take them, in the order
// they came: a selection waits here while another thread holds the program's lock. Audio thread
// only; never allocates. Past its capacity a selection takes the place of the oldest, which a
// later absolute selection supersedes anyway.
class MidiSelectionQueue
{
public:
    static constexpr int kCapacity = 16;

    void push(int index, int value)
    {
        if (count == kCapacity)
        {
            first = (first + 1) % kCapacity;
            --count;
        }
        items[(std::size_t)((first + count) % kCapacity)] = {index, value};
        ++count;
    }

    bool empty() const { return count == 0; }

    // Hands every waiting selection to take (index, value), oldest first, and empties the queue.
    template <typename Take>
    void takeAll(Take take)
    {
        for (; count > 0; --count, first = (first + 1) % kCapacity)
            take(items[(std::size_t)first].index, items[(std::size_t)first].value);
        first = 0;
    }

private:
    struct Selection
    {
        int index = 0;
        int value = 0;
    };
    std::array<Selection, kCapacity> items {};
    int first = 0;
    int count = 0;
};
