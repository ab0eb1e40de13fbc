#pragma once

#include <complex>
#include <vector>

// The ways the wave oscillator reads a row of the wave table, chosen by the pitch, and the
// partials each gives.
//
// Read at a phase x in 0..128 (in row points), every method draws a periodic function R(x) of
// the row: a two-point blend with cos^2 / sin^2 weights below 258 Hz (steep steps kept sharp
// below 128 Hz), and from 258 Hz a quadratic B-spline over every first, second or fourth row
// point. R is a sum of harmonics c_k e^(2 pi i k x / 128) over every whole k: the row's own
// harmonics shaped by the method's roll-off, and their images at the harmonics above them, which
// are harmonics of the note too. Played at a pitch, harmonic k sounds at k times the pitch; those
// that would pass Nyquist are what the band-limited tables (BandLimitedWaves) leave out.
class WaveReading
{
public:
    enum Method
    {
        kSharpenedCosine,
        kCosine,
        kSplineStep1,
        kSplineStep2,
        kSplineStep4,
    };
    static constexpr int kMethodCount = 5;

    // Effective frequencies (Hz) at which the method changes. They are fixed pitches, not tied
    // to the sample rate.
    static constexpr float kEdgeSharpenBelow = 128.0f;
    static constexpr float kSplineFrom = 258.0f;
    static constexpr float kSplineStep2From = 344.0f;
    static constexpr float kSplineStep4From = 688.0f;

    // The method that reads a row at an effective frequency.
    static Method methodAt(float frequency);

    // Whether the sharpened cosine reads a row otherwise than the plain one: whether the row has
    // a steep step.
    static bool sharpensRow(const float* row);

    // c_0..c_count-1 of the function the method draws from a row of the wave table: the
    // amplitude of harmonic k is 2 |c_k| (|c_0| for the mean).
    static std::vector<std::complex<double>> spectrum(Method method, const float* row, int count);
};
