/*
 * Measures sampled tones for tests: level, pitch, harmonics, stray lines, onsets, clicks and
 * unusual float values. The spectral measurements pad the samples with zeros to a power of two,
 * window them and run one in-place transform; the others walk the samples directly. One route
 * yields a plain magnitude spectrum, whose unscaled values serve for comparison within that
 * spectrum. The other fits the fundamental first, then scales partials and stray lines to the
 * amplitude of a sine. The state kept between calls is a cache of windows per thread.
 */
#include "tests/support/AudioAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>

namespace audiotest
{
namespace
{

// a x b written out: the library's complex product checks for infinities, which costs the
// analyses of long tones much of their time.
std::complex<double> times(std::complex<double> a, std::complex<double> b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// Forward transform in place, without scaling. The size must be a power of two, which the callers
// ensure by padding.
void fft(std::vector<std::complex<double>>& data)
{
    const size_t n = data.size();
    // Puts the data in bit-reversed order, with j counting in reverse: for n = 8, i = 1, 2, 3
    // gives j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
    // Joins neighbouring transforms of len / 2 into ones of len, until a single one covers the
    // data.
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = -2.0 * M_PI / (double)len;
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> w(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const std::complex<double> a = data[i + k];
                const std::complex<double> b = times(data[i + k + len / 2], w);
                data[i + k] = a + b;
                data[i + k + len / 2] = a - b;
                w = times(w, step);
            }
        }
    }
}

// The four-term Blackman-Harris window over `count` samples, worked out once per count and thread.
const std::vector<double>& blackmanHarris(size_t count)
{
    // Map entries stay put when others are added, so a returned reference holds for the life of
    // the thread.
    thread_local std::map<size_t, std::vector<double>> byCount;
    std::vector<double>& window = byCount[count];
    if (window.empty())
    {
        window.resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            // Dividing by count rather than count - 1 makes the window periodic: it starts at
            // 0.00006 and reaches 1 at count / 2.
            const double t = 2.0 * M_PI * (double)i / (double)count;
            window[i] = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2.0 * t) - 0.01168 * std::cos(3.0 * t);
        }
    }
    return window;
}

} // namespace

double rms(const float* samples, size_t count)
{
    if (count == 0)
        return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += (double)samples[i] * samples[i];
    return std::sqrt(sum / (double)count);
}

double rms(const std::vector<float>& samples)
{
    return rms(samples.data(), samples.size());
}

double decibels(double ratio)
{
    // For amplitude ratios: 10 gives 20 dB, 0.5 about -6 dB, and 0 gives minus infinity.
    return 20.0 * std::log10(ratio);
}

double peakAbs(const std::vector<float>& samples)
{
    double peak = 0.0;
    for (float s : samples)
        peak = std::max(peak, (double)std::fabs(s));
    return peak;
}

std::vector<double> magnitudeSpectrum(const std::vector<float>& samples)
{
    size_t size = 1;
    while (size < samples.size())
        size <<= 1;
    std::vector<std::complex<double>> data(size);
    const size_t count = samples.size();
    for (size_t i = 0; i < count; ++i)
    {
        // A Hann window, falling to zero at the first and last samples, so that the cut ends of
        // the tone do not smear across the spectrum.
        const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * (double)i / (double)(count - 1));
        data[i] = samples[i] * window;
    }
    fft(data);
    // The input is real, so the upper half mirrors the lower: 1000 samples are padded to 1024 and
    // give 513 values, from zero frequency to half the sample rate.
    std::vector<double> magnitude(size / 2 + 1);
    for (size_t k = 0; k < magnitude.size(); ++k)
        magnitude[k] = std::abs(data[k]);
    return magnitude;
}

double peakFrequency(const std::vector<float>& samples, double sampleRate, double minHz, double maxHz)
{
    const std::vector<double> magnitude = magnitudeSpectrum(samples);
    // Recovers the transform size from the spectrum: 2 * (513 - 1) = 1024.
    const double binHz = sampleRate / (double)(2 * (magnitude.size() - 1));
    // The search leaves out the first and last bins, because the parabola below reads a neighbour
    // on each side.
    size_t first = std::max<size_t>(1, (size_t)(minHz / binHz));
    size_t last = std::min(magnitude.size() - 2, (size_t)(maxHz / binHz) + 1);
    size_t best = first;
    for (size_t k = first; k <= last; ++k)
        if (magnitude[k] > magnitude[best])
            best = k;
    // The small addend keeps the logarithm finite for an empty bin.
    const double a = std::log(magnitude[best - 1] + 1e-30);
    const double b = std::log(magnitude[best] + 1e-30);
    const double c = std::log(magnitude[best + 1] + 1e-30);
    const double denominator = a - 2.0 * b + c;
    // The top of the parabola through the three logs, in bins from the best one. Logs of 1, 3 and
    // 2 give 0.5 * -1 / -3, about +0.17, towards the higher neighbour.
    const double offset = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return ((double)best + offset) * binHz;
}

