#include "presets/ProcessLockImpl.h"

#include <chrono>
#include <thread>

namespace
{
// A callback renders one host block; even a very large block is far shorter than this bound.
constexpr auto kLongestCallback = std::chrono::seconds(2);
} // namespace

void ProcessLockImpl::raiseProcessLock()
{
    processLock.fetch_add(1);
    waitForCallbacksToLeave();
}

void ProcessLockImpl::lowerProcessLock()
{
    processLock.fetch_sub(1);
}

bool ProcessLockImpl::enterCallback()
{
    callbacksInside.fetch_add(1);
    if (processLock.load() != 0)
    {
        callbacksInside.fetch_sub(1);
        return false;
    }
    return true;
}

void ProcessLockImpl::exitCallback()
{
    callbacksInside.fetch_sub(1);
}

void ProcessLockImpl::waitForCallbacksToLeave()
{
    const auto deadline = std::chrono::steady_clock::now() + kLongestCallback;
    while (callbacksInside.load() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}
