// Generates the oscillator's oversampled band-limited step tables as C++ sources.
//
// Each table is one band-limited unit step sampled K times per output sample, L entries long,
// with the step's nominal instant at entry L/2. A table is built in two stages:
//  1. A plain step: the running integral of one Kaiser-windowed sinc impulse. Its cutoff, window
//     width, window shape and instant are searched on a grid for the closest match to the
//     shape's anchor values (values at chosen instants, overshoot, undershoot, last entry).
//  2. For the asymmetric shapes, a weighted sum of shifted copies of that impulse (so the sum
//     keeps its band limit): the sum closest in energy to the plain step that passes exactly
//     through the anchors, is flat at the overshoot and the undershoot, and follows the settling
//     level after the step in the least-squares sense.
// Every stage is deterministic: the same sources come out on every run.
//
// Usage: steptables <output folder>   (normally the repository's engine/ folder)

#include <Eigen/Dense>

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

struct Anchor
{
    double t;     // time in samples after the step's nominal instant
    double value; // step value there
};

struct StepShape
{
    const char* name;
    const char* description;
    int length;       // L
    int oversampling; // K
    std::vector<Anchor> anchors; // values at t = -8, -4, -2, -1, 0, 1, 2, 4, 8
    Anchor peak;
    Anchor trough;
    double lastEntry;
    bool corrected;     // stage 2 applies (the shape is not a plain symmetric step)
    double firstShift;  // range of the shifted impulses of stage 2, in samples
    double lastShift;
    double settleFrom;  // from here to the end the step rests near settleLevel
    double settleLevel;
};

// One windowed-sinc impulse: cutoff relative to the output Nyquist frequency, window half width
// in samples, Kaiser window shape, and the instant (samples after the table centre) it sits at.
struct Kernel
{
    double cutoff = 0.0;
    double halfWidth = 0.0;
    double beta = 0.0;
    double instant = 0.0;
};

constexpr double kPi = 3.14159265358979323846;

// The impulse (per sample) and its running integral (0 before, exactly 1 after), sampled every
// 1/grid samples over [-halfWidth, +halfWidth].
struct Impulse
{
    int grid = 1;
    int radius = 0; // in grid steps
    std::vector<double> response;
    std::vector<double> integral;

    double responseAt(int m) const
    {
        const int i = m + radius;
        return (i < 0 || i >= static_cast<int>(response.size())) ? 0.0 : response[i];
    }

    double integralAt(int m) const
    {
        const int i = m + radius;
        if (i < 0)
        {
            return 0.0;
        }
        return i >= static_cast<int>(integral.size()) ? 1.0 : integral[i];
    }
};

Impulse makeImpulse(const Kernel& kernel, int grid)
{
    Impulse impulse;
    impulse.grid = grid;
    impulse.radius = static_cast<int>(std::lround(kernel.halfWidth * grid));
    const int count = 2 * impulse.radius + 1;
    impulse.response.resize(count);
    impulse.integral.resize(count);
    const double windowNorm = std::cyl_bessel_i(0.0, kernel.beta);
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i - impulse.radius) / grid;
        const double x = kPi * kernel.cutoff * t;
        const double sinc = (i == impulse.radius) ? 1.0 : std::sin(x) / x;
        const double u = t / kernel.halfWidth;
        const double window =
            std::cyl_bessel_i(0.0, kernel.beta * std::sqrt(std::max(0.0, 1.0 - u * u)))
            / windowNorm;
        impulse.response[i] = sinc * window;
        sum += impulse.response[i];
    }
    // Trapezoidal running sum, normalised on the grid itself: the step climbs by exactly 1 and
    // integral[m] + integral[-m] = 1, so a centred step is exactly odd-symmetric.
    double running = 0.0;
    for (int i = 0; i < count; ++i)
    {
        impulse.response[i] /= sum;
        impulse.integral[i] = running + 0.5 * impulse.response[i];
        running += impulse.response[i];
    }
    for (double& r : impulse.response)
    {
        r *= grid;
    }
    return impulse;
}

double tableStartTime(const StepShape& shape)
{
    return -static_cast<double>(shape.length / 2) / shape.oversampling;
}

