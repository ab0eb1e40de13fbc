#pragma once

// Short names of the modulation matrix's source lines and destinations, in the order of the
// router's matrix tables (line 0..10, destination bit 0..23): what the editor's matrix page
// labels its rows and columns with.
inline constexpr const char* kMatrixSourceNames[11] = {"LFO 1",      "LFO 2",     "Aftertouch", "Velocity",
                                                       "Key Pitch",  "Filter Env", "Amp Env",    "Mod Wheel",
                                                       "V5 LFO",     "V5 Filt Env", "V5 Amp Env"};

inline constexpr const char* kMatrixDestinationNames[24] = {
    "Pitch A",   "Pitch B",   "Pitch C",  "Pitch D",  "Vector X", "Vector Y",  "Cutoff",    "FEnv Lvl",
    "LFO1 Rate", "LFO1 Amt",  "LFO2 Rate", "LFO2 Amt", "Amp Lvl",  "AEnv Lvl",  "Pan",       "V5 Pitch A",
    "V5 Pitch B", "V5 Lvl A", "V5 Lvl B", "V5 PW A",  "V5 PW B",  "Noise",     "V5 Cutoff", "V5 Amp"};
