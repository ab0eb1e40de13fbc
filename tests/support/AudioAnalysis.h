#pragma once

#include <cstddef>
#include <vector>

// Measurements the audio tests share: levels, peak frequency, onsets and a scan for values that
// must never reach a host (NaN, infinities, subnormals).
namespace audiotest
{

double rms(const float* samples, size_t count);
double rms(const std::vector<float>& samples);
double peakAbs(const std::vector<float>& samples);

// Frequency of the strongest spectral peak (Hann window, parabolic interpolation on the log
// magnitude), searched between minHz and maxHz.
double peakFrequency(const std::vector<float>& samples, double sampleRate, double minHz = 20.0,
                     double maxHz = 20000.0);

// Magnitude spectrum of a Hann-windowed block, zero-padded to the next power of two.
// Bin k lies at k * sampleRate / size, size = 2 * (result.size() - 1).
std::vector<double> magnitudeSpectrum(const std::vector<float>& samples);

// Index of the first sample whose magnitude exceeds the threshold, or -1.
long onsetIndex(const std::vector<float>& samples, float threshold);

struct SampleScan
{
    size_t nonFinite = 0;
    size_t subnormal = 0;
    bool clean() const { return nonFinite == 0 && subnormal == 0; }
};
SampleScan scanSamples(const float* samples, size_t count);
SampleScan scanSamples(const std::vector<float>& samples);

} // namespace audiotest
