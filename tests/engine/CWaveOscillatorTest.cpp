#include "engine/CWaveOscillator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/BandLimitedWaves.h"
#include "engine/PitchRatioTable.h"
#include "engine/WaveTable.h"
#include "tests/support/AudioAnalysis.h"

namespace
{

constexpr int kSineRow = 0;
constexpr int kSawRow = 1;
constexpr int kSquareRow = 2;
constexpr int kNarrowPulseRow = 13;
// A row of seeded random partials on every harmonic up to 63.
constexpr int kRichRow = 53;
constexpr float kTop = 2047.0f / 2048.0f;
// The voice's middle C and the pitch-input amount of its key-pitch connection.
constexpr float kMiddleC = 261.62f;
constexpr float kKeyPitchAmount = 48.0f;

constexpr int kSilentRow = 94;

float selectionOf(int row)
{
    return (static_cast<float>(row) + 0.5f) / 95.0f;
}

double decibels(double ratio)
{
    return 20.0 * std::log10(ratio);
}

// Amplitude of harmonic k of a row.
double rowHarmonic(int row, int k)
{
    double c = 0.0;
    double s = 0.0;
    for (int n = 0; n < kWaveLength; ++n)
    {
        const double angle = 2.0 * 3.14159265358979323846 * k * n / kWaveLength;
        c += WaveTable[row][n] * std::cos(angle);
        s += WaveTable[row][n] * std::sin(angle);
    }
    return std::hypot(c, s) * 2.0 / kWaveLength;
}

double strongestHarmonic(int row)
{
    double strongest = 0.0;
    for (int k = 1; k <= kWaveLength / 2; ++k)
    {
        strongest = std::max(strongest, rowHarmonic(row, k));
    }
    return strongest;
}

// One wave oscillator fed as the voice feeds it: a pool buffer for its output and a key-pitch
// source in block-value form (0.25 per octave from middle C).
class WaveOscillatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setEngineRate(kDefaultSampleRate);
        pool = std::make_unique<SignalBufferPool>();
        oscillator = CWaveOscillator {};
        keyPitch = OutputPort {};
        oscillator.init(1, pool.get());
        oscillator.acquireOutput();
        keyPitch.acquire(*pool);
        keyPitch.rateKind = OutputPort::kBlockValue;
    }

    void TearDown() override { setEngineRate(kDefaultSampleRate); }

    // A fresh oscillator at another engine rate.
    void restartAt(float rate)
    {
        SetUp();
        setEngineRate(rate);
        oscillator.setSampleRate();
    }

    void playNote(int note)
    {
        keyPitch.fill(static_cast<float>(note - 60) * 0.25f / 12.0f);
        oscillator.connectInput(&keyPitch, 100);
        oscillator.setInputAmount(100, kKeyPitchAmount);
        oscillator.setFrequency(kMiddleC);
        oscillator.handleEvent(CWaveOscillator::kRunning);
    }

    // Starts at a fixed frequency with the drift switched off, so every block plays it exactly.
    void playSteady(float frequency, int row)
    {
        oscillator.setDrift(0.0f, 0.0f);
        oscillator.setWave(selectionOf(row));
        oscillator.setFrequency(frequency);
        oscillator.handleEvent(CWaveOscillator::kRunning);
    }

    std::vector<float> render(int blocks)
    {
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            oscillator.process();
            const float* s = oscillator.output.samples();
            out.insert(out.end(), s, s + kBlockSize);
        }
        return out;
    }

    std::unique_ptr<SignalBufferPool> pool;
    CWaveOscillator oscillator;
    OutputPort keyPitch;
};

