#include "engine/BandLimitedWaves.h"

#include "platform/os/LastingObject.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace
{
using Complex = std::complex<double>;

constexpr double kPi = std::numbers::pi;
constexpr float kHalfRow = static_cast<float>(kWaveLength / 2);
constexpr int kShortestTable = 16;
// What the spline lets through at a table's point images stays this far below the strongest
// partial (-70 dB).
constexpr double kImageFloor = 3.1622776601683794e-4;

// What a cubic B-spline through `length` points to the period leaves of harmonic k: sinc^4.
double splineResponse(int k, int length)
{
    const double x = kPi * k / length;
    const double sinc = std::sin(x) / x;
    return (sinc * sinc) * (sinc * sinc);
}

// The shortest table for partials 1..count: more than two points per period of the highest,
// and points close enough that the spline's image of each partial k, at length - k, stays below
// the floor.
int tableLength(const std::vector<double>& amplitudes, int count)
{
    const double strongest = *std::max_element(amplitudes.begin() + 1, amplitudes.begin() + count + 1);
    int length = kShortestTable;
    while (length < 2 * count + 2)
    {
        length *= 2;
    }
    for (;; length *= 2)
    {
        bool clean = true;
        for (int k = 1; k <= count && clean; ++k)
        {
            const double ratio = static_cast<double>(k) / (length - k);
            clean = amplitudes[static_cast<std::size_t>(k)] * (ratio * ratio) * (ratio * ratio) <= kImageFloor * strongest;
        }
        if (clean)
        {
            return length;
        }
    }
}

// e^(2 pi i k / n) for k = 0..n/2-1, n the longest length transformed; a shorter power of two
// takes every (n / its length)-th.
std::vector<Complex> turnsFor(int n)
{
    std::vector<Complex> turns(static_cast<std::size_t>(n / 2));
    for (int k = 0; k < n / 2; ++k)
    {
        turns[static_cast<std::size_t>(k)] = std::polar(1.0, 2.0 * kPi * k / n);
    }
    return turns;
}

// In place, x[m] := sum over k of x[k] e^(2 pi i k m / n), n a power of two.
void inverseTransform(std::vector<Complex>& x, const std::vector<Complex>& turns)
{
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
        {
            j ^= bit;
        }
        j ^= bit;
        if (i < j)
        {
            std::swap(x[i], x[j]);
        }
    }
    const std::size_t stride = 2 * turns.size() / n;
    for (std::size_t half = 1; half < n; half *= 2)
    {
        for (std::size_t k = 0; k < half; ++k)
        {
            const Complex w = turns[k * stride * (n / (2 * half))];
            for (std::size_t i = k; i < n; i += 2 * half)
            {
                // b x w written out: the library's complex product checks for infinities.
                const Complex b = x[i + half];
                const Complex product(b.real() * w.real() - b.imag() * w.imag(), b.real() * w.imag() + b.imag() * w.real());
                x[i + half] = x[i] - product;
                x[i] += product;
            }
        }
    }
}

// Writes the table of partials 0..count at `length` points, each partial raised by the spline's
// loss, with the guard points around it; `points` is working space.
void writeTable(const std::vector<Complex>& partials, int count, int length, const std::vector<Complex>& turns,
                std::vector<Complex>& points, float* out)
{
    points.assign(static_cast<std::size_t>(length), Complex {});
    points[0] = partials[0];
    for (int k = 1; k <= count; ++k)
    {
        const Complex raised = partials[static_cast<std::size_t>(k)] / splineResponse(k, length);
        points[static_cast<std::size_t>(k)] = raised;
        points[static_cast<std::size_t>(length - k)] = std::conj(raised);
    }
    inverseTransform(points, turns);
    for (int j = 0; j < length + BandLimitedWaves::kGuard; ++j)
    {
        out[j] = static_cast<float>(points[static_cast<std::size_t>((j - 1 + length) % length)].real());
    }
}

// Whether a method plays the level: none above its top level.
bool playsLevel(int method, int level)
{
    return level <= BandLimitedWaves::kTopLevel[static_cast<std::size_t>(method)];
}

} // namespace

