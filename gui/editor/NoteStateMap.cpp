/*
 * Keeps the lit state of notes in one process-wide map behind a mutex, with an atomic counter that
 * tells readers when something changed. Writers alter the map and step the counter under the same
 * lock, and only for a real change, so repeated messages cause no repaints.
 */
#include "gui/editor/NoteStateMap.h"

#include "platform/os/LastingObject.h"

#include <atomic>
#include <map>
#include <mutex>

namespace
{

struct SharedStates
{
    std::mutex lock;
    std::map<int, int> states;
    std::atomic<uint64_t> generation {0};
};

SharedStates& shared()
{
    static const os::LastingObject<SharedStates> instance(new SharedStates());
    return *instance;
}

} // namespace

bool NoteStateMap::setState(int note, int state)
{
    auto& s = shared();
    std::lock_guard<std::mutex> guard(s.lock);
    // Indexing creates a missing note with state 0, so releasing a note never set counts as no
    // change and returns false.
    int& stored = s.states[note];
    if (stored == state)
        return false;
    stored = state;
    s.generation.fetch_add(1, std::memory_order_release);
    return true;
}

int NoteStateMap::getState(int note)
{
    auto& s = shared();
    std::lock_guard<std::mutex> guard(s.lock);
    const auto found = s.states.find(note);
    return found == s.states.end() ? 0 : found->second;
}

bool NoteStateMap::releaseRange(int first, int last)
{
    auto& s = shared();
    std::lock_guard<std::mutex> guard(s.lock);
    bool changed = false;
    // Only notes already in the map are visited, from the first key not below the range's start;
    // the entries stay in place with state 0.
    for (auto it = s.states.lower_bound(first); it != s.states.end() && it->first <= last; ++it)
        if (it->second != 0)
        {
            it->second = 0;
            changed = true;
        }
    // One step covers the whole range, however many notes were released.
    if (changed)
        s.generation.fetch_add(1, std::memory_order_release);
    return changed;
}

void NoteStateMap::readStates(int first, int count, int* states)
{
    auto& s = shared();
    std::lock_guard<std::mutex> guard(s.lock);
    for (int i = 0; i < count; ++i)
    {
        const auto found = s.states.find(first + i);
        states[i] = found == s.states.end() ? 0 : found->second;
    }
}

uint64_t NoteStateMap::generation()
{
    // Read without the lock. A caller that reads this before readStates may repaint once too
    // often, but does not miss a change made in between.
    return shared().generation.load(std::memory_order_acquire);
}
