/*
 * Keeps one snapshot, rebuilding it on demand once stale.
 */
#include "plugin/PresetSnapshotCache.h"

std::shared_ptr<const PresetSnapshot> PresetSnapshotCache::get(PresetDatabase& database)
{
    // Held through the build, so concurrent callers wait and share one result.
    const std::lock_guard<std::mutex> lock(building);
    if (snapshot == nullptr || !snapshot->isCurrent())
        snapshot = PresetSnapshot::build(database);
    return snapshot;
}

void PresetSnapshotCache::clear()
{
    const std::lock_guard<std::mutex> lock(building);
    snapshot.reset();
}
