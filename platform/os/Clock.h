#pragma once

#include <cstdint>

namespace os
{

// Wall-clock milliseconds since 1970-01-01 00:00 UTC. Not monotonic: users compare differences
// of two readings and clamp what they compute from them.
int64_t wallClockMs();

// A replacement for the clock, so tests run timings on a clock of their own; null restores
// the wall clock.
using ClockSource = int64_t (*)();
void setClockSource(ClockSource source);

} // namespace os
