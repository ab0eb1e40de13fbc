#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

// Measurements the audio tests share: levels, peak frequency, onsets, clicks and a scan for values
// that must never reach a host (NaN, infinities, subnormals).
namespace audiotest
{

double rms(const float* samples, size_t count);
double rms(const std::vector<float>& samples);
double peakAbs(const std::vector<float>& samples);
// A level ratio in decibels.
double decibels(double ratio);

// Frequency of the strongest spectral peak (Hann window, parabolic interpolation on the log
// magnitude), searched between minHz and maxHz.
double peakFrequency(const std::vector<float>& samples, double sampleRate, double minHz = 20.0,
                     double maxHz = 20000.0);

// Magnitude spectrum of a Hann-windowed block, zero-padded to the next power of two.
// Bin k lies at k * sampleRate / size, size = 2 * (result.size() - 1).
std::vector<double> magnitudeSpectrum(const std::vector<float>& samples);

// Amplitude of a spectral line at hz in a magnitude spectrum: the energy of the bins around it
// (the Hann main lobe and its near sidelobes), so that where the line falls between bins does
// not matter.
double lineAmplitude(const std::vector<double>& magnitude, double binHz, double hz);

// Strongest alias line of a periodic tone that folds into the audible band (up to 20 kHz): each
// harmonic above Nyquist is looked for at the frequency it folds to, unless that lies on a
// true harmonic. Compare it with lineAmplitude at the fundamental.
double strongestAudibleAlias(const std::vector<double>& magnitude, double binHz, double fundamental,
                             double sampleRate);

// The partials and the strongest other line of a steady periodic tone, from a spectrum under a
// four-term Blackman-Harris window (side lobes below -92 dB, main lobe +-4 bins). The fundamental
// is taken from the peaks of the partials near whole multiples of `nominalHz`. A line is any bin
// more than `guardBins` bins from every partial; give the tone at least four times that many
// bins between partials. Bins are those of the window, sampleRate / samples.size(); a tone whose
// length is not a power of two is padded with zeros to the next.
struct HarmonicAnalysis
{
    double fundamental = 0.0;
    // Amplitude of partial k at index k (index 0 unused), for every partial below Nyquist.
    std::vector<double> partials;
    double strongestPartial = 0.0;
    // Amplitude of the strongest line between 15 Hz and maxLineHz, as a sinusoid on that bin.
    double strongestLine = 0.0;
    double strongestLineHz = 0.0;
};
HarmonicAnalysis analyseHarmonics(const std::vector<float>& samples, double sampleRate, double nominalHz,
                                  double maxLineHz = 20000.0, double guardBins = 6.0);

// Index of the first sample whose magnitude exceeds the threshold, or -1.
long onsetIndex(const std::vector<float>& samples, float threshold);

// A stretch of samples, [first, last).
struct Stretch
{
    size_t first;
    size_t last;
};

// Sharpest corner of a stretch: the largest |x[i-1] - 2 x[i] + x[i+1]| in it. A smooth signal's
// second difference stays near its amplitude times (2 pi f / rate)^2; a jump or a kink stands out.
double largestSecondDifference(const std::vector<float>& samples, Stretch stretch);

// Click detector: the sharpest corner of the watched stretch over the sharpest of the steady
// stretches (the signal's own level before and after an event). A clean change stays near 1; a
// click is many times that.
double clickRatio(const std::vector<float>& samples, Stretch watched, std::initializer_list<Stretch> steady);

struct SampleScan
{
    size_t nonFinite = 0;
    size_t subnormal = 0;
    bool clean() const { return nonFinite == 0 && subnormal == 0; }
};
SampleScan scanSamples(const float* samples, size_t count);
SampleScan scanSamples(const std::vector<float>& samples);

} // namespace audiotest
