#pragma once

#include <map>
#include <string>
#include <vector>

// The sources a configured build tree compiles in unity batches, per target and language, read
// from the batch files CMake writes (CMakeFiles/<target>.dir/Unity/unity_<n>_<lang>.<ext>). Every
// batch of a target may hold any of its batched sources, as the batch size decides, so a target's
// batches are taken as one; sources built alone are in none.
class UnityBatches
{
public:
    // "<target> (<language>)" and its batched sources, each once, in the order the batches hold them.
    using Targets = std::map<std::string, std::vector<std::string>>;

    static Targets read(const std::string& buildTree);
};
