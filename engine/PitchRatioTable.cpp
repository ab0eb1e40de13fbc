#include "engine/PitchRatioTable.h"

namespace
{

// 2^(s/12) for s = 0..11, correctly rounded to double.
constexpr double kSemitoneRatios[12] = {
    1.0,
    1.0594630943592953,
    1.122462048309373,
    1.189207115002721,
    1.2599210498948732,
    1.3348398541700344,
    1.4142135623730951,
    1.4983070768766815,
    1.5874010519681994,
    1.681792830507429,
    1.7817974362806785,
    1.8877486253633868,
};

// Each entry is a semitone ratio scaled by a power of two (an exact operation), so it is as
// precise as the ratio itself.
constexpr std::array<float, kPitchRatioTableSize> makePitchRatioTable()
{
    std::array<float, kPitchRatioTableSize> table{};
    for (int i = 0; i < kPitchRatioTableSize; ++i)
    {
        const int semitones = i - kPitchRatioCentre;
        const int octave = (semitones >= 0) ? semitones / 12 : -((11 - semitones) / 12);
        double ratio = kSemitoneRatios[semitones - 12 * octave];
        for (int o = 0; o < octave; ++o)
        {
            ratio *= 2.0;
        }
        for (int o = 0; o > octave; --o)
        {
            ratio *= 0.5;
        }
        table[i] = static_cast<float>(ratio);
    }
    return table;
}

} // namespace

constinit const std::array<float, kPitchRatioTableSize> PitchRatioTable = makePitchRatioTable();
