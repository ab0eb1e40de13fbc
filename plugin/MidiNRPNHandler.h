#pragma once

#include <cstdint>

class MidiNRPNListener;

// Decodes RPN and NRPN selections (controllers 98..101) and their data entry (controller 6).
// Touched only by the audio thread.
class MidiNRPNHandler
{
public:
    explicit MidiNRPNHandler(MidiNRPNListener* listener);

    // True when the controller belongs to an RPN/NRPN sequence and was consumed.
    bool handleController(int controller, int value);

private:
    static constexpr std::int8_t kUnselected = 127;

    MidiNRPNListener* listener;
    std::int8_t rpnMsb = kUnselected;
    std::int8_t rpnLsb = kUnselected;
    std::int8_t nrpnMsb = kUnselected;
    std::int8_t nrpnLsb = kUnselected;
};
