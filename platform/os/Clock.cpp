#include "platform/os/Clock.h"

#include <ctime>

namespace os
{

int64_t wallClockMs()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

} // namespace os
