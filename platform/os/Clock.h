#pragma once

#include <cstdint>

namespace os
{

// Wall-clock milliseconds since 1970-01-01 00:00 UTC. Not monotonic: users compare differences
// of two readings and clamp what they compute from them.
int64_t wallClockMs();

} // namespace os