// A steady tone computed straight from the rules by which a row is read as it is: the phase runs
// down the row from 0; below 258 Hz two points are blended with cos^2/sin^2 weights (steep steps
// kept sharp below 128 Hz), above it a quadratic B-spline reads every first, second or fourth point.
std::vector<float> referenceRender(const float* row, float frequency, int samples = kBlockSize)
{
    std::vector<float> out;
    const float increment = gSamplePeriod * 128.0f * frequency;
    float phase = 0.0f;
    for (int n = 0; n < samples; ++n)
    {
        phase -= increment;
        if (phase < 0.0f)
        {
            phase += 128.0f * (1.0f + std::trunc(-phase / 128.0f));
        }
        if (frequency < 258.0f)
        {
            const int i = static_cast<int>(phase);
            const int j = (i + 1) % 128;
            float f = phase - static_cast<float>(i);
            if (frequency < 128.0f && std::fabs(row[i] - row[j]) > 0.8f && f > 0.1f && f < 0.9f)
            {
                f = f > 0.5f ? 0.9f : 0.1f;
            }
            const double a = f * 1.5707963;
            out.push_back(static_cast<float>(row[i] * std::cos(a) * std::cos(a) + row[j] * std::sin(a) * std::sin(a)));
        }
        else
        {
            const int t = frequency < 344.0f ? 1 : (frequency < 688.0f ? 2 : 4);
            const float x = phase / static_cast<float>(t);
            const int i = static_cast<int>(x);
            const double f = x - static_cast<float>(i);
            const int a = i * t;
            const int b = (a + t) % 128;
            const int c = (b + t) % 128;
            out.push_back(static_cast<float>(0.5 * (1 - f) * (1 - f) * row[a] + (0.5 + f - f * f) * row[b]
                                             + 0.5 * f * f * row[c]));
        }
    }
    return out;
}

TEST_F(WaveOscillatorTest, SineRowPlaysTheKeyPitchOnEveryReadingPath)
{
    struct Case
    {
        int note;
        double hz;
    };
    // 110 Hz sharpened cosine path, 220 Hz cosine, 293.7 Hz spline over every point; from 440 Hz
    // on the band-limited copies.
    const Case cases[] = { { 45, 110.0 }, { 57, 220.0 }, { 62, 293.665 }, { 69, 440.0 }, { 81, 880.0 }, { 100, 2637.02 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.note);
        SetUp();
        oscillator.setWave(selectionOf(kSineRow));
        playNote(c.note);
        const std::vector<float> out = render(1024);
        EXPECT_NEAR(audiotest::peakFrequency(out, kDefaultSampleRate), c.hz, c.hz * 0.001);
        EXPECT_NEAR(audiotest::peakAbs(out), kTop, 0.01);
        EXPECT_TRUE(audiotest::scanSamples(out).clean());
    }
}

TEST_F(WaveOscillatorTest, ReadingMethodSwitchesAtFixedPitches)
{
    struct Case
    {
        float rate;
        float hz;
        int row;
    };
    // Each switch point from both sides, the square's edges below and above the sharpening limit,
    // and a row with a rich shape. The switches to every second and fourth point are heard at
    // 96 kHz, where the row is still read as it is up to 750 Hz.
    const Case cases[] = {
        { 44100.0f, 100.0f, kSquareRow }, { 44100.0f, 200.0f, kSquareRow }, { 44100.0f, 257.9f, 40 },
        { 44100.0f, 258.0f, 40 },         { 44100.0f, 343.9f, 40 },         { 96000.0f, 344.0f, 40 },
        { 96000.0f, 687.9f, 40 },         { 96000.0f, 688.0f, 40 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.hz << " Hz at " << c.rate);
        restartAt(c.rate);
        playSteady(c.hz, c.row);
        const std::vector<float> expected = referenceRender(WaveTable[c.row], c.hz);
        const std::vector<float> out = render(1);
        for (int n = 0; n < kBlockSize; ++n)
        {
            ASSERT_NEAR(out[n], expected[n], 2.5e-7f) << "sample " << n;
        }
    }
}

