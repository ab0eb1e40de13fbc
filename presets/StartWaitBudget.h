#pragma once

#include <atomic>
#include <chrono>

// The waits of an instance's start for other processes (for the library's lock, the autoload's
// lock), bounded in sum: each wait gets what is left of kStartWaitMs since the start began, so
// the start waits no longer however many autoload files it imports. A process that found the
// library busy (a wait for another process that ran out) and has not had it since gives its later
// starts nothing to wait: they only try, once, each lock they need.
class StartWaitBudget
{
public:
    static constexpr int kStartWaitMs = 5000;

    StartWaitBudget();

    // The milliseconds the next wait may take.
    int leftMs() const;

    // How a wait for another process went, told by whoever waited; a try that waited for nothing
    // and failed tells nothing.
    static void tellWaitRanOut();
    static void tellLockHad();

private:
    std::chrono::steady_clock::time_point deadline;
    static std::atomic<bool> libraryFoundBusy;
};