double tableEndTime(const StepShape& shape)
{
    return static_cast<double>(shape.length - 1 - shape.length / 2) / shape.oversampling;
}

// Stage 1: grid search of the plain step, scaled to the last entry.
Kernel fitKernel(const StepShape& shape)
{
    constexpr int kGrid = 32;
    double maxHalfWidth = std::min(-tableStartTime(shape), tableEndTime(shape));
    if (shape.corrected)
    {
        maxHalfWidth = std::min(-tableStartTime(shape) + shape.firstShift,
                                tableEndTime(shape) - shape.lastShift);
    }
    const auto near = [&](const Impulse& impulse, double t)
    { return static_cast<int>(std::lround(t * impulse.grid)); };

    Kernel best;
    double bestError = 1e30;
    for (double cutoff = 0.30; cutoff <= 1.0001; cutoff += 0.02)
    {
        for (double halfWidth = 3.0; halfWidth <= maxHalfWidth; halfWidth += 0.5)
        {
            for (double beta = 0.0; beta <= 12.0; beta += 1.0)
            {
                Kernel kernel{cutoff, halfWidth, beta, 0.0};
                const Impulse impulse = makeImpulse(kernel, kGrid);
                const double range = shape.corrected ? 1.5 : 0.0;
                for (double instant = -range; instant <= range + 1e-9; instant += 1.0 / kGrid)
                {
                    double error = 0.0;
                    const auto value = [&](double t)
                    { return shape.lastEntry * impulse.integralAt(near(impulse, t - instant)); };
                    for (const Anchor& a : shape.anchors)
                    {
                        error += (value(a.t) - a.value) * (value(a.t) - a.value);
                    }
                    for (const Anchor& e : {shape.peak, shape.trough})
                    {
                        const double slope = impulse.responseAt(near(impulse, e.t - instant));
                        error += (value(e.t) - e.value) * (value(e.t) - e.value)
                                 + 0.01 * slope * slope;
                    }
                    if (error < bestError)
                    {
                        bestError = error;
                        best = kernel;
                        best.instant = instant;
                    }
                }
            }
        }
    }
    return best;
}

