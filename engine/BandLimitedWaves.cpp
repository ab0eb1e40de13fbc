#include "engine/BandLimitedWaves.h"

#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr int kRowHarmonics = kWaveLength / 2;
constexpr float kHalfRow = static_cast<float>(kRowHarmonics);

// Cosine and sine amplitudes of harmonics 0..kRowHarmonics of a row; the row is their sum.
struct Spectrum
{
    std::array<double, kRowHarmonics + 1> cosine {};
    std::array<double, kRowHarmonics + 1> sine {};
};

// One period of cosine and sine at `length` points.
struct Turn
{
    explicit Turn(int length) : cosine(static_cast<std::size_t>(length)), sine(static_cast<std::size_t>(length))
    {
        for (int i = 0; i < length; ++i)
        {
            const double angle = 2.0 * kPi * i / length;
            cosine[static_cast<std::size_t>(i)] = std::cos(angle);
            sine[static_cast<std::size_t>(i)] = std::sin(angle);
        }
    }

    std::vector<double> cosine;
    std::vector<double> sine;
};

Spectrum spectrumOf(const float* row, const Turn& turn)
{
    Spectrum spectrum;
    for (int k = 0; k <= kRowHarmonics; ++k)
    {
        double c = 0.0;
        double s = 0.0;
        for (int n = 0; n < kWaveLength; ++n)
        {
            const std::size_t at = static_cast<std::size_t>((k * n) % kWaveLength);
            c += row[n] * turn.cosine[at];
            s += row[n] * turn.sine[at];
        }
        // Direct current and the row's Nyquist harmonic have no mirror image in the sum.
        const double scale = (k == 0 || k == kRowHarmonics) ? 1.0 / kWaveLength : 2.0 / kWaveLength;
        spectrum.cosine[static_cast<std::size_t>(k)] = c * scale;
        spectrum.sine[static_cast<std::size_t>(k)] = s * scale;
    }
    return spectrum;
}

// What a cubic B-spline through points `length` to the period leaves of harmonic k: sinc^4.
double splineResponse(int k, int length)
{
    const double x = kPi * k / length;
    const double sinc = std::sin(x) / x;
    return sinc * sinc * sinc * sinc;
}
} // namespace

int BandLimitedWaves::bandFor(float increment)
{
    // NaN stays with the row itself, whose reading copes with a phase that is not a number.
    if (!(increment > 1.0f))
    {
        return 0;
    }
    // Harmonic n of the row lies at n x increment / kWaveLength of the rate.
    for (int band = 1; band <= kCopyCount; ++band)
    {
        if (static_cast<float>(kHarmonics[band - 1]) * increment <= kHalfRow)
        {
            return band;
        }
    }
    return kSilentBand;
}

int BandLimitedWaves::length(int band)
{
    int points = kWaveLength;
    while (points < kOversampling * kHarmonics[band - 1])
    {
        points *= 2;
    }
    return points;
}

const BandLimitedWaves& BandLimitedWaves::instance()
{
    static const BandLimitedWaves waves;
    return waves;
}

BandLimitedWaves::BandLimitedWaves()
{
    std::size_t total = 0;
    for (int band = 1; band <= kCopyCount; ++band)
    {
        offsets[band] = total;
        strides[band] = static_cast<std::size_t>(length(band) + kGuard);
        total += strides[band] * kNoiseWave;
    }
    storage.assign(total, 0.0f);

    // Every copy length is a power of two that divides the longest, so one turn serves them all.
    const int longest = length(1);
    const Turn turn(longest);
    const Turn rowTurn(kWaveLength);
    std::vector<double> sum;
    for (int wave = 0; wave < kNoiseWave; ++wave)
    {
        const Spectrum spectrum = spectrumOf(WaveTable[wave], rowTurn);
        // From the fewest harmonics up: copies of one length share a running sum that gains the
        // harmonics each one adds.
        int sumLength = 0;
        int summed = 0;
        for (int band = kCopyCount; band >= 1; --band)
        {
            const int points = length(band);
            if (points != sumLength)
            {
                sum.assign(static_cast<std::size_t>(points), spectrum.cosine[0]);
                sumLength = points;
                summed = 0;
            }
            // Point m of harmonic k is at angle k x m of the copy's points, m x k x stride of the turn's.
            const std::size_t stride = static_cast<std::size_t>(longest / points);
            const std::size_t turnMask = static_cast<std::size_t>(longest - 1);
            for (int k = summed + 1; k <= kHarmonics[band - 1]; ++k)
            {
                const double gain = 1.0 / splineResponse(k, points);
                const double c = spectrum.cosine[static_cast<std::size_t>(k)] * gain;
                const double s = spectrum.sine[static_cast<std::size_t>(k)] * gain;
                const std::size_t step = static_cast<std::size_t>(k) * stride;
                std::size_t at = 0;
                for (double& point : sum)
                {
                    point += c * turn.cosine[at] + s * turn.sine[at];
                    at = (at + step) & turnMask;
                }
            }
            summed = kHarmonics[band - 1];

            float* out = storage.data() + offsets[band] + static_cast<std::size_t>(wave) * strides[band];
            for (int j = 0; j < points + kGuard; ++j)
            {
                out[j] = static_cast<float>(sum[static_cast<std::size_t>((j - 1 + points) % points)]);
            }
        }
    }
}
