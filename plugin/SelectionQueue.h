#pragma once

#include <array>

// Moves of the selection made on the audio thread, waiting there for the program's lock in the
// order they came: MIDI bank selects and program changes, which choose the preset they reach, and
// the selectors a control map or a host moves, which move the selection only. Audio thread only;
// never allocates.
//
// However long a burst, nothing that counts is lost: when the queue is full, a move is left out
// where a later move of its level supersedes it with no move of a lower level in between, which
// leaves the selection where the whole burst would. At most seven moves are left then, whatever
// the burst: one preset's, two sub-banks' and four banks'.
class SelectionQueue
{
public:
    static constexpr int kCapacity = 16;

    struct Move
    {
        // 206 bank, 207 sub-bank, 208 preset.
        int index = 0;
        // The MIDI value (0..127) of a choice, the selector (0..1) of a move.
        float value = 0.0f;
        // MIDI's moves choose the preset they reach.
        bool chooses = false;
        // A left-out move of the level came before this one and may have moved the selector away:
        // the choice is made even where the selector already holds its value.
        bool forced = false;
    };

    void push(const Move& move)
    {
        if (count == kCapacity)
            leaveOutSuperseded();
        moves[(std::size_t)count++] = move;
    }

    bool empty() const { return count == 0; }

    // Whether a waiting move chooses a preset.
    bool holdsChoice() const
    {
        for (int i = 0; i < count; ++i)
            if (moves[(std::size_t)i].chooses)
                return true;
        return false;
    }

    // Hands every waiting move to take, oldest first, and empties the queue.
    template <typename Take>
    void takeAll(Take take)
    {
        for (int i = 0; i < count; ++i)
            take(moves[(std::size_t)i]);
        count = 0;
    }

private:
    void leaveOutSuperseded()
    {
        int kept = 0;
        for (int i = 0; i < count; ++i)
        {
            const Move& move = moves[(std::size_t)i];
            int later = i + 1;
            while (later < count && moves[(std::size_t)later].index < move.index)
                ++later;
            if (later < count && moves[(std::size_t)later].index == move.index)
            {
                Move& next = moves[(std::size_t)later];
                next.forced = next.forced || move.forced || move.chooses != next.chooses || move.value != next.value;
                continue;
            }
            moves[(std::size_t)kept++] = move;
        }
        count = kept;
    }

    std::array<Move, kCapacity> moves {};
    int count = 0;
};
