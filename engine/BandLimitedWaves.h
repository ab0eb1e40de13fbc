#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/WaveReading.h"
#include "engine/WaveTable.h"

// What the wave oscillator plays: for each way of reading a row (WaveReading) and each row, a
// ladder of band-limited tables. The table of a level holds the reading's partials 1..n, with n
// from kHarmonics, at the levels the reading gives them (its roll-off and the images above the
// row's own harmonics included), and nothing above: played at a pitch whose partial n lies below
// Nyquist it sounds as the reading does there, less only what would fold back. A block plays
// the level with the most partials that stay below Nyquist; the levels lie half an octave apart,
// so every partial below 0.7 of Nyquist is played at every pitch.
//
// A table is read with a cubic B-spline. It holds each partial raised by the spline's loss at
// it, and enough points that what the spline lets through at the images of its points stays
// 70 dB below the strongest partial; its length is a power of two. The point before the first and
// three after the last repeat the table cyclically, so the spline's four points at any read
// position are consecutive.
//
// The tables are made once per process, on first use, never on the audio thread.
class BandLimitedWaves
{
public:
    static constexpr int kLevelCount = 21;
    static constexpr std::array<int, kLevelCount> kHarmonics = {1,  2,  3,   4,   6,   8,   11,  16,   23,   32,  45,
                                                                64, 91, 128, 181, 256, 362, 512, 724, 1024, 1448};
    // The top level of each method: its partials at the method's lowest pitch at 96 kHz (the
    // sharpened cosine's at the lowest key, 16.35 Hz, up to 24 kHz). Lower pitches and higher
    // rates play it too; it keeps every partial up to its own count.
    static constexpr std::array<int, WaveReading::kMethodCount> kTopLevel = {20, 16, 14, 13, 11};

    // A band is a method and a level: band = method x kLevelCount + level. Then silence.
    static constexpr int kBandCount = WaveReading::kMethodCount * kLevelCount;
    static constexpr int kSilentBand = kBandCount;
    // Points stored beyond a table's period: one before it and three after it.
    static constexpr int kGuard = 4;

    // The band that plays a row at an effective frequency with a phase increment of `increment`
    // row points per output sample. Partial n sounds at n x increment / kWaveLength of the rate.
    static int bandFor(float frequency, float increment);

    // The tables of every row below kNoiseWave, made on the first call.
    static const BandLimitedWaves& instance();

    struct Copy
    {
        // Point i + 1 lies at row position i x kWaveLength / length.
        const float* points;
        int length;
    };
    Copy copy(int band, int wave) const { return copies[static_cast<std::size_t>(band * kNoiseWave + wave)]; }
    std::size_t bytes() const { return storage.size() * sizeof(float); }

private:
    BandLimitedWaves();

    std::vector<float> storage;
    std::vector<Copy> copies;
};
