#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/WaveTable.h"

// Band-limited copies of the wave table's rows, for pitches at which a row's own partials would
// pass the Nyquist frequency and fold back. A row of kWaveLength points holds harmonics up to
// kWaveLength / 2; a phase increment of at most one row point per output sample keeps them all
// below Nyquist, and the row is read as it is. Above that, each copy keeps its row's mean and
// harmonics 1..n, for n from 56 down to 1; the copy with the largest n for which
// n x increment <= kWaveLength / 2 keeps every partial below Nyquist. Above an increment of
// kWaveLength / 2 even the fundamental would fold, and nothing is played.
//
// A copy is read with a cubic B-spline. It holds at least kOversampling points per period of its
// highest harmonic, so what the spline lets through above the band lies far below the partials,
// and each harmonic is raised by the spline's own loss at it beforehand, so the partials come
// out at the levels of the row. The point before the first and three after
// the last repeat the copy cyclically: the spline's four points at any read position are
// consecutive.
//
// The copies are made once per process, on first use, never on the audio thread.
class BandLimitedWaves
{
public:
    // Bands: 0 the row itself; 1..kCopyCount the copies, fewer harmonics with each; then silence.
    static constexpr int kCopyCount = 20;
    static constexpr int kSilentBand = kCopyCount + 1;
    static constexpr std::array<int, kCopyCount> kHarmonics = {56, 48, 40, 32, 28, 24, 20, 17, 14, 12,
                                                               10, 9,  8,  7,  6,  5,  4,  3,  2,  1};
    // Copy points per period of its highest harmonic, at least.
    static constexpr int kOversampling = 16;
    // Points stored beyond a copy's period: one before it and three after it.
    static constexpr int kGuard = 4;

    // The band that plays a phase increment of `increment` row points per output sample.
    static int bandFor(float increment);

    // The copies of every row below kNoiseWave, made on the first call.
    static const BandLimitedWaves& instance();

    // Points per period of a band's copies (a power of two, at least kWaveLength).
    static int length(int band);
    // A copy of a row; its point i + 1 lies at row position i x kWaveLength / length(band).
    const float* copy(int band, int wave) const { return storage.data() + offsets[band] + wave * strides[band]; }
    std::size_t bytes() const { return storage.size() * sizeof(float); }

private:
    BandLimitedWaves();

    std::vector<float> storage;
    std::array<std::size_t, kSilentBand> offsets {};
    std::array<std::size_t, kSilentBand> strides {};
};
