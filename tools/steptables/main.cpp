// Generates the oscillator's oversampled band-limited step and ramp tables as C++ sources.
//
// Each rate class gets one band-limited unit step T, sampled K times per output sample, L entries
// long, the step's instant at entry L/2, and its ramp residual R(t) = integral of (T - unit step)
// on the same grid. T corrects the sawtooth and pulse steps, R the triangle's corners.
//
// T is the running integral of one Kaiser-windowed sinc that spans 6.5 samples on each side of
// the instant. A step reads 16 taps, 8 before the sample it is found at and 8 from it on, and its
// instant lies within half a sample of that sample, so the taps always cover the whole kernel:
// T is exactly 0 before it and exactly 1 after it, and R is 0 on both sides. The kernel is
// symmetric, so a step is not delayed and the ramp residual ends at 0.
//
// Per class, the kernel's cutoff and window shape are searched for the widest passband (to its
// -1 dB point) whose stopband keeps every frequency that would fold into the audible band at the
// class's sample rate (or, for the highest class, every frequency above Nyquist) at least the
// class's attenuation down. The search is deterministic: the same sources come out on every run.
//
// At 44.1 and 48 kHz a second step table trades passband for a deeper stopband, for waves whose
// partials above Nyquist stay about as strong as their fundamental (a synced oscillator, a pulse
// whose low part is a few hundredths of its period). It has no ramp table.
//
// Usage: steptables <output folder>   (normally the repository's engine/ folder)

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{

constexpr double kPi = 3.14159265358979323846;
// Half the kernel's span, in samples.
constexpr double kHalfWidth = 6.5;
// The stopband is checked up to this many times the sample rate (the highest harmonics that
// matter for fundamentals down to a few hundred hertz).
constexpr double kStopbandEnd = 4.0;

struct RateClass
{
    const char* stepName;
    const char* rampName; // null for a class without a ramp table
    const char* description;
    int length;       // L
    int oversampling; // K
    double stopbandStart; // fraction of the sample rate
    double attenuationDb;
};

struct Kernel
{
    double cutoff = 0.0; // fraction of the sample rate
    double beta = 0.0;   // Kaiser window shape
};

// The kernel sampled every 1/grid samples over [-kHalfWidth, +kHalfWidth], summing to grid.
std::vector<double> kernelSamples(const Kernel& kernel, int grid)
{
    const int radius = static_cast<int>(std::lround(kHalfWidth * grid));
    std::vector<double> k(2 * radius + 1);
    const double windowNorm = std::cyl_bessel_i(0.0, kernel.beta);
    double sum = 0.0;
    for (int i = 0; i <= 2 * radius; ++i)
    {
        const double t = static_cast<double>(i - radius) / grid;
        const double x = 2.0 * kPi * kernel.cutoff * t;
        const double sinc = i == radius ? 1.0 : std::sin(x) / x;
        const double u = t / kHalfWidth;
        const double window = std::cyl_bessel_i(0.0, kernel.beta * std::sqrt(std::max(0.0, 1.0 - u * u))) / windowNorm;
        k[i] = sinc * window;
        sum += k[i];
    }
    for (double& v : k)
    {
        v *= grid / sum;
    }
    return k;
}

// Magnitude response at frequency f (fraction of the sample rate) of a symmetric kernel.
double response(const std::vector<double>& k, int grid, double f)
{
    const int radius = static_cast<int>(k.size() / 2);
    double sum = k[radius];
    for (int i = 1; i <= radius; ++i)
    {
        sum += 2.0 * k[radius + i] * std::cos(2.0 * kPi * f * i / grid);
    }
    return std::fabs(sum / grid);
}

double largestStopband(const Kernel& kernel, double from)
{
    constexpr int kGrid = 16;
    const std::vector<double> k = kernelSamples(kernel, kGrid);
    double largest = 0.0;
    for (double f = from; f <= kStopbandEnd; f += 0.002)
    {
        largest = std::max(largest, response(k, kGrid, f));
    }
    return largest;
}

// Frequency below which the response stays within 1 dB of unity.
double passbandEdge(const Kernel& kernel)
{
    constexpr int kGrid = 32;
    const std::vector<double> k = kernelSamples(kernel, kGrid);
    const double floor = std::pow(10.0, -1.0 / 20.0);
    double f = 0.0;
    while (f < 0.5 && response(k, kGrid, f + 0.0005) >= floor)
    {
        f += 0.0005;
    }
    return f;
}

// For every window shape, the highest cutoff that keeps the stopband down (found by bisection);
// then the shape with the widest passband.
Kernel searchKernel(const RateClass& rateClass)
{
    const double limit = std::pow(10.0, -rateClass.attenuationDb / 20.0);
    Kernel best;
    double bestEdge = -1.0;
    for (int b = 10; b <= 140; ++b)
    {
        const double beta = b * 0.1;
        double low = 0.1;
        double high = 0.75;
        if (largestStopband({low, beta}, rateClass.stopbandStart) > limit)
        {
            continue;
        }
        for (int step = 0; step < 20; ++step)
        {
            const double mid = 0.5 * (low + high);
            (largestStopband({mid, beta}, rateClass.stopbandStart) <= limit ? low : high) = mid;
        }
        const Kernel kernel {low, beta};
        const double edge = passbandEdge(kernel);
        if (edge > bestEdge)
        {
            bestEdge = edge;
            best = kernel;
        }
    }
    return best;
}

struct Tables
{
    std::vector<float> step;
    std::vector<float> ramp;
};

Tables buildTables(const RateClass& rateClass, const Kernel& kernel)
{
    const int k = rateClass.oversampling;
    const int centre = rateClass.length / 2;
    const std::vector<double> impulse = kernelSamples(kernel, k);
    const int radius = static_cast<int>(impulse.size() / 2);

    // Trapezoidal running sums on the table grid: the step climbs by exactly 1, symmetric about
    // the centre, and the ramp residual (in samples) returns to 0 after the kernel.
    std::vector<double> step(rateClass.length);
    std::vector<double> ramp(rateClass.length);
    double running = 0.0;
    double area = 0.0;
    for (int i = 0; i < rateClass.length; ++i)
    {
        const int m = i - centre + radius;
        const double here = (m >= 0 && m < static_cast<int>(impulse.size())) ? impulse[m] / k : 0.0;
        step[i] = m < 0 ? 0.0 : (m >= static_cast<int>(impulse.size()) ? 1.0 : running + 0.5 * here);
        running += here;
        const double unit = i > centre ? 1.0 : (i == centre ? 0.5 : 0.0);
        const double residual = step[i] - unit;
        area += residual / k;
        ramp[i] = area - 0.5 * residual / k;
    }
    Tables tables;
    for (int i = 0; i < rateClass.length; ++i)
    {
        // Outside the kernel the residuals are exactly zero.
        const bool inside = std::abs(i - centre) < radius;
        tables.step.push_back(static_cast<float>(inside ? step[i] : (i < centre ? 0.0 : 1.0)));
        tables.ramp.push_back(static_cast<float>(inside ? ramp[i] : 0.0));
    }
    return tables;
}

// Prints the class's kernel and the response of the table it made, for checking a change.
void report(const RateClass& rateClass, const Kernel& kernel, const Tables& tables)
{
    const int k = rateClass.oversampling;
    std::vector<double> impulse;
    for (size_t i = 1; i < tables.step.size(); ++i)
    {
        impulse.push_back(tables.step[i] - tables.step[i - 1]);
    }
    const int centre = rateClass.length / 2;
    const auto at = [&](double f)
    {
        double re = 0.0;
        double im = 0.0;
        for (size_t i = 0; i < impulse.size(); ++i)
        {
            const double t = (static_cast<double>(i) + 0.5 - centre) / k;
            re += impulse[i] * std::cos(2.0 * kPi * f * t);
            im += impulse[i] * std::sin(2.0 * kPi * f * t);
        }
        return 20.0 * std::log10(std::hypot(re, im));
    };
    std::printf("%s / %s: cutoff %.4f fs, beta %.2f, -1 dB at %.4f fs, stopband from %.4f fs\n", rateClass.stepName,
                rateClass.rampName != nullptr ? rateClass.rampName : "no ramp", kernel.cutoff, kernel.beta,
                passbandEdge(kernel), rateClass.stopbandStart);
    std::printf("  dB at fs x");
    for (double f : {0.1, 0.2, 0.3, 0.35, 0.4, 0.45, 0.5, 0.55, 0.6, 0.8, 1.0, 2.0})
    {
        std::printf("  %.2f: %.1f", f, at(f));
    }
    double peak = 0.0;
    for (float v : tables.ramp)
    {
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    }
    std::printf("\n  step overshoot %.4f, ramp residual peak %.5f, last ramp entry %.2e\n",
                *std::max_element(tables.step.begin(), tables.step.end()) - 1.0, peak, tables.ramp.back());
}

bool writeSource(const std::string& folder, const char* name, const std::string& description,
                 const std::vector<float>& table)
{
    const std::string path = folder + "/" + name + ".cpp";
    std::ofstream out(path, std::ios::binary);
    out << "// Generated by tools/steptables; do not edit.\n"
        << "// Regenerate: build the target steptables, then run steptables <repository>/engine\n"
        << "// " << description << "\n\n"
        << "#include \"engine/" << name << ".h\"\n\n"
        << "const float " << name << "[" << table.size() << "] = {\n";
    constexpr size_t kPerLine = 8;
    for (size_t i = 0; i < table.size(); ++i)
    {
        std::array<char, 32> text {};
        const auto result = std::to_chars(text.data(), text.data() + text.size(), table[i]);
        std::string value(text.data(), result.ptr);
        if (value.find_first_of(".e") == std::string::npos)
        {
            value += ".0";
        }
        out << ((i % kPerLine == 0) ? "    " : " ") << value << "f,";
        if (i % kPerLine == kPerLine - 1 || i == table.size() - 1)
        {
            out << "\n";
        }
    }
    out << "};\n";
    return static_cast<bool>(out);
}

// Stopbands: at 44.1 and 48 kHz everything that folds below 20 kHz; above 48 kHz everything
// above Nyquist.
const RateClass kRateClasses[] = {
    {"StepTable44", "RampTable44", "up to 44.1 kHz", 16384, 512, (44100.0 - 20000.0) / 44100.0, 46.0},
    {"StepTable48", "RampTable48", "above 44.1 kHz up to 48 kHz", 34950, 1024, (48000.0 - 20000.0) / 48000.0, 46.0},
    {"StepTable96", "RampTable96", "above 48 kHz", 52688, 2048, 0.5, 50.0},
    {"DeepStepTable44", nullptr, "up to 44.1 kHz", 16384, 512, (44100.0 - 20000.0) / 44100.0, 70.0},
    {"DeepStepTable48", nullptr, "above 44.1 kHz up to 48 kHz", 34950, 1024, (48000.0 - 20000.0) / 48000.0, 70.0},
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: steptables <output folder>\n";
        return 2;
    }
    for (const RateClass& rateClass : kRateClasses)
    {
        const Kernel kernel = searchKernel(rateClass);
        const Tables tables = buildTables(rateClass, kernel);
        report(rateClass, kernel, tables);
        const std::string rates = rateClass.description;
        const bool deep = rateClass.rampName == nullptr;
        const std::string stepDescription = deep ? "Band-limited unit step with a deep stopband " + rates + "."
                                                 : "Band-limited unit step of every waveform " + rates + ".";
        if (!writeSource(argv[1], rateClass.stepName, stepDescription, tables.step)
            || (!deep
                && !writeSource(argv[1], rateClass.rampName,
                                "Ramp residual of the band-limited step of every waveform " + rates + ".",
                                tables.ramp)))
        {
            std::cerr << "cannot write the tables of " << rates << " into " << argv[1] << "\n";
            return 1;
        }
    }
    return 0;
}
