/*
 * Keeps one atomic float per key, found by linear search, so single weights can be read and
 * written across threads without a lock, though several read in turn may mix old and new values.
 */
#include "soundmap/MapFeatureWeights.h"

#include <atomic>
#include <iterator>

namespace
{

constexpr int kWeightCount = static_cast<int>(std::size(MapFeatureWeights::kKeys));

// In the order of kKeys, which indexOf relies on.
std::atomic<float> weights[kWeightCount] = {1.0f, 10.0f, 7.0f, 2.0f};

int indexOf(std::string_view key)
{
    for (int i = 0; i < kWeightCount; ++i)
        if (MapFeatureWeights::kKeys[i] == key)
            return i;
    return -1;
}

} // namespace

float MapFeatureWeights::get(std::string_view key)
{
    const int index = indexOf(key);
    return index >= 0 ? weights[index].load() : 0.0f;
}

void MapFeatureWeights::set(std::string_view key, float value)
{
    const int index = indexOf(key);
    if (index >= 0)
        weights[index].store(value);
}
