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
