#pragma once

#include <atomic>
#include <thread>

// Keeps the preset path of an instance's program whole, with the locator bound to it. Whatever
// writes the path and its locator into the live record, or copies them out of it, holds the lock
// for that step and nothing else: no other lock is taken and no host is called under it. The
// audio thread only tries it and leaves its work for the next block when it is busy; the other
// threads wait for it, never long, since it is held for one copy of the record. Its calls are
// named as the standard's locks', so std::lock_guard and std::unique_lock take it.
class PresetPathLock
{
public:
    bool try_lock() { return !held.exchange(true, std::memory_order_acquire); }

    void lock()
    {
        while (!try_lock())
            std::this_thread::yield();
    }

    void unlock() { held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held {false};
};