// Up to the pitch at which a row's highest partial (half its length) reaches Nyquist, the row is
// read as it always was: long renders up to just below that pitch null against the reading rules.
TEST_F(WaveOscillatorTest, NotesWhosePartialsStayBelowNyquistKeepTheirSound)
{
    constexpr double kNullLimitDb = -90.0;
    struct Case
    {
        float rate;
        float hz;
        int row;
    };
    const Case cases[] = {
        { 44100.0f, 110.0f, kSawRow },         { 44100.0f, 344.5f, kSawRow },    { 44100.0f, 344.5f, kNarrowPulseRow },
        { 44100.0f, 344.5f, kRichRow },        { 48000.0f, 374.9f, kSquareRow }, { 48000.0f, 374.9f, kNarrowPulseRow },
        { 96000.0f, 500.0f, kRichRow },        { 96000.0f, 749.9f, kSawRow },    { 96000.0f, 749.9f, kNarrowPulseRow },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << " at " << c.hz << " Hz, rate " << c.rate);
        restartAt(c.rate);
        playSteady(c.hz, c.row);
        const std::vector<float> out = render(512);
        const std::vector<float> expected = referenceRender(WaveTable[c.row], c.hz, static_cast<int>(out.size()));
        std::vector<float> difference(out.size());
        std::transform(out.begin(), out.end(), expected.begin(), difference.begin(), std::minus<float>());
        EXPECT_LT(20.0 * std::log10(audiotest::rms(difference) / audiotest::rms(expected)), kNullLimitDb);
    }
}

TEST_F(WaveOscillatorTest, SquareEdgeStaysSharpOnlyAtLowPitch)
{
    // The first sample lies between the square's last low point (127) and its first high point (0).
    struct Case
    {
        float hz;
        float fraction;
    };
    const Case cases[] = { { 100.0f, 0.9f }, { 200.0f, 1.0f - 200.0f * 128.0f / 44100.0f } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hz);
        SetUp();
        playSteady(c.hz, kSquareRow);
        const double a = c.fraction * 1.5707963;
        const double expected = -kTop * std::cos(a) * std::cos(a) + kTop * std::sin(a) * std::sin(a);
        EXPECT_NEAR(render(1)[0], expected, 1e-5);
    }
}

TEST_F(WaveOscillatorTest, WaveSelectionIsKeptWithinTheTable)
{
    struct Case
    {
        float selection;
        int row;
    };
    const Case cases[] = {
        { -0.5f, 0 },         { 0.0f, 0 },      { 0.1f, 9 },  { 94.0f / 95.0f, 94 },
        { 0.99999f, 94 },     { 1.0f, 95 },     { 1.5f, 95 }, { 1e30f, 95 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.selection);
        EXPECT_EQ(CWaveOscillator::waveRow(c.selection), c.row);
    }

    // Beyond the top the oscillator plays noise; below the bottom it plays the first row.
    playSteady(440.0f, kSineRow);
    oscillator.setWave(3.0f);
    const std::vector<float> noise = render(64);
    EXPECT_LE(audiotest::peakAbs(noise), 0.6);
    EXPECT_GT(audiotest::rms(noise), 0.2);

    SetUp();
    playSteady(220.0f, kSineRow);
    oscillator.setWave(-2.0f);
    const std::vector<float> low = render(1);
    const std::vector<float> expected = referenceRender(WaveTable[kSineRow], 220.0f);
    EXPECT_NEAR(low[5], expected[5], 1e-6);
}

TEST_F(WaveOscillatorTest, PhaseStaysInsideTheRowWhenItWrapsFromJustBelowZero)
{
    // A step of 1e-6 below 0 rounds to exactly 128 when wrapped; reading there would take the
    // next row's first point (the square's top) instead of the sawtooth's 0.
    playSteady(1e-6f * 44100.0f / 128.0f, kSawRow);
    const std::vector<float> out = render(1);
    for (int n = 0; n < kBlockSize; ++n)
    {
        ASSERT_NEAR(out[n], WaveTable[kSawRow][0], 1e-4) << "sample " << n;
    }
    EXPECT_GE(oscillator.phase, 0.0f);
    EXPECT_LT(oscillator.phase, 128.0f);
}

