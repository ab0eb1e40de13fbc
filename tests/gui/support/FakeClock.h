#pragma once

#include <cstdint>

// Runs every reading of the millisecond clock on a clock of the test's own while it exists.
class FakeClock
{
public:
    explicit FakeClock(int64_t startMs = 1000000);
    ~FakeClock();

    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void set(int64_t ms);
    // May be negative: the wall clock the editor reads can step back.
    void advance(int64_t ms);
    int64_t now() const;
};
