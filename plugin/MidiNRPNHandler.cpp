/*
 * Turns a stream of controller changes into NRPN values and pitch-bend ranges for a listener.
 * Controllers 98..101 each store half a parameter number and unselect the other family, so a later
 * data entry has one target; controller 6 then sends its value there.
 */
#include "plugin/MidiNRPNHandler.h"

#include "plugin/MidiNRPNListener.h"

#include <algorithm>

namespace
{
constexpr int kDataEntry = 6;
constexpr int kNrpnLsb = 98;
constexpr int kNrpnMsb = 99;
constexpr int kRpnLsb = 100;
constexpr int kRpnMsb = 101;
constexpr int kMaxPitchBendRange = 96;
} // namespace

MidiNRPNHandler::MidiNRPNHandler(MidiNRPNListener* listener_)
    : listener(listener_)
{
}

bool MidiNRPNHandler::handleController(int controller, int value)
{
    const auto low8 = static_cast<std::int8_t>(value & 0xFF);
    switch (controller)
    {
    case kRpnMsb:
        rpnMsb = low8;
        nrpnMsb = nrpnLsb = kUnselected;
        return true;
    case kRpnLsb:
        rpnLsb = low8;
        nrpnMsb = nrpnLsb = kUnselected;
        return true;
    case kNrpnMsb:
        nrpnMsb = low8;
        rpnMsb = rpnLsb = kUnselected;
        return true;
    case kNrpnLsb:
        nrpnLsb = low8;
        rpnMsb = rpnLsb = kUnselected;
        return true;
    case kDataEntry:
        // A data entry with nothing selected is consumed without a call. One NRPN half is enough
        // to report; MSB 2 and LSB 5 give 261.
        if (rpnMsb == kUnselected && rpnLsb == kUnselected)
        {
            if ((nrpnMsb != kUnselected || nrpnLsb != kUnselected) && listener != nullptr)
            {
                listener->onNrpn(nrpnMsb * 128 + nrpnLsb, value);
            }
        }
        else if (rpnMsb == 0 && rpnLsb == 0 && listener != nullptr)
        {
            // RPN 0/0: pitch-bend sensitivity in semitones.
            listener->onPitchBendRange(std::clamp(value, 0, kMaxPitchBendRange));
        }
        return true;
    default:
        return false;
    }
}
