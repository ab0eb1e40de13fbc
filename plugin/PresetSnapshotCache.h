#pragma once

#include "presets/PresetSnapshot.h"

#include <memory>
#include <mutex>

class PresetDatabase;

// The process's one snapshot of the library, shared by every instance: the first instance that
// finds it stale builds the next one, the others take it as it is.
class PresetSnapshotCache
{
public:
    // The current snapshot, built first when there is none or the library has changed since.
    // Reads the whole library then: never on the audio thread.
    std::shared_ptr<const PresetSnapshot> get(PresetDatabase& database);

    // Lets the snapshot go (the library is going away); instances keep theirs until they publish
    // another.
    void clear();

private:
    std::mutex building;
    std::shared_ptr<const PresetSnapshot> snapshot;
};
