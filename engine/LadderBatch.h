#pragma once

#include <array>

#include "engine/EngineGlobals.h"

class CFilter;

// Coefficients of the fifth-order polynomial for e^z, used for every exponential of the ladder.
inline constexpr std::array<double, 6> kLadderExpCoefficients = {1.0,          1.0,          0.5000000261,
                                                                 0.1666666754, 0.04166666884, 0.008333333768};

template <typename T>
[[gnu::always_inline]] inline T ladderExp(T z)
{
    constexpr auto& c = kLadderExpCoefficients;
    return c[0] + z * (c[1] + z * (c[2] + z * (c[3] + z * (c[4] + z * c[5]))));
}

// Taps of the half-band filter that decimates the ladder and smooths audio-rate cutoff
// modulation; the odd taps off the centre are zero and skipped.
inline constexpr int kHalfBandLength = 11;

// The half-band sum over kHalfBandLength entries, at(age) giving the entry of that age.
template <typename At>
[[gnu::always_inline]] inline auto halfBandSum(At at)
{
    return 0.111 * (at(0) + at(10)) + -0.1032 * (at(2) + at(8)) + 0.3172 * (at(4) + at(6)) + 0.5 * at(5);
}

// The VS filter's decimator: a half-band made of two chains of first-order allpass sections at
// the output rate, one on each pass of the doubled rate, averaged. It is flat up to 0.2 of the
// doubled rate and 80 dB down from 0.3 of it: the VS ladder's feedback clip adds partials above
// the output's Nyquist once a note passes the clip's knee, and the short half-band would let them
// fold back 20 to 30 dB down. Fed with the passes of the sample before, it delays low frequencies
// by as much as the short half-band does. The coefficients are those of the elliptic design for a
// transition from 0.2 to 0.3 of the doubled rate; chain 0 takes the even ones, chain 1 the odd.
inline constexpr int kVsDecimatorSections = 6;
inline constexpr std::array<double, kVsDecimatorSections> kVsDecimatorCoefficients = {
    0.060297390957124372, 0.21597144456092948, 0.41259072036105632,
    0.60435862646583627,  0.77271565374292339, 0.92388613865329061};
// Per chain, its last input and the last output of each of its sections.
inline constexpr int kVsDecimatorStates = kVsDecimatorSections + 2;

// Runs the ladder low-pass of many filters side by side for one block. One ladder is a long
// chain of dependent operations per sample; interleaving the filters of all voices keeps the
// arithmetic units busy instead of waiting on each chain in turn. Every filter's result is
// exactly what it would be on its own.
class LadderBatch
{
public:
    static constexpr int kMaxFilters = kVoiceCount;

    void clear();
    // Adds a filter whose ladder inputs for this block are prepared.
    void add(CFilter& filter);
    // Renders every added filter's block into its output, stores its ladder state back and
    // finishes the filter's block.
    void run();

private:
    CFilter* filters[kMaxFilters] {};
    int count = 0;
};