TEST_F(WaveOscillatorTest, PitchInputsSetTheTargetAndTheFrequencyGlides)
{
    struct Case
    {
        float semitones;
        float ratio;
    };
    const Case cases[] = {
        { 0.0f, 1.0f }, { 12.0f, 2.0f }, { -12.0f, 0.5f }, { 7.0f, PitchRatioTable[127] },
        { 120.0f, PitchRatioTable[240] }, { 200.0f, PitchRatioTable[240] }, { -200.0f, PitchRatioTable[0] },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.semitones);
        EXPECT_FLOAT_EQ(CWaveOscillator::semitoneRatio(c.semitones), c.ratio);
    }
    EXPECT_NEAR(CWaveOscillator::semitoneRatio(6.5f), std::pow(2.0, 6.5 / 12.0), 2e-3);

    // A pitch change glides with a 1 ms time constant.
    playNote(69);
    render(20);
    const float start = oscillator.currentFrequency;
    EXPECT_NEAR(start, kMiddleC * std::pow(2.0f, 9.0f / 12.0f), 0.01);
    keyPitch.fill(static_cast<float>(81 - 60) * 0.25f / 12.0f);
    render(1);
    const double coef = 1.0 - std::exp(-32.0 / 44.1);
    EXPECT_NEAR(oscillator.currentFrequency, start + (2.0f * start - start) * coef, 0.01);
    render(20);
    EXPECT_NEAR(oscillator.currentFrequency, 2.0f * start, 0.01);

    // Stopping and starting again jumps to the pitch instead of gliding.
    oscillator.handleEvent(CWaveOscillator::kStopped);
    oscillator.setFrequency(100.0f);
    keyPitch.fill(0.0f);
    oscillator.handleEvent(CWaveOscillator::kRunning);
    EXPECT_EQ(oscillator.currentFrequency, 100.0f);
}

TEST_F(WaveOscillatorTest, GlideCoefficientFollowsTheRateUpdate)
{
    EXPECT_FLOAT_EQ(oscillator.frequencyCoef, static_cast<float>(1.0 - std::exp(-32.0 / 44.1)));
    setEngineRate(96000.0f);
    oscillator.setSampleRate();
    EXPECT_FLOAT_EQ(oscillator.frequencyCoef, static_cast<float>(1.0 - std::exp(-32.0 / 96.0)));
}

TEST_F(WaveOscillatorTest, StoppedOscillatorWritesNothing)
{
    playSteady(440.0f, kSineRow);
    const std::vector<float> first = render(1);
    oscillator.handleEvent(CWaveOscillator::kStopped);
    EXPECT_EQ(render(1), first);
}

// The copies keep every partial up to four fifths of Nyquist at the level it has in the row (the
// spline's own loss is made up in the copies): band-limiting takes away only what would fold.
TEST_F(WaveOscillatorTest, BandLimitedCopiesKeepThePartialsBelowNyquist)
{
    struct Case
    {
        float rate;
        float hz;
    };
    const Case cases[] = { { 44100.0f, 353.0f },  { 44100.0f, 1031.0f }, { 44100.0f, 2957.0f },
                           { 48000.0f, 1777.0f }, { 96000.0f, 887.0f },  { 96000.0f, 2957.0f } };
    for (const Case& c : cases)
        for (int row : { kSawRow, kSquareRow, kNarrowPulseRow, kRichRow })
        {
            SCOPED_TRACE(::testing::Message() << "row " << row << " at " << c.hz << " Hz, rate " << c.rate);
            restartAt(c.rate);
            playSteady(c.hz, row);
            const std::vector<double> spectrum = audiotest::magnitudeSpectrum(render(4096));
            const double binHz = c.rate / (2.0 * static_cast<double>(spectrum.size() - 1));
            const double fundamental = audiotest::lineAmplitude(spectrum, binHz, c.hz) / rowHarmonic(row, 1);
            const double strongest = strongestHarmonic(row);
            for (int k = 2; k * c.hz <= 0.4f * c.rate; ++k)
            {
                const double expected = rowHarmonic(row, k);
                if (expected >= 0.01 * strongest)
                {
                    const double measured = audiotest::lineAmplitude(spectrum, binHz, k * c.hz) / fundamental;
                    EXPECT_NEAR(decibels(measured / expected), 0.0, 0.1) << "harmonic " << k;
                }
            }
        }
}

