// Generates the wave oscillators' single-cycle wave table as a C++ source.
//
// Every row is one period of 128 samples. A few rows are exact shapes (the first sine, the naive
// sawtooth, square and narrow pulse, silence, the copy shown for the noise wave); the others are
// additive recipes: sums of harmonics 1..63 (nothing above the row's Nyquist harmonic), simple FM
// cycles and seeded pseudo-random spectra. Each built row is scaled so that its largest magnitude
// is 2047/2048 and rounded to the grid of 1/2048. Everything is deterministic.
//
// Usage: wavetable <output folder>   (normally the repository's engine/ folder)

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int kLength = 128;
constexpr int kHighestHarmonic = kLength / 2 - 1;
constexpr double kPi = 3.14159265358979323846;
constexpr double kPeak = 2047.0;
constexpr double kGrid = 2048.0;

using Wave = std::array<double, kLength>;

struct Partial
{
    int harmonic;
    double amplitude;
    double phase = 0.0; // radians, added to the sine
};

double angle(int n)
{
    return 2.0 * kPi * n / kLength;
}

Wave partials(const std::vector<Partial>& list)
{
    Wave w{};
    for (const Partial& p : list)
    {
        if (p.harmonic < 1 || p.harmonic > kHighestHarmonic)
        {
            continue;
        }
        for (int n = 0; n < kLength; ++n)
        {
            w[n] += p.amplitude * std::sin(p.harmonic * angle(n) + p.phase);
        }
    }
    return w;
}

// Harmonic k of a series on harmonic `base` has amplitude amplitudeOf(k).
template <typename Amplitude>
Wave series(int base, int step, Amplitude amplitudeOf)
{
    std::vector<Partial> list;
    for (int k = 1; k * base <= kHighestHarmonic; k += step)
    {
        list.push_back({k * base, amplitudeOf(k)});
    }
    return partials(list);
}

Wave sawtoothAt(int base)
{
    return series(base, 1, [](int k) { return 1.0 / k; });
}

Wave squareAt(int base)
{
    return series(base, 2, [](int k) { return 1.0 / k; });
}

Wave triangle()
{
    std::vector<Partial> list;
    for (int k = 1; k <= kHighestHarmonic; k += 2)
    {
        list.push_back({k, 1.0 / (k * k), ((k / 2) % 2 == 0) ? 0.0 : kPi});
    }
    return partials(list);
}

// Band-limited pulse of the given duty cycle (0..1).
Wave pulse(double width)
{
    std::vector<Partial> list;
    for (int k = 1; k <= kHighestHarmonic; ++k)
    {
        list.push_back({k, std::sin(kPi * k * width) / k, kPi / 2.0});
    }
    return partials(list);
}

// Sawtooth spectrum with a resonance around harmonic `centre`.
Wave formant(double centre, double width, double gain, int step = 1)
{
    return series(1, step, [=](int k)
    {
        const double d = (k - centre) / width;
        return 1.0 / k + gain * std::exp(-d * d);
    });
}

// One FM cycle: sin(carrier x + index x sin(modulator x)); with whole-number ratios and an index
// of a few units its sidebands stay far below harmonic 63.
Wave fm(int carrier, int modulator, double index)
{
    Wave w{};
    for (int n = 0; n < kLength; ++n)
    {
        w[n] = std::sin(carrier * angle(n) + index * std::sin(modulator * angle(n)));
    }
    return w;
}

// Self-modulated sine y = sin(x + beta y), solved per sample by fixed-point iteration.
Wave feedback(double beta)
{
    Wave w{};
    for (int n = 0; n < kLength; ++n)
    {
        double y = 0.0;
        for (int i = 0; i < 200; ++i)
        {
            y = 0.5 * y + 0.5 * std::sin(angle(n) + beta * y);
        }
        w[n] = y;
    }
    return w;
}

// Seeded pseudo-random amplitudes and phases on harmonics 1..highest, tilted by 1/k^tilt.
Wave randomSpectrum(uint32_t seed, int highest, double tilt)
{
    std::vector<Partial> list;
    for (int k = 1; k <= highest; ++k)
    {
        seed = seed * 1664525u + 1013904223u;
        const double amplitude = static_cast<double>(seed >> 8) / 16777216.0;
        seed = seed * 1664525u + 1013904223u;
        const double phase = 2.0 * kPi * static_cast<double>(seed >> 8) / 16777216.0;
        list.push_back({k, amplitude / std::pow(k, tilt), phase});
    }
    return partials(list);
}

