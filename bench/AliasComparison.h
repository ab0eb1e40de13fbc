#pragma once

#include <string>

// Measures aliasing through two libraries' VST entries in one run: the strongest alias line that
// folds into the audible band, relative to the fundamental, of one held high note (102, about
// 2.96 kHz) at 44.1, 48 and 96 kHz. The peer plays its first oscillator's default sawtooth
// through its open filter; the plug-in plays its sawtooth, its square and its triangle alone
// through its open filter, with the effects off. Returns 0, or 1 when a library cannot play.
int runAliasComparison(const std::string& peer, const std::string& plugin);
