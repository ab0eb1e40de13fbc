/*
 * Feeds a single gate a timeline of pending flags and clock times and checks at each step whether
 * it still holds, so the steps depend on their order.
 */
#include "plugin/PresetLoadGate.h"

#include <gtest/gtest.h>

namespace
{

TEST(PresetLoadGate, HoldsWhileALoadIsPendingButNoLongerThanItsBound)
{
    using std::chrono::milliseconds;
    const auto bound = std::chrono::duration_cast<milliseconds>(PresetLoadGate::kLongestHold).count();
    struct Step
    {
        const char* label;
        bool pending;
        long long atMs;
        bool holds;
    };
    // The first pending step comes at 10 ms, so the bound falls at 10 + bound; the step that is no
    // longer pending lets the last one hold anew.
    const Step steps[] = {
        {"nothing pending", false, 0, false},
        {"a load is asked for", true, 10, true},
        {"still pending just before the bound", true, 10 + bound - 1, true},
        {"pending at the bound: the audio goes on", true, 10 + bound, false},
        {"still pending long after", true, 10 + 4 * bound, false},
        {"the load lands", false, 10 + 4 * bound + 1, false},
        {"the next load holds again", true, 10 + 4 * bound + 2, true},
    };
    PresetLoadGate gate;
    const PresetLoadGate::Clock::time_point start {};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.label);
        EXPECT_EQ(step.holds, gate.holds(step.pending, start + milliseconds(step.atMs)));
    }
}

} // namespace