// Stage 2 for the asymmetric shapes; the plain step for the others.
std::vector<float> buildTable(const StepShape& shape)
{
    const Kernel kernel = fitKernel(shape);
    std::printf("%s: cutoff %.2f, half width %.1f, beta %.0f, instant %+.4f\n", shape.name,
                kernel.cutoff, kernel.halfWidth, kernel.beta, kernel.instant);
    const int k = shape.oversampling;
    const Impulse impulse = makeImpulse(kernel, k);
    const int centre = shape.length / 2;
    const auto offsetOf = [&](double t) { return static_cast<int>(std::lround(t * k)); };

    std::vector<int> shifts{offsetOf(kernel.instant)};
    std::vector<double> weights{shape.lastEntry};
    if (shape.corrected)
    {
        constexpr double kShiftSpacing = 0.25;
        shifts.clear();
        int plainIndex = 0;
        const int first =
            static_cast<int>(std::ceil((shape.firstShift - kernel.instant) / kShiftSpacing));
        const int last =
            static_cast<int>(std::floor((shape.lastShift - kernel.instant) / kShiftSpacing));
        for (int j = first; j <= last; ++j)
        {
            if (j == 0)
            {
                plainIndex = static_cast<int>(shifts.size());
            }
            shifts.push_back(offsetOf(kernel.instant + j * kShiftSpacing));
        }
        const int n = static_cast<int>(shifts.size());

        // Hard constraints: anchors, both extrema with a flat slope, the last entry.
        struct Row
        {
            bool slope;
            int offset;
            double target;
        };
        std::vector<Row> rows;
        for (const Anchor& a : shape.anchors)
        {
            rows.push_back({false, offsetOf(a.t), a.value});
        }
        for (const Anchor& e : {shape.peak, shape.trough})
        {
            rows.push_back({false, offsetOf(e.t), e.value});
            rows.push_back({true, offsetOf(e.t), 0.0});
        }
        rows.push_back({false, shape.length - 1 - centre, shape.lastEntry});
        const int c = static_cast<int>(rows.size());
        Eigen::MatrixXd a(c, n);
        for (int r = 0; r < c; ++r)
        {
            for (int j = 0; j < n; ++j)
            {
                a(r, j) = rows[r].slope ? impulse.responseAt(rows[r].offset - shifts[j])
                                        : impulse.integralAt(rows[r].offset - shifts[j]);
            }
        }

        // Soft targets: the settling level, every quarter sample.
        std::vector<int> settleOffsets;
        for (double t = shape.settleFrom; t <= tableEndTime(shape); t += 0.25)
        {
            settleOffsets.push_back(offsetOf(t));
        }
        Eigen::MatrixXd b(static_cast<int>(settleOffsets.size()), n);
        for (int r = 0; r < b.rows(); ++r)
        {
            for (int j = 0; j < n; ++j)
            {
                b(r, j) = impulse.integralAt(settleOffsets[r] - shifts[j]);
            }
        }
        const Eigen::VectorXd settle = Eigen::VectorXd::Constant(b.rows(), shape.settleLevel);

        // Energy (Gram matrix) of the shifted impulses.
        Eigen::MatrixXd q(n, n);
        const int size = static_cast<int>(impulse.response.size());
        for (int i = 0; i < n; ++i)
        {
            for (int j = i; j < n; ++j)
            {
                const int lag = shifts[j] - shifts[i];
                double sum = 0.0;
                for (int m = lag; m < size; ++m)
                {
                    sum += impulse.response[m] * impulse.response[m - lag];
                }
                q(i, j) = sum / k;
                q(j, i) = q(i, j);
            }
        }

        constexpr double kSettleWeight = 5.0;
        constexpr double kRidge = 1e-9;
        Eigen::VectorXd plain = Eigen::VectorXd::Zero(n);
        plain(plainIndex) = shape.lastEntry;
        Eigen::MatrixXd kkt = Eigen::MatrixXd::Zero(n + c, n + c);
        kkt.topLeftCorner(n, n) = q + kSettleWeight * b.transpose() * b
                                  + kRidge * Eigen::MatrixXd::Identity(n, n);
        kkt.topRightCorner(n, c) = a.transpose();
        kkt.bottomLeftCorner(c, n) = a;
        Eigen::VectorXd rhs(n + c);
        rhs.head(n) = q * plain + kSettleWeight * b.transpose() * settle;
        for (int r = 0; r < c; ++r)
        {
            rhs(n + r) = rows[r].target;
        }
        const Eigen::VectorXd solution = kkt.fullPivLu().solve(rhs);
        weights.assign(solution.data(), solution.data() + n);
    }

    std::vector<float> table(shape.length);
    for (int i = 0; i < shape.length; ++i)
    {
        double v = 0.0;
        for (std::size_t j = 0; j < shifts.size(); ++j)
        {
            v += weights[j] * impulse.integralAt(i - centre - shifts[j]);
        }
        table[i] = static_cast<float>(v);
    }
    return table;
}

// Prints how the table meets its anchors, for checking a change of the shapes.
void report(const StepShape& shape, const std::vector<float>& table)
{
    const int centre = shape.length / 2;
    const auto indexOf = [&](double t)
    { return centre + static_cast<int>(std::lround(t * shape.oversampling)); };
    const auto timeOf = [&](int i) { return static_cast<double>(i - centre) / shape.oversampling; };
    std::printf("%s\n", shape.name);
    for (const Anchor& a : shape.anchors)
    {
        std::printf("  t=%+6.2f  %+.4f (anchor %+.4f)\n", a.t, table[indexOf(a.t)], a.value);
    }
    int peak = 0;
    int trough = 0;
    for (int i = 0; i < shape.length; ++i)
    {
        peak = table[i] > table[peak] ? i : peak;
        trough = table[i] < table[trough] ? i : trough;
    }
    std::printf("  peak   %+.4f at %+.3f (anchor %+.4f at %+.2f)\n", table[peak], timeOf(peak),
                shape.peak.value, shape.peak.t);
    std::printf("  trough %+.4f at %+.3f (anchor %+.4f at %+.2f)\n", table[trough],
                timeOf(trough), shape.trough.value, shape.trough.t);
    float low = table[indexOf(8.0)];
    float high = low;
    for (int i = indexOf(8.0); i < shape.length; ++i)
    {
        low = std::min(low, table[i]);
        high = std::max(high, table[i]);
    }
    double asymmetry = 0.0;
    for (int i = 1; i < shape.length; ++i)
    {
        const int mirror = 2 * centre - i;
        if (mirror > 0 && mirror < shape.length)
        {
            asymmetry = std::max(asymmetry, std::fabs(table[i] + table[mirror] - 1.0));
        }
    }
    std::printf("  from t=8: %.4f..%.4f, first %+.5f, last %.5f, odd asymmetry %.5f\n", low, high,
                table.front(), table.back(), asymmetry);
}

