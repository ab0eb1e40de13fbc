/*
 * Puts a settable atomic counter behind the os clock source while a FakeClock exists; instances
 * share that counter, so keep one alive at a time.
 */
#include "tests/gui/support/FakeClock.h"

#include "platform/os/Clock.h"

#include <atomic>

namespace
{

std::atomic<int64_t> fakeNow {0};

int64_t readFakeClock()
{
    return fakeNow.load();
}

} // namespace

FakeClock::FakeClock(int64_t startMs)
{
    fakeNow = startMs;
    os::setClockSource(&readFakeClock);
}

FakeClock::~FakeClock()
{
    os::setClockSource(nullptr);
}

void FakeClock::set(int64_t ms)
{
    fakeNow = ms;
}

void FakeClock::advance(int64_t ms)
{
    fakeNow += ms;
}

int64_t FakeClock::now() const
{
    return fakeNow.load();
}
