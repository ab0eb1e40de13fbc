/*
 * Answers from the system's real-time clock unless a replacement function is set.
 */
#include "platform/os/Clock.h"

#include <atomic>
#include <ctime>

namespace os
{

namespace
{

std::atomic<ClockSource> replacement {nullptr};

} // namespace

int64_t wallClockMs()
{
    // Loaded once, so a reset to null between the test and the call does no harm.
    if (const ClockSource source = replacement.load(std::memory_order_acquire))
        return source();
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

void setClockSource(ClockSource source)
{
    replacement.store(source, std::memory_order_release);
}

} // namespace os