double lineAmplitude(const std::vector<double>& magnitude, double binHz, double hz)
{
    const long centre = std::lround(hz / binHz);
    double energy = 0.0;
    // Sums the power of six bins either side, since windowing spreads a line over several bins.
    // Bin 0 is left out.
    for (long k = std::max(1L, centre - 6); k <= centre + 6 && k < (long)magnitude.size(); ++k)
        energy += magnitude[(size_t)k] * magnitude[(size_t)k];
    return std::sqrt(energy);
}

double strongestAudibleAlias(const std::vector<double>& magnitude, double binHz, double fundamental,
                             double sampleRate)
{
    // A line is summed over six bins each way, so 14 bins keep that sum clear of the nearest true
    // harmonic's centre.
    const double guardHz = 14.0 * binHz;
    double strongest = 0.0;
    for (int k = 2; k * fundamental < 8.0 * sampleRate; ++k)
    {
        const double harmonic = k * fundamental;
        if (harmonic <= 0.5 * sampleRate)
            continue;
        // Reflects the harmonic into the band below half the sample rate. At 48000 Hz, the sixth
        // harmonic of 5000 Hz is 30000 and folds to 18000, which lies 2000 from the nearest
        // harmonic, 20000, and so is measured.
        double folded = std::fmod(harmonic, sampleRate);
        folded = folded > 0.5 * sampleRate ? sampleRate - folded : folded;
        const double nearest = std::round(folded / fundamental) * fundamental;
        if (folded > 20000.0 || folded < guardHz || std::fabs(folded - nearest) < guardHz)
            continue;
        strongest = std::max(strongest, lineAmplitude(magnitude, binHz, folded));
    }
    return strongest;
}

