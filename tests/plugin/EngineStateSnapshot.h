#pragma once

#include "engine/CSynthEngine.h"

#include <string>
#include <vector>

namespace plugintest
{

// The settings an engine keeps in its modules, router records and allocators, flattened to named
// numbers so that two engines can be compared field by field. Run-time state (phases, buffers,
// smoothing) is left out.
struct EngineStateSnapshot
{
    std::vector<std::string> names;
    std::vector<double> values;

    static EngineStateSnapshot take(CSynthEngine& engine);

    // The first field in which the two differ (NaN equals NaN), or an empty text.
    std::string firstDifference(const EngineStateSnapshot& other) const;
};

} // namespace plugintest
