#pragma once

#include <atomic>
#include <thread>

// Keeps an instance's program whole: its sound with the preset path and locator of the entry it
// belongs to, and the selection. Whatever puts a sound or a path into the live record, moves the
// selection, or copies the record out, holds the lock for that step and nothing else: no other
// lock is taken and no host is called under it. The audio thread only tries it and leaves its
// work for the next event or block when it is busy; the other threads wait for it, never long,
// since it is held for one copy of the record. Its calls are named as the standard's locks', so
// std::lock_guard and std::unique_lock take it.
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