int BandLimitedWaves::bandFor(float frequency, float increment, int lastBand)
{
    const int method = WaveReading::methodAt(frequency);
    const float pitch = std::fabs(frequency);
    const float step = std::fabs(increment);
    // Whether the level's partials all stay below both limits: true up to some level and false
    // above it. A pitch that is not a number fits no level and plays silence.
    auto fits = [pitch, step](int level) {
        const float partials = static_cast<float>(kHarmonics[static_cast<std::size_t>(level)]);
        return partials * step < kHalfRow && partials * pitch < kHighestPartial;
    };
    const int top = kTopLevel[static_cast<std::size_t>(method)];
    // From block to block a note's pitch moves little: the search starts at the last block's
    // level when that block read the same way.
    int level = lastBand >= 0 && lastBand / kLevelCount == method ? lastBand % kLevelCount : top;
    while (level < top && fits(level + 1))
    {
        ++level;
    }
    while (level >= 0 && !fits(level))
    {
        --level;
    }
    return level < 0 ? kSilentBand : method * kLevelCount + level;
}

const BandLimitedWaves& BandLimitedWaves::instance()
{
    static const os::LastingObject<const BandLimitedWaves> waves(new BandLimitedWaves());
    return *waves;
}

BandLimitedWaves::BandLimitedWaves() : copies(static_cast<std::size_t>(kBandCount * kNoiseWave), Copy {nullptr, 0})
{
    auto indexOf = [](int method, int level, int wave) {
        return static_cast<std::size_t>((method * kLevelCount + level) * kNoiseWave + wave);
    };
    // A row that the sharpened reading reads as the plain one shares the plain reading's tables
    // where both play the level.
    std::array<bool, kNoiseWave> sharpened {};
    for (int wave = 0; wave < kNoiseWave; ++wave)
    {
        sharpened[static_cast<std::size_t>(wave)] = WaveReading::sharpensRow(WaveTable[wave]);
    }
    auto sharesPlainTable = [&](int method, int level, int wave) {
        return method == WaveReading::kSharpenedCosine && !sharpened[static_cast<std::size_t>(wave)]
               && playsLevel(WaveReading::kCosine, level);
    };

    auto partialsOf = [](int method, int wave) {
        const int top = kHarmonics[static_cast<std::size_t>(kTopLevel[static_cast<std::size_t>(method)])];
        return WaveReading::spectrum(static_cast<WaveReading::Method>(method), WaveTable[wave], top + 1);
    };

    // First the length of every table, then the tables in one block. The partials are worked out
    // for each pass rather than kept, so that the process does not keep their memory.
    std::vector<std::size_t> offsets(copies.size());
    std::size_t total = 0;
    int longest = 0;
    for (int method = 0; method < WaveReading::kMethodCount; ++method)
    {
        for (int wave = 0; wave < kNoiseWave; ++wave)
        {
            const std::vector<Complex> partials = partialsOf(method, wave);
            std::vector<double> amplitudes(partials.size());
            std::transform(partials.begin(), partials.end(), amplitudes.begin(),
                           [](const Complex& c) { return std::abs(c); });
            for (int level = 0; playsLevel(method, level); ++level)
            {
                if (!sharesPlainTable(method, level, wave))
                {
                    const std::size_t at = indexOf(method, level, wave);
                    copies[at].length = tableLength(amplitudes, kHarmonics[static_cast<std::size_t>(level)]);
                    longest = std::max(longest, copies[at].length);
                    offsets[at] = total;
                    total += static_cast<std::size_t>(copies[at].length + kGuard);
                }
            }
        }
    }
    storage.assign(total, 0.0f);
    const std::vector<Complex> turns = turnsFor(longest);
    std::vector<Complex> points;
    for (int method = 0; method < WaveReading::kMethodCount; ++method)
    {
        for (int wave = 0; wave < kNoiseWave; ++wave)
        {
            const std::vector<Complex> partials = partialsOf(method, wave);
            for (int level = 0; playsLevel(method, level); ++level)
            {
                const std::size_t at = indexOf(method, level, wave);
                if (!sharesPlainTable(method, level, wave))
                {
                    copies[at].points = storage.data() + offsets[at];
                    writeTable(partials, kHarmonics[static_cast<std::size_t>(level)], copies[at].length, turns,
                               points, storage.data() + offsets[at]);
                }
            }
        }
    }
    for (int wave = 0; wave < kNoiseWave; ++wave)
    {
        for (int level = 0; playsLevel(WaveReading::kSharpenedCosine, level); ++level)
        {
            if (sharesPlainTable(WaveReading::kSharpenedCosine, level, wave))
            {
                copies[indexOf(WaveReading::kSharpenedCosine, level, wave)] = copies[indexOf(WaveReading::kCosine, level, wave)];
            }
        }
    }
}