HarmonicAnalysis analyseHarmonics(const std::vector<float>& samples, double sampleRate, double nominalHz,
                                  double maxLineHz, double guardBins)
{
    size_t size = 1;
    while (size < samples.size())
        size <<= 1;
    std::vector<std::complex<double>> data(size);
    const size_t count = samples.size();
    const std::vector<double>& windowOf = blackmanHarris(count);
    double windowSum = 0.0;
    double windowSquares = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double window = windowOf[i];
        data[i] = samples[i] * window;
        windowSum += window;
        windowSquares += window * window;
    }
    fft(data);
    std::vector<double> power(size / 2 + 1);
    for (size_t k = 0; k < power.size(); ++k)
        power[k] = std::norm(data[k]);
    const double binHz = sampleRate / (double)size;
    // The last bin that still has a neighbour above it, as peakNear needs.
    const long lastBin = (long)power.size() - 2;
    // A tone shorter than the transform is padded with zeros: a bin of the window's resolution
    // then spans this many bins of the transform.
    const double padding = (double)size / (double)count;
    // For 3000 samples padded to 4096 the padding is about 1.37, so the peak search reaches 3 bins
    // and the lobe 6. Four window bins is the half-width of this window's main lobe.
    const long peakReach = (long)std::ceil(2.0 * padding);
    const long lobeReach = (long)std::ceil(4.0 * padding);

    // The peak near hz, refined by a parabola through the log power of its bins.
    auto peakNear = [&](double hz, double& height) {
        const long centre = std::lround(hz / binHz);
        long best = std::clamp(centre, 1L, lastBin);
        for (long k = std::max(1L, centre - peakReach); k <= std::min(lastBin, centre + peakReach); ++k)
            if (power[(size_t)k] > power[(size_t)best])
                best = k;
        const double a = std::log(power[(size_t)best - 1] + 1e-300);
        const double b = std::log(power[(size_t)best] + 1e-300);
        const double c = std::log(power[(size_t)best + 1] + 1e-300);
        const double denominator = a - 2.0 * b + c;
        height = power[(size_t)best];
        return ((double)best + (denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0)) * binHz;
    };
    // The fundamental that best fits the partials' peaks, the strong ones weighing most.
    HarmonicAnalysis result;
    double fundamental = nominalHz;
    // An error in the fundamental grows k times at partial k, so each pass searches for the high
    // partials nearer to where they are.
    for (int pass = 0; pass < 3; ++pass)
    {
        double moment = 0.0;
        double weight = 0.0;
        for (int k = 1; k * fundamental < 0.5 * sampleRate - 8.0 * binHz; ++k)
        {
            double height = 0.0;
            const double hz = peakNear(k * fundamental, height);
            // Weighted least squares for hz = k * fundamental. Equal peaks at 100.1 and 200 Hz for
            // k = 1 and 2 give (100.1 + 400) / (1 + 4) = 100.02.
            moment += height * k * hz;
            weight += height * k * k;
        }
        if (weight > 0.0)
            fundamental = moment / weight;
    }
    result.fundamental = fundamental;

    // A partial's amplitude from the energy of its main lobe.
    result.partials.assign(1, 0.0);
    for (int k = 1; k * fundamental < 0.5 * sampleRate; ++k)
    {
        const long centre = std::lround(k * fundamental / binHz);
        double energy = 0.0;
        for (long b = std::max(1L, centre - lobeReach); b <= std::min(lastBin + 1, centre + lobeReach); ++b)
            energy += power[(size_t)b];
        // By Parseval's theorem a sine of amplitude A puts size * windowSquares * A * A / 4 into
        // its lobe; solving for A gives this line.
        result.partials.push_back(2.0 * std::sqrt(energy / ((double)size * windowSquares)));
        result.strongestPartial = std::max(result.strongestPartial, result.partials.back());
    }

    // The guard is given in bins of the window's resolution, and binHz * padding is the width of
    // one: the sample rate over the count.
    const double guardHz = guardBins * binHz * padding;
    double strongestPower = 0.0;
    for (long b = std::max(1L, (long)(15.0 / binHz)); b <= lastBin && (double)b * binHz <= maxLineHz; ++b)
    {
        const double hz = (double)b * binHz;
        // Skips bins near a multiple of the fundamental. Zero counts as a multiple, so the
        // surroundings of a constant offset are skipped too.
        if (std::fabs(hz - std::round(hz / fundamental) * fundamental) <= guardHz)
            continue;
        if (power[(size_t)b] > strongestPower)
        {
            strongestPower = power[(size_t)b];
            result.strongestLineHz = hz;
        }
    }
    // Scaled from the height of one bin, where a sine of amplitude A peaks at A * windowSum / 2,
    // unlike the partials, which use the energy of the lobe.
    result.strongestLine = 2.0 * std::sqrt(strongestPower) / windowSum;
    return result;
}

// The threshold must be exceeded, not just met; -1 means that no sample does so.
long onsetIndex(const std::vector<float>& samples, float threshold)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > threshold)
            return (long)i;
    return -1;
}

// A straight ramp such as 1, 2, 3 gives 0 and a jump such as 0, 0, 1 gives 1, so a sudden break
// stands out from a smooth wave. The stretch is trimmed so that both neighbours exist, and its
// last index is excluded.
double largestSecondDifference(const std::vector<float>& samples, Stretch stretch)
{
    const size_t first = std::max<size_t>(stretch.first, 1);
    const size_t last = std::min(stretch.last, samples.size() - 1);
    double largest = 0.0;
    for (size_t i = first; i < last; ++i)
        largest = std::max(largest, std::fabs((double)samples[i - 1] - 2.0 * samples[i] + samples[i + 1]));
    return largest;
}

// Compares the watched stretch with the roughest steady one, so about 1 means no click. The steady
// stretches must hold some signal: if they are silent, the division gives infinity or NaN.
double clickRatio(const std::vector<float>& samples, Stretch watched, std::initializer_list<Stretch> steady)
{
    double level = 0.0;
    for (const Stretch& stretch : steady)
        level = std::max(level, largestSecondDifference(samples, stretch));
    return largestSecondDifference(samples, watched) / level;
}

// Counts infinities and NaNs together, and subnormals apart; zero falls in neither count.
SampleScan scanSamples(const float* samples, size_t count)
{
    SampleScan scan;
    for (size_t i = 0; i < count; ++i)
    {
        if (!std::isfinite(samples[i]))
            ++scan.nonFinite;
        else if (std::fpclassify(samples[i]) == FP_SUBNORMAL)
            ++scan.subnormal;
    }
    return scan;
}

SampleScan scanSamples(const std::vector<float>& samples)
{
    return scanSamples(samples.data(), samples.size());
}

} // namespace audiotest