// A pitch sweep from just below the first band-limited copy up to 3 kHz and back changes band
// block by block. Each change fades from the last block's reading to the new one across its
// block: the second-difference click detector finds no corner at a change that the stretches
// around it do not have. (Without the fade, the sine jumps where the row read as it is hands
// over to its copy, which lies a fraction of a row point apart.)
TEST_F(WaveOscillatorTest, PitchSweepAcrossTheBandsIsFreeOfClicks)
{
    constexpr float kTopHz = 3000.0f;
    constexpr int kSweepBlocks = 1500;
    constexpr int kHoldBlocks = 16;
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
        for (int row : { kSineRow, kSawRow })
        {
            SCOPED_TRACE(::testing::Message() << "row " << row << ", rate " << rate);
            restartAt(rate);
            oscillator.setDrift(0.0f, 0.0f);
            oscillator.setWave(selectionOf(row));
            // The sweep starts just below the first copy, above the last switch of the row's own
            // reading, and holds there for a few blocks at either end.
            const float lowHz = 0.999f * rate / static_cast<float>(kWaveLength);
            const float span = 12.0f * std::log2(kTopHz / lowHz);
            oscillator.connectInput(&keyPitch, 100);
            oscillator.setInputAmount(100, kKeyPitchAmount);
            oscillator.setFrequency(lowHz);
            oscillator.handleEvent(CWaveOscillator::kRunning);

            std::vector<float> out;
            std::vector<int> changes;
            int lastBand = -1;
            for (int b = -kHoldBlocks; b < 2 * kSweepBlocks + kHoldBlocks; ++b)
            {
                const int up = std::clamp(b < kSweepBlocks ? b : 2 * kSweepBlocks - b, 0, kSweepBlocks);
                keyPitch.fill(static_cast<float>(up) / kSweepBlocks * span / kKeyPitchAmount);
                oscillator.process();
                const float* s = oscillator.output.samples();
                out.insert(out.end(), s, s + kBlockSize);
                if (lastBand >= 0 && oscillator.band != lastBand)
                {
                    changes.push_back(static_cast<int>(out.size()) / kBlockSize - 1);
                }
                lastBand = oscillator.band;
            }
            // Up and down, every copy used on the way to 3 kHz and the row itself.
            EXPECT_GE(changes.size(), 8u);
            for (int b : changes)
            {
                SCOPED_TRACE(::testing::Message() << "block " << b);
                const size_t at = static_cast<size_t>(b) * kBlockSize;
                const audiotest::Stretch watched { at - 2, at + kBlockSize + 2 };
                const audiotest::Stretch before { at - 9 * kBlockSize, at - kBlockSize };
                const audiotest::Stretch after { at + 2 * kBlockSize, at + 10 * kBlockSize };
                EXPECT_LT(audiotest::clickRatio(out, watched, { before, after }), 1.5);
            }
        }
}

// Above Nyquist even a row's fundamental would fold back: the oscillator plays nothing there,
// and the same pitch at a rate that holds it plays the row's fundamental.
TEST_F(WaveOscillatorTest, PitchAboveNyquistPlaysNothing)
{
    constexpr float kHz = 25000.0f;
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        SCOPED_TRACE(rate);
        restartAt(rate);
        playSteady(kHz, kSineRow);
        const std::vector<float> out = render(256);
        if (kHz < 0.5f * rate)
        {
            EXPECT_NEAR(audiotest::peakFrequency(out, rate, 20.0, 0.5 * rate), kHz, kHz * 0.001);
            EXPECT_NEAR(audiotest::peakAbs(out), kTop, 0.01);
        }
        else
        {
            EXPECT_EQ(audiotest::peakAbs(out), 0.0);
        }
    }
}

// Every wave of the table, bar silence and noise, at 44.1, 48 and 96 kHz, from where its row's
// partials would begin to pass Nyquist up to 3 kHz: what folds back into the audible band stays
// at least 60 dB below the fundamental (below the lowest partial for the rows that have none).
// The pitches lie just below those at which a band-limited copy's highest partial reaches
// Nyquist, where what a copy keeps comes closest to folding, and at 2957 Hz.
class WaveOscillatorAliasTest : public WaveOscillatorTest, public ::testing::WithParamInterface<float>
{
};

