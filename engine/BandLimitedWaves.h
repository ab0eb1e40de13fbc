#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/WaveReading.h"
#include "engine/WaveTable.h"

// What the wave oscillator plays: for each way of reading a row (WaveReading) and each row, a
// ladder of band-limited tables. The table of a level holds the reading's partials 1..n, with n
// from kHarmonics, at the levels the reading gives them (its roll-off and the images above the
// row's own harmonics included), and nothing above. A block plays the level with the most
// partials that stay below both Nyquist and kHighestPartial: it sounds as the reading does at its
// pitch, less what would fold back and the top of the audible band. The levels lie a third of an
// octave apart (whole numbers of partials, so a little more where there are few), and every partial
// up to three quarters of the lower of the two limits is played at every pitch; where 17 kHz is
// the lower one, a note plays the same table at every rate.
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
    // No partial above this is played (Hz). Higher ones add next to nothing that can be heard,
    // and at the VS filter's clip a partial close to Nyquist mixes with its own image above
    // Nyquist, which the filter's doubled rate cannot keep apart from it, into lines that fold
    // down into the audible band.
    static constexpr float kHighestPartial = 17000.0f;

    static constexpr int kLevelCount = 28;
    static constexpr std::array<int, kLevelCount> kHarmonics = {1,  2,  3,  4,   5,   6,   8,   10,  13,  16,
                                                                20, 25, 32, 40,  51,  64,  81,  102, 127, 161,
                                                                203, 255, 322, 405, 511, 644, 812, 1000};
    // The top level of each method: the most partials below kHighestPartial at the method's
    // lowest pitch (for the sharpened cosine, at the lowest key, 16.35 Hz). Lower pitches play it
    // too.
    static constexpr std::array<int, WaveReading::kMethodCount> kTopLevel = {27, 18, 15, 13, 10};

    // A band is a method and a level: band = method x kLevelCount + level. Then silence.
    static constexpr int kBandCount = WaveReading::kMethodCount * kLevelCount;
    static constexpr int kSilentBand = kBandCount;
    // Points stored beyond a table's period: one before it and three after it.
    static constexpr int kGuard = 4;

    // The band that plays a row at an effective frequency (Hz) with a phase increment of
    // `increment` row points per output sample: partial n sounds at n x frequency, which is
    // n x increment / kWaveLength of the rate. `lastBand` is the band of the note's last block,
    // or -1.
    static int bandFor(float frequency, float increment, int lastBand);

    // The tables of every row below kNoiseWave, made on the first call.
    static const BandLimitedWaves& instance();

    struct Copy
    {
        // Point i + 1 lies at row position i x kWaveLength / length.
        const float* points;
        int length;
    };
    Copy copy(int band, int wave) const { return copies[static_cast<std::size_t>(band * kNoiseWave + wave)]; }
    // The memory the tables hold, their index included.
    std::size_t bytes() const { return storage.size() * sizeof(float) + copies.size() * sizeof(Copy); }

private:
    BandLimitedWaves();

    std::vector<float> storage;
    std::vector<Copy> copies;
};
