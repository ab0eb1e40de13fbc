/*
 * Measures each wait against one deadline set at construction, unless the busy flag, shared by the
 * whole process, cuts it to zero until a lock is had.
 */
#include "presets/StartWaitBudget.h"

#include <algorithm>

std::atomic<bool> StartWaitBudget::libraryFoundBusy {false};

StartWaitBudget::StartWaitBudget()
    : deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWaitMs))
{
}

int StartWaitBudget::leftMs() const
{
    if (libraryFoundBusy.load())
        return 0;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    // Past the deadline the difference is negative and becomes 0.
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, kStartWaitMs));
}

void StartWaitBudget::tellWaitRanOut()
{
    libraryFoundBusy.store(true);
}

void StartWaitBudget::tellLockHad()
{
    libraryFoundBusy.store(false);
}
