#include "plugin/PresetSnapshotSlot.h"

#include <chrono>
#include <limits>
#include <thread>

void PresetSnapshotSlot::publish(std::shared_ptr<const PresetSnapshot> snapshot)
{
    const std::lock_guard<std::mutex> lock(publishing);
    current.store(snapshot.get());
    // A reader that counted itself before the store may still hold the previous snapshot; one that
    // counts itself after it reads the new one. Readers stay for microseconds.
    while (readers.load() != 0)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    held = std::move(snapshot);
}

std::uint64_t PresetSnapshotSlot::getPublishedGeneration()
{
    const std::lock_guard<std::mutex> lock(publishing);
    return held != nullptr ? held->getGeneration() : std::numeric_limits<std::uint64_t>::max();
}