TEST_P(WaveOscillatorAliasTest, EveryWaveAliasesAtLeast60dBBelowItsFundamental)
{
    constexpr double kFloorDb = -60.0;
    const float rate = GetParam();
    std::vector<float> pitches = { 2957.0f };
    for (int band : { 1, 4, 7, 11 })
    {
        const float top = 0.99f * rate / (2.0f * static_cast<float>(BandLimitedWaves::kHarmonics[band - 1]));
        if (top > rate / static_cast<float>(kWaveLength) && top <= 3000.0f)
        {
            pitches.push_back(top);
        }
    }
    struct Worst
    {
        double db = -400.0;
        int row = 0;
        float hz = 0.0f;
    } worst;
    for (int row = 0; row < kSilentRow; ++row)
    {
        // The lowest partial of at least a hundredth of the strongest: the fundamental but for a few rows.
        const double strongest = strongestHarmonic(row);
        int lowest = 1;
        while (rowHarmonic(row, lowest) < 0.01 * strongest)
        {
            ++lowest;
        }
        for (float hz : pitches)
        {
            SCOPED_TRACE(::testing::Message() << "row " << row << " at " << hz << " Hz");
            restartAt(rate);
            playSteady(hz, row);
            const std::vector<double> spectrum = audiotest::magnitudeSpectrum(render(4096));
            const double binHz = rate / (2.0 * static_cast<double>(spectrum.size() - 1));
            const double reference = audiotest::lineAmplitude(spectrum, binHz, lowest * hz);
            const double alias = decibels(audiotest::strongestAudibleAlias(spectrum, binHz, hz, rate) / reference);
            EXPECT_LT(alias, kFloorDb);
            if (alias > worst.db)
            {
                worst = { alias, row, hz };
            }
        }
    }
    std::printf("%.0f Hz: strongest alias %.1f dB (row %d at %.1f Hz)\n", rate, worst.db, worst.row, worst.hz);
}

INSTANTIATE_TEST_SUITE_P(Rates, WaveOscillatorAliasTest, ::testing::Values(44100.0f, 48000.0f, 96000.0f));

} // namespace

// A voice's oscillators rendered as a group, each on another reading path (sharpened cosine,
// cosine, each spline step, noise, one left idle, one fed a non-finite pitch), give bit for bit
// what each renders alone, wraps of every lane included.
TEST(WaveOscillatorGroup, GroupRendersExactlyAsEachAlone)
{
    struct Case
    {
        const char* name;
        float frequencies[CWaveOscillator::kGroupSize];
        int rows[CWaveOscillator::kGroupSize];
        bool inUse[CWaveOscillator::kGroupSize];
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        { "low paths", { 55.0f, 200.0f, 300.0f, 500.0f }, { kSquareRow, kSineRow, 7, 40 }, { true, true, true, true } },
        { "high, noise, idle", { 2000.0f, 21000.0f, 440.0f, 90.0f }, { 12, kSquareRow, kNoiseWave, 3 }, { true, true, true, false } },
        { "non-finite", { inf, 700.0f, 30.0f, 19000.0f }, { kSineRow, 20, kSquareRow, 60 }, { true, false, true, true } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto pool = std::make_unique<SignalBufferPool>();
        CWaveOscillator alone[CWaveOscillator::kGroupSize];
        CWaveOscillator group[CWaveOscillator::kGroupSize];
        for (int k = 0; k < CWaveOscillator::kGroupSize; ++k)
        {
            for (CWaveOscillator* o : { &alone[k], &group[k] })
            {
                o->init(k, pool.get());
                if (c.inUse[k])
                {
                    o->acquireOutput();
                }
                o->setWave(selectionOf(c.rows[k]));
                o->setFrequency(c.frequencies[k]);
                o->handleEvent(CWaveOscillator::kRunning);
            }
        }
        for (int b = 0; b < 60; ++b)
        {
            for (CWaveOscillator& o : alone)
            {
                if (o.isOutputInUse() != 0)
                {
                    o.process();
                }
            }
            CWaveOscillator::processGroup(group, CWaveOscillator::kGroupSize);
            for (int k = 0; k < CWaveOscillator::kGroupSize; ++k)
            {
                ASSERT_EQ(std::memcmp(alone[k].output.samples(), group[k].output.samples(), sizeof(float) * kBlockSize), 0)
                    << "oscillator " << k << " block " << b;
                ASSERT_EQ(std::memcmp(&alone[k].phase, &group[k].phase, sizeof(float)), 0);
            }
        }
    }
}
