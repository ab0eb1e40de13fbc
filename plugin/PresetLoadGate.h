#pragma once

#include <chrono>

// Holds the audio callback back while a preset load that MIDI asked for (program change, bank
// select) is pending on the loader thread. The notes that follow the request then wait in the
// note queue and start once the new preset is in place, instead of starting with the old one and
// being cut when the load resets the engine; meanwhile the callback renders silence, as under
// the process lock. The hold is bounded: a load still pending after kLongestHold no longer holds
// the audio back, so a failing or stuck load never silences the instrument. Audio thread only;
// it allocates nothing and never waits.
class PresetLoadGate
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr Clock::duration kLongestHold = std::chrono::milliseconds(500);

    // Whether the callback made at time now holds back, given whether a load is pending.
    bool holds(bool loadPending, Clock::time_point now)
    {
        if (!loadPending)
        {
            pending = false;
            return false;
        }
        if (!pending)
        {
            pending = true;
            since = now;
        }
        return now - since < kLongestHold;
    }

private:
    bool pending = false;
    Clock::time_point since {};
};