bool writeSource(const std::string& folder, const StepShape& shape, const std::vector<float>& table)
{
    const std::string path = folder + "/" + shape.name + ".cpp";
    std::ofstream out(path, std::ios::binary);
    out << "// Generated by tools/steptables; do not edit.\n"
        << "// Regenerate: build the target steptables, then run steptables <repository>/engine\n"
        << "// " << shape.description << "\n\n"
        << "#include \"engine/" << shape.name << ".h\"\n\n"
        << "const float " << shape.name << "[" << shape.length << "] = {\n";
    constexpr int kPerLine = 8;
    for (int i = 0; i < shape.length; ++i)
    {
        std::array<char, 32> text{};
        const auto result = std::to_chars(text.data(), text.data() + text.size(), table[i]);
        std::string value(text.data(), result.ptr);
        if (value.find_first_of(".e") == std::string::npos)
        {
            value += ".0";
        }
        out << ((i % kPerLine == 0) ? "    " : " ") << value << "f,";
        if (i % kPerLine == kPerLine - 1 || i == shape.length - 1)
        {
            out << "\n";
        }
    }
    out << "};\n";
    return static_cast<bool>(out);
}

std::vector<StepShape> shapes()
{
    return {
        {"SawStepTable44",
         "Band-limited unit step of the sawtooth up to 44.1 kHz, odd-symmetric.",
         16384, 512,
         {{-8, -0.0007}, {-4, 0.0126}, {-2, 0.0412}, {-1, -0.0856}, {0, 0.5009},
          {1, 1.0857}, {2, 0.9587}, {4, 0.9873}, {8, 1.0006}},
         {1.06, 1.0877}, {-1.07, -0.0877}, 1.0, false, 0.0, 0.0, 8.0, 1.0},
        {"PulseStepTable44",
         "Band-limited unit step of the pulse and triangle up to 44.1 kHz.",
         16384, 512,
         {{-8, -0.0020}, {-4, 0.0162}, {-2, 0.0393}, {-1, -0.0651}, {0, 0.2514},
          {1, 1.1262}, {2, 1.1428}, {4, 1.0295}, {8, 1.0040}},
         {1.46, 1.2494}, {-0.80, -0.0774}, 1.0017, true, -6.0, 8.0, 8.0, 1.002},
        {"StepTable48",
         "Band-limited unit step of every waveform above 44.1 kHz up to 48 kHz.",
         34950, 1024,
         {{-8, -0.0067}, {-4, -0.0137}, {-2, -0.0342}, {-1, 0.1865}, {0, 0.8080},
          {1, 0.9645}, {2, 1.0087}, {4, 1.0138}, {8, 1.0130}},
         {2.47, 1.0245}, {-1.81, -0.0414}, 1.0155, true, -9.0, 9.0, 8.0, 1.016},
        {"StepTable96",
         "Band-limited unit step of every waveform above 48 kHz.",
         52688, 2048,
         {{-8, 0.0036}, {-4, 0.0054}, {-2, 0.0409}, {-1, 0.4601}, {0, 0.7694},
          {1, 0.8838}, {2, 0.9613}, {4, 1.0045}, {8, 1.0123}},
         {6.09, 1.0142}, {-2.58, -0.0254}, 1.0, true, -6.0, 8.0, 8.0, 1.006},
    };
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: steptables <output folder>\n";
        return 2;
    }
    for (const StepShape& shape : shapes())
    {
        const std::vector<float> table = buildTable(shape);
        report(shape, table);
        if (!writeSource(argv[1], shape, table))
        {
            std::cerr << "cannot write " << shape.name << ".cpp into " << argv[1] << "\n";
            return 1;
        }
    }
    return 0;
}
