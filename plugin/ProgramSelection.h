#pragma once

// Where an instance's selection stands in the library: the bank, sub-bank and preset indices, and
// the counts of the levels they lie in.
struct ProgramSelection
{
    int bank = 0;
    int subBank = 0;
    int preset = 0;
    int bankCount = 0;
    int subBankCount = 0;
    int presetCount = 0;
};
