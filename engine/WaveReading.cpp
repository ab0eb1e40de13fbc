#include "engine/WaveReading.h"

#include <cmath>
#include <numbers>

#include "engine/WaveTable.h"

namespace
{
using Complex = std::complex<double>;

constexpr double kPi = std::numbers::pi;
constexpr int kRowMask = kWaveLength - 1;

// Two row points further apart than this are a steep step, kept sharp below kEdgeSharpenBelow.
constexpr float kSteepStep = 0.8f;
// Inside a steep step the blend's fraction snaps to these where it lies between them: to the
// lower one up to the middle, to the upper one after it.
constexpr double kSnapLow = 0.1;
constexpr double kSnapHigh = 0.9;
constexpr double kSnapMiddle = 0.5;

// e^(-2 pi i m / 128) for m = 0..127.
struct Turns
{
    Turns()
    {
        for (int m = 0; m < kWaveLength; ++m)
        {
            values[m] = std::polar(1.0, -2.0 * kPi * m / kWaveLength);
        }
    }

    // m taken modulo 128.
    const Complex& operator()(int m) const { return values[m & kRowMask]; }

    Complex values[kWaveLength];
};

const Turns turn;

// (1/n) sum over q of points[q] e^(-2 pi i j q / n): the n points' harmonic j, j = 0..n-1, for n
// points every `step` row points apart.
std::vector<Complex> harmonicsOf(const float* row, int step)
{
    const int n = kWaveLength / step;
    std::vector<Complex> out(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
    {
        Complex sum = 0.0;
        for (int q = 0; q < n; ++q)
        {
            sum += static_cast<double>(row[q * step]) * turn(j * q * step);
        }
        out[static_cast<std::size_t>(j)] = sum / static_cast<double>(n);
    }
    return out;
}

double sinc(double x)
{
    return x == 0.0 ? 1.0 : std::sin(x) / x;
}

// What the two-point blend leaves of a component of nu cycles per row point: the Fourier
// transform of its kernel (1 + cos(pi u)) / 2 on |u| < 1.
double cosineResponse(double nu)
{
    const double edge = 1.0 - 4.0 * nu * nu;
    if (std::fabs(edge) < 1e-12)
    {
        return 0.5;
    }
    return sinc(2.0 * kPi * nu) / edge;
}

// The integral of e^(i alpha f) over a..b.
Complex exponentialIntegral(double alpha, double a, double b)
{
    if (alpha == 0.0)
    {
        return b - a;
    }
    return (std::polar(1.0, alpha * b) - std::polar(1.0, alpha * a)) / Complex(0.0, alpha);
}

// The blend's weight of the lower point at fraction f: cos^2(f pi / 2) = (1 + cos(pi f)) / 2.
double lowerWeight(double f)
{
    const double c = std::cos(0.5 * kPi * f);
    return c * c;
}

// Harmonic k, over one row point, of what snapping adds to the lower point's weight in a steep
// step: the integral over 0..1 of (weight at the snapped fraction - weight at f) e^(-2 pi i k f / 128).
Complex snapHarmonic(int k)
{
    const double w = 2.0 * kPi * static_cast<double>(k) / kWaveLength;
    const Complex snapped = lowerWeight(kSnapLow) * exponentialIntegral(-w, kSnapLow, kSnapMiddle)
                            + lowerWeight(kSnapHigh) * exponentialIntegral(-w, kSnapMiddle, kSnapHigh);
    const Complex blended = 0.5 * exponentialIntegral(-w, kSnapLow, kSnapHigh)
                            + 0.25 * (exponentialIntegral(kPi - w, kSnapLow, kSnapHigh)
                                      + exponentialIntegral(-kPi - w, kSnapLow, kSnapHigh));
    return snapped - blended;
}

// Sum over the steep steps i of (row[i] - row[i + 1]) e^(-2 pi i j i / 128), j = 0..127; empty
// when the row has no steep step.
std::vector<Complex> steepStepsOf(const float* row)
{
    std::vector<Complex> out;
    for (int i = 0; i < kWaveLength; ++i)
    {
        const float step = row[i] - row[(i + 1) & kRowMask];
        if (std::fabs(step) > kSteepStep)
        {
            out.resize(kWaveLength);
            for (int j = 0; j < kWaveLength; ++j)
            {
                out[static_cast<std::size_t>(j)] += static_cast<double>(step) * turn(j * i);
            }
        }
    }
    return out;
}

} // namespace

WaveReading::Method WaveReading::methodAt(float frequency)
{
    if (frequency < kEdgeSharpenBelow)
    {
        return kSharpenedCosine;
    }
    if (frequency < kSplineFrom)
    {
        return kCosine;
    }
    if (frequency < kSplineStep2From)
    {
        return kSplineStep1;
    }
    return frequency < kSplineStep4From ? kSplineStep2 : kSplineStep4;
}

bool WaveReading::sharpensRow(const float* row)
{
    return !steepStepsOf(row).empty();
}

std::vector<std::complex<double>> WaveReading::spectrum(Method method, const float* row, int count)
{
    std::vector<Complex> c(static_cast<std::size_t>(count));
    if (method == kSharpenedCosine || method == kCosine)
    {
        // R(x) = sum over i of row[i] h(x - i): the row's harmonics repeat every 128 and the
        // kernel h rolls them off.
        const std::vector<Complex> row128 = harmonicsOf(row, 1);
        const std::vector<Complex> steps = method == kSharpenedCosine ? steepStepsOf(row) : std::vector<Complex> {};
        for (int k = 0; k < count; ++k)
        {
            const std::size_t j = static_cast<std::size_t>(k & kRowMask);
            Complex ck = row128[j] * cosineResponse(static_cast<double>(k) / kWaveLength);
            // In a steep step the snapped weights add their own shape, once per step.
            if (!steps.empty())
            {
                ck += steps[j] * snapHarmonic(k) / static_cast<double>(kWaveLength);
            }
            c[static_cast<std::size_t>(k)] = ck;
        }
        return c;
    }

    // R(x) = sum over q of row[q t] B(x / t - q + 1/2), B the quadratic B-spline: the harmonics of
    // the n = 128 / t points repeat every n, the spline rolls them off by sinc^3 and its centre
    // lies half a step on.
    const int step = method == kSplineStep1 ? 1 : (method == kSplineStep2 ? 2 : 4);
    const int n = kWaveLength / step;
    const std::vector<Complex> points = harmonicsOf(row, step);
    for (int k = 0; k < count; ++k)
    {
        const double nu = static_cast<double>(k) / n;
        const double rollOff = sinc(kPi * nu);
        c[static_cast<std::size_t>(k)] =
            points[static_cast<std::size_t>(k % n)] * std::polar(rollOff * rollOff * rollOff, kPi * nu);
    }
    return c;
}
