/*
 * Passes parameter, highlight and key changes between threads through fixed atomic slots. A post
 * stores the bits and raises the slot's flag; drain lowers the flag and hands the value on. Posts
 * to one slot between two drains merge, and the last one wins.
 */
#include "gui/editor/ParameterEchoes.h"

#include <algorithm>
#include <cstring>

void ParameterEchoes::Slot::post(uint32_t newBits)
{
    // The bits go in before the flag is raised with release order, so a take that sees the flag
    // also sees these bits or newer ones.
    bits.store(newBits, std::memory_order_relaxed);
    pending.store(true, std::memory_order_release);
}

float ParameterEchoes::Slot::asFloat() const
{
    // If a post lands between take and this read, the newer value is delivered now and once more
    // at the next drain.
    const uint32_t raw = bits.load(std::memory_order_relaxed);
    float value = 0.0f;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

namespace
{

uint32_t bitsOf(float value)
{
    uint32_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    return raw;
}

} // namespace

bool ParameterEchoes::postValue(int index, float value)
{
    if (index < 0 || index >= kValueCount)
        return false;
    values[(size_t)index].post(bitsOf(value));
    return true;
}

bool ParameterEchoes::postInt(int index, int value)
{
    // Indices are shifted to start at slot 0: 194 uses slot 0, 204 uses slot 10, and 205 is
    // refused.
    if (index < kFirstIntIndex || index >= kFirstIntIndex + kIntCount)
        return false;
    ints[(size_t)(index - kFirstIntIndex)].post((uint32_t)value);
    return true;
}

bool ParameterEchoes::postHighlight(int parameter, float colour)
{
    if (parameter < 0 || parameter >= kHighlightCount)
        return false;
    highlights[(size_t)parameter].post(bitsOf(colour));
    return true;
}

bool ParameterEchoes::postNote(int note, int velocity)
{
    // This must come before the range check, which would refuse -1.
    if (note == -1)
    {
        for (Slot& key : notes)
            key.post(0);
        return true;
    }
    if (note < 0 || note >= kNoteCount)
        return false;
    // A negative velocity is stored as 0, a release.
    notes[(size_t)note].post((uint32_t)std::max(velocity, 0));
    return true;
}

// Only the flags are lowered; the old bits remain but are not delivered until a new post replaces
// them.
void ParameterEchoes::clear()
{
    for (Slot& slot : values)
        slot.take();
    for (Slot& slot : ints)
        slot.take();
    for (Slot& slot : highlights)
        slot.take();
    for (Slot& slot : notes)
        slot.take();
    refresh.store(false, std::memory_order_release);
}
