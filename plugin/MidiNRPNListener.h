#pragma once

// Receives what the RPN/NRPN parser decodes from controller sequences.
class MidiNRPNListener
{
public:
    // One data-entry value for the selected NRPN (number = MSB * 128 + LSB).
    virtual void onNrpn(int number, int value) = 0;

    // Pitch-bend sensitivity (RPN 0/0) in semitones, 0..96.
    virtual void onPitchBendRange(int semitones) = 0;

protected:
    ~MidiNRPNListener() = default;
};
