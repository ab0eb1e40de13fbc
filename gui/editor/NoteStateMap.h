#pragma once

#include <cstdint>

// Which notes are lit, one map for the whole process: every on-screen keyboard of every
// instance shows the same keys. Instances may live on different host threads, so each access
// takes the map's lock; the audio thread never comes here. A note never set reads as released.
// Every change moves a generation number on, so a keyboard that did not make the change sees
// that it must repaint.
class NoteStateMap
{
public:
    // Stores the state (0 released, 1 pressed); false when the note had it already.
    static bool setState(int note, int state);
    static int getState(int note);
    // Releases every pressed note of first..last; false when none was pressed.
    static bool releaseRange(int first, int last);
    // The states of first..first + count - 1 in one pass.
    static void readStates(int first, int count, int* states);
    static uint64_t generation();
};