Wave mix(const std::vector<std::pair<double, Wave>>& parts)
{
    Wave w{};
    for (const auto& [gain, part] : parts)
    {
        for (int n = 0; n < kLength; ++n)
        {
            w[n] += gain * part[n];
        }
    }
    return w;
}

// Scales the largest magnitude to 2047/2048 and rounds to the grid, in grid units.
std::array<int, kLength> quantise(const Wave& w)
{
    double largest = 0.0;
    for (double v : w)
    {
        largest = std::max(largest, std::fabs(v));
    }
    std::array<int, kLength> q{};
    for (int n = 0; n < kLength; ++n)
    {
        q[n] = (largest > 0.0) ? static_cast<int>(std::lround(w[n] * kPeak / largest)) : 0;
    }
    return q;
}

struct Row
{
    std::string label;
    std::array<int, kLength> values{}; // in units of 1/2048
};

Row recipe(const char* label, const Wave& w)
{
    return {label, quantise(w)};
}

Row exact(const char* label, int (*valueAt)(int))
{
    Row row{label, {}};
    for (int n = 0; n < kLength; ++n)
    {
        row.values[n] = valueAt(n);
    }
    return row;
}

std::vector<Row> rows()
{
    const auto sine = [](int n)
    { return static_cast<int>(std::lround(kPeak * std::cos(angle(n)))); };
    const auto ramp = [](int n) { return (n < 64 ? n : n - 128) * 32; };
    const auto square = [](int n) { return n < 64 ? 2047 : -2047; };
    const auto narrow = [](int n) { return n <= 1 ? 2047 : (n >= 126 ? -2047 : 0); };
    const auto silence = [](int) { return 0; };

    std::vector<Row> table = {
        exact("sine: 2047 cos(2 pi n / 128)", sine),
        exact("sawtooth: naive ramp, -1 at n = 64", ramp),
        exact("square: naive, +-2047", square),
        recipe("vs1: low formant",
            partials({{1, 1.0}, {2, 0.5}, {3, 0.8}, {4, 0.6}, {5, 0.3}, {6, 0.15}, {7, 0.1}})),
        recipe("vs2: bright odd",
            partials({{1, 1.0}, {2, 0.7}, {3, 0.3}, {5, 0.5}, {7, 0.4}, {9, 0.25}, {11, 0.15}})),
        recipe("sawtooth and square blend", mix({{0.6, sawtoothAt(1)}, {0.4, squareAt(1)}})),
        recipe("triangle with third harmonic",
            mix({{1.0, triangle()}, {0.25, partials({{3, 1.0}})}})),
        recipe("vs3: octave-heavy",
            partials({{1, 0.6}, {2, 1.0}, {3, 0.4}, {4, 0.7}, {6, 0.3}, {8, 0.2}})),
        recipe("junk1: random spectrum", randomSpectrum(1, 32, 0.5)),
        recipe("junk2: random spectrum", randomSpectrum(2, 48, 0.5)),
        recipe("banjo1: narrow bright pulse", pulse(1.0 / 7.0)),
        recipe("triplus9: triangle plus harmonic 9",
            mix({{1.0, triangle()}, {0.3, partials({{9, 1.0}})}})),
        recipe("rounded square: odd harmonics to 15",
            series(1, 2, [](int k) { return k <= 15 ? 1.0 / k : 0.0; })),
        exact("pulse2: narrow naive pulse", narrow),
        recipe("pulse3: 10 % pulse", pulse(0.1)),
        recipe("clarinet1: odd harmonics",
            partials({{1, 1.0}, {3, 0.75}, {5, 0.5}, {7, 0.14}, {9, 0.5}, {11, 0.12}, {13, 0.17}})),
        recipe("metalbas 6: sparse metallic",
            partials({{1, 1.0}, {2, 0.3}, {6, 0.6}, {11, 0.4}, {17, 0.25}, {23, 0.15}})),
        recipe("menu: octave stack",
            partials({{1, 1.0}, {2, 0.25}, {4, 0.5}, {8, 0.25}, {16, 0.12}})),
        recipe("feedbck1: self-modulated sine", feedback(0.9)),
        recipe("piano1",
            partials({{1, 1.0}, {2, 0.6}, {3, 0.35}, {4, 0.3}, {5, 0.15}, {6, 0.1}, {7, 0.05}, {8, 0.04}})),
        recipe("dw#4: square with strong harmonic 4",
            mix({{1.0, series(1, 2,
                   [](int k) { return k <= 7 ? 1.0 / k : 0.0; })}, {0.6, partials({{4, 1.0}})}})),
        recipe("dw#8: fundamental and harmonics 8..16",
            mix({{1.0, partials({{1, 1.0}})}, {0.8, series(1, 1,
                   [](int k) { return (k >= 8 && k <= 16) ? 8.0 / k : 0.0; })}})),
        recipe("fundamental with harmonics 4 and 5", partials({{1, 1.0}, {4, 0.4}, {5, 0.5}})),
        recipe("hitop1: high harmonics",
            partials({{1, 0.5}, {8, 1.0}, {9, 0.8}, {10, 0.6}, {12, 0.4}})),
        recipe("FM 1:2, index 3", fm(1, 2, 3.0)),
        recipe("FM 1:3, index 2", fm(1, 3, 2.0)),
        recipe("harmonics 2, 3, 5, 7", partials({{2, 1.0}, {3, 0.7}, {5, 0.5}, {7, 0.3}})),
        recipe("bellorga: organ and bell",
            partials({{1, 1.0}, {2, 0.8}, {3, 0.6}, {4, 0.5}, {5, 0.3}, {7, 0.3}, {8, 0.4}, {11, 0.2}})),
        recipe("Bassbell",
            partials({{1, 1.0}, {2, 0.1}, {3, 0.4}, {5, 0.25}, {7, 0.2}, {10, 0.15}})),
        recipe("tine1", partials({{1, 1.0}, {2, 0.2}, {7, 0.35}, {13, 0.1}})),
        recipe("synbell", partials({{1, 1.0}, {3, 0.5}, {5, 0.6}, {9, 0.4}, {11, 0.3}, {16, 0.2}})),
        recipe("triangle and sawtooth blend", mix({{1.0, triangle()}, {0.3, sawtoothAt(1)}})),
        recipe("orient1",
            partials({{1, 0.6}, {2, 0.3, 1.0}, {3, 1.0}, {4, 0.2, 2.0}, {5, 0.6}, {6, 0.1}, {7, 0.4, 0.5}})),
        recipe("highpipe", partials({{1, 0.5}, {2, 1.0}, {4, 0.5}, {6, 0.1}})),
        recipe("g1: guitar-like pulse", pulse(0.2)),
        recipe("v1: vowel",
            partials({{1, 0.6}, {2, 0.8}, {3, 0.5}, {6, 1.0}, {7, 0.9}, {8, 0.4}, {11, 0.3}, {12, 0.25}})),
        recipe("tp1: brass",
            series(1, 1,
                   [](int k)
                   { return k <= 20 ? std::pow(k, -0.7) * ((k >= 3 && k <= 6) ? 1.5 : 1.0) : 0.0; })),
        recipe("tp2: bright brass",
            series(1, 1, [](int k) { return k <= 30 ? std::pow(k, -0.5) : 0.0; })),
        recipe("clarinet2: odd harmonics, weak third",
            series(1, 2, [](int k) { return k <= 21 ? (k == 3 ? 0.1 : 1.0 / k) : 0.0; })),
        recipe("w2: sawtooth without every third harmonic",
            series(1, 1, [](int k) { return k % 3 == 0 ? 0.0 : 1.0 / k; })),
        recipe("st2: string", series(1, 1, [](int k) { return k <= 40 ? 1.0 / k : 0.0; })),
        recipe("p1: 25 % pulse", pulse(0.25)),
        recipe("sar: soft sawtooth",
            series(1, 1,
                   [](int k)
                   { return k <= 24 ? std::sin(kPi * k / 25.0) / (kPi * k / 25.0) / k : 0.0; })),
        recipe("vocal1: oo", partials({{1, 1.0}, {2, 0.7}, {3, 0.2}, {4, 0.1}, {8, 0.08}})),
        recipe("vocal2: ee",
            partials({{1, 1.0}, {2, 0.3}, {10, 0.4}, {11, 0.5}, {12, 0.3}, {15, 0.2}})),
        recipe("harm: eight equal harmonics",
            series(1, 1, [](int k) { return k <= 8 ? 1.0 : 0.0; })),
        recipe("bass", partials({{1, 1.0}, {2, 0.7}, {3, 0.4}, {4, 0.2}, {5, 0.1}})),
        recipe("guit: 30 % pulse", pulse(0.3)),
        recipe("les: organ drawbars",
            partials({{1, 1.0}, {2, 1.0}, {3, 0.6}, {4, 0.8}, {6, 0.5}, {8, 0.6}})),
        recipe("wwd: woodwind",
            partials({{1, 1.0}, {2, 0.15}, {3, 0.5}, {4, 0.1}, {5, 0.25}, {7, 0.1}})),
        recipe("obo: oboe",
            partials({{1, 0.4}, {2, 0.8}, {3, 1.0}, {4, 0.7}, {5, 0.5}, {6, 0.35}, {7, 0.2}, {8, 0.1}})),
        recipe("hrp: harp", partials({{1, 1.0}, {2, 0.35}, {3, 0.15}, {4, 0.08}})),
        recipe("add3: three harmonics", partials({{1, 1.0}, {2, 0.5}, {3, 1.0 / 3.0}})),
        recipe("hack1: random spectrum", randomSpectrum(11, 63, 0.0)),
        recipe("hack2: random spectrum", randomSpectrum(12, 63, 0.0)),
        recipe("hack3: random spectrum, falling", randomSpectrum(13, 63, 1.0)),
        recipe("spec1: band of harmonics 4..6", partials({{1, 0.3}, {4, 1.0}, {5, 1.0}, {6, 1.0}})),
        recipe("spec3: powers of three", partials({{1, 1.0}, {3, 1.0}, {9, 1.0}, {27, 1.0}})),
        recipe("spec4: powers of two",
            partials({{1, 1.0}, {2, 1.0}, {4, 1.0}, {8, 1.0}, {16, 1.0}, {32, 1.0}})),
        recipe("spec5: multiples of five",
            mix({{1.0, partials({{1, 1.0}})}, {1.0, series(5, 1, [](int k) { return 1.0 / k; })}})),
        recipe("spec6: multiples of six",
            mix({{1.0, partials({{1, 1.0}})}, {1.0, series(6, 1, [](int k) { return 1.0 / k; })}})),
        recipe("spec8: multiples of eight",
            mix({{1.0, partials({{1, 1.0}})}, {1.0, series(8, 1, [](int k) { return 1.0 / k; })}})),
        recipe("clarinet3: odd harmonics with a formant",
            partials({{1, 1.0}, {3, 0.4}, {5, 0.6}, {7, 0.3}, {9, 0.2}, {11, 0.1}})),
        recipe("corn1: cornet",
            series(1, 1,
                   [](int k)
                   { return k <= 16 ? std::pow(k, -0.8) * ((k == 2 || k == 3) ? 1.6 : 1.0) : 0.0; })),
        recipe("flut2: flute", partials({{1, 1.0}, {2, 0.25}, {3, 0.08}, {4, 0.03}})),
        recipe("oboe6",
            partials({{1, 0.3}, {2, 0.8}, {3, 1.0}, {4, 0.9}, {5, 0.6}, {6, 0.3}, {7, 0.15}})),
        recipe("tuba1", partials({{1, 1.0}, {2, 0.8}, {3, 0.5}, {4, 0.25}, {5, 0.12}})),
        recipe("new1: FM 1:1, index 2", fm(1, 1, 2.0)),
        recipe("new3: FM 1:2, index 4", fm(1, 2, 4.0)),
        recipe("fn1: formant at harmonic 1", formant(1.0, 1.5, 1.0)),
        recipe("fn2: formant at harmonic 2", formant(2.0, 1.5, 1.0)),
        recipe("fn5: formant at harmonic 5", formant(5.0, 1.5, 1.0)),
        recipe("fn6: formant at harmonic 6", formant(6.0, 1.5, 1.0)),
        recipe("fn7: formant at harmonic 7", formant(7.0, 1.5, 1.0)),
        recipe("fn8: formant at harmonic 8", formant(8.0, 1.5, 1.0)),
        recipe("fn9: formant at harmonic 9", formant(9.0, 1.5, 1.0)),
        recipe("fn10: formant at harmonic 10", formant(10.0, 1.5, 1.0)),
        recipe("fn14: formant at harmonic 14", formant(14.0, 2.0, 1.0)),
        recipe("fn15: formant at harmonic 15", formant(15.0, 2.0, 1.0)),
        recipe("fn16: formant at harmonic 16", formant(16.0, 2.0, 1.0)),
        recipe("fo1: odd harmonics, formant at 3", formant(3.0, 1.0, 1.0, 2)),
        recipe("bell partials 1",
            partials({{1, 0.5}, {2, 1.0}, {3, 0.6}, {4, 0.4}, {5, 0.45}, {8, 0.3}, {11, 0.25}})),
        recipe("FM 1:4, index 1", fm(1, 4, 1.0)),
        recipe("sawtooth triad: sawtooths on harmonics 4, 5, 6",
            mix({{1.0, sawtoothAt(4)}, {1.0, sawtoothAt(5)}, {1.0, sawtoothAt(6)}})),
        recipe("sine and fifth: harmonics 2 and 3", partials({{2, 1.0}, {3, 1.0}})),
        recipe("sine and two octaves up: harmonics 1 and 4", partials({{1, 1.0}, {4, 1.0}})),
        recipe("sine and four octaves up: harmonics 1 and 16", partials({{1, 1.0}, {16, 1.0}})),
        recipe("sawtooth and fifth: sawtooths on harmonics 2 and 3",
            mix({{1.0, sawtoothAt(2)}, {1.0, sawtoothAt(3)}})),
        recipe("sawtooth and two octaves up: sawtooths on harmonics 1 and 4",
            mix({{1.0, sawtoothAt(1)}, {1.0, sawtoothAt(4)}})),
        recipe("square and fifth: squares on harmonics 2 and 3",
            mix({{1.0, squareAt(2)}, {1.0, squareAt(3)}})),
        recipe("square and octave plus fifth: squares on harmonics 1 and 3",
            mix({{1.0, squareAt(1)}, {1.0, squareAt(3)}})),
        recipe("square and two octaves up: squares on harmonics 1 and 4",
            mix({{1.0, squareAt(1)}, {1.0, squareAt(4)}})),
        recipe("piano2",
            partials({{1, 1.0}, {2, 0.8}, {3, 0.25}, {4, 0.35}, {5, 0.1}, {6, 0.12}, {8, 0.05}})),
        recipe("bell partials 2",
            partials({{1, 0.3}, {2, 0.6}, {5, 1.0}, {7, 0.6}, {9, 0.5}, {12, 0.3}, {17, 0.2}})),
        exact("blank: silence", silence),
    };
    // The noise wave is played as noise; its row shows the random-spectrum wave 54.
    Row noise = table[54];
    noise.label = "noise: shown as a copy of wave 54";
    table.push_back(noise);
    return table;
}

