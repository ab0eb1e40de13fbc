#pragma once

#include "presets/PresetSnapshot.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// Hands the library's snapshot to an instance's audio thread. The audio thread reads it only
// inside a Reading scope and keeps nothing of it beyond; publishing a new snapshot waits until no
// Reading scope can still see the old one before letting it go. So the audio thread never waits,
// never frees memory, and never meets a snapshot that is being destroyed.
class PresetSnapshotSlot
{
public:
    class Reading
    {
    public:
        explicit Reading(PresetSnapshotSlot& slot) : slot(slot)
        {
            slot.readers.fetch_add(1);
            snapshot = slot.current.load();
        }
        ~Reading() { slot.readers.fetch_sub(1); }

        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

        // The published snapshot; null before the first is published.
        const PresetSnapshot* get() const { return snapshot; }

    private:
        PresetSnapshotSlot& slot;
        const PresetSnapshot* snapshot = nullptr;
    };

    // Makes the snapshot the one the audio thread reads. Waits for readers of the previous one:
    // never on the audio thread.
    void publish(std::shared_ptr<const PresetSnapshot> snapshot);

    // The generation of the published snapshot, or of none (a value no library has).
    std::uint64_t getPublishedGeneration();

private:
    std::atomic<const PresetSnapshot*> current {nullptr};
    std::atomic<int> readers {0};
    std::mutex publishing;
    std::shared_ptr<const PresetSnapshot> held;
};