bool writeSource(const std::string& folder, const std::vector<Row>& table)
{
    std::ofstream out(folder + "/WaveTable.cpp", std::ios::binary);
    out << "// Generated by tools/wavetable; do not edit.\n"
        << "// Regenerate: build the target wavetable, then run wavetable <repository>/engine\n\n"
        << "#include \"engine/WaveTable.h\"\n\n"
        << "// Values are n / 2048.\n"
        << "const float WaveTable[kWaveCount][kWaveLength] = {\n";
    constexpr int kPerLine = 6;
    for (std::size_t r = 0; r < table.size(); ++r)
    {
        out << "    // " << r << ": " << table[r].label << "\n    {\n";
        for (int n = 0; n < kLength; ++n)
        {
            out << ((n % kPerLine == 0) ? "        " : " ") << table[r].values[n] << " / 2048.0f,";
            if (n % kPerLine == kPerLine - 1 || n == kLength - 1)
            {
                out << "\n";
            }
        }
        out << "    },\n";
    }
    out << "};\n";
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: wavetable <output folder>\n";
        return 2;
    }
    const std::vector<Row> table = rows();
    if (table.size() != 96)
    {
        std::cerr << "the table needs 96 rows, the recipes give " << table.size() << "\n";
        return 1;
    }
    if (!writeSource(argv[1], table))
    {
        std::cerr << "cannot write WaveTable.cpp into " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
