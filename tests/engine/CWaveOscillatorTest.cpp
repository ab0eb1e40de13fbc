#include "engine/CWaveOscillator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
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

// The value the rules of reading a row give at row position x for a note at `frequency`: below
// 258 Hz two points blended with cos^2 / sin^2 weights (steep steps kept sharp below 128 Hz),
// above it a quadratic B-spline over every first, second or fourth point.
double readingAt(const float* row, float frequency, double x)
{
    if (frequency < 258.0f)
    {
        const int i = static_cast<int>(x);
        const int j = (i + 1) % 128;
        double f = x - i;
        if (frequency < 128.0f && std::fabs(row[i] - row[j]) > 0.8f && f > 0.1 && f < 0.9)
        {
            f = f > 0.5 ? 0.9 : 0.1;
        }
        const double a = f * 1.5707963;
        return row[i] * std::cos(a) * std::cos(a) + row[j] * std::sin(a) * std::sin(a);
    }
    const int t = frequency < 344.0f ? 1 : (frequency < 688.0f ? 2 : 4);
    const double x2 = x / t;
    const int i = static_cast<int>(x2);
    const double f = x2 - i;
    const int a = i * t;
    const int b = (a + t) % 128;
    const int c = (b + t) % 128;
    return 0.5 * (1 - f) * (1 - f) * row[a] + (0.5 + f - f * f) * row[b] + 0.5 * f * f * row[c];
}

// Amplitudes of partials 1..count of what the reading draws from a row over one period, by a
// dense sum over the period.
std::vector<double> readingPartials(const float* row, float frequency, int count)
{
    constexpr int kPoints = 128 * 2048;
    std::vector<std::complex<double>> sums(static_cast<size_t>(count) + 1);
    for (int m = 0; m < kPoints; ++m)
    {
        const double value = readingAt(row, frequency, (m + 0.5) * 128.0 / kPoints);
        const std::complex<double> step = std::polar(1.0, -2.0 * 3.14159265358979323846 * (m + 0.5) / kPoints);
        std::complex<double> turn = step;
        for (int k = 1; k <= count; ++k)
        {
            sums[static_cast<size_t>(k)] += value * turn;
            turn *= step;
        }
    }
    std::vector<double> amplitudes(static_cast<size_t>(count) + 1);
    for (int k = 1; k <= count; ++k)
    {
        amplitudes[static_cast<size_t>(k)] = 2.0 * std::abs(sums[static_cast<size_t>(k)]) / kPoints;
    }
    return amplitudes;
}

// Enough samples for a tone to lie at least 24 analysis bins apart from partial to partial.
int blocksFor(float frequency, float rate)
{
    int samples = 8192;
    while (samples < 24.0f * rate / frequency)
    {
        samples *= 2;
    }
    return samples / kBlockSize;
}

TEST_F(WaveOscillatorTest, SineRowPlaysTheKeyPitchOnEveryReadingPath)
{
    struct Case
    {
        int note;
        double hz;
    };
    // 110 Hz sharpened cosine, 220 Hz cosine, 293.7 Hz spline over every point, 440 Hz over every
    // second, 880 and 2637 Hz over every fourth.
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

// A note plays the partials that the reading rules give the row at its pitch: the way of reading
// changes at 128, 258, 344 and 688 Hz whatever the rate, with its roll-off and the images above
// the row's own partials, and every partial up to three quarters of Nyquist or of the highest
// partial played (17 kHz), whichever is lower, is there at the reading's level. Each switch point
// is heard from both sides, the square's sharpened edges against the
// plain blend, and rows with every kind of spectrum. The lowest keys play hundreds of partials
// with the smallest step of the phase against the row: a phase that rounded at each step would
// warp every period alike and move the high partials by tenths of a decibel to decibels.
TEST_F(WaveOscillatorTest, PartialsAreThoseOfTheReadingAtThePitch)
{
    struct Case
    {
        float rate;
        float hz;
        int row;
    };
    const Case cases[] = {
        { 44100.0f, 41.0f, kSquareRow },        { 44100.0f, 100.0f, kSquareRow },  { 44100.0f, 200.0f, kSquareRow },
        { 44100.0f, 127.9f, kNarrowPulseRow },  { 44100.0f, 128.0f, kNarrowPulseRow },
        { 44100.0f, 257.9f, kRichRow },         { 44100.0f, 258.0f, kRichRow },    { 44100.0f, 343.9f, kRichRow },
        { 48000.0f, 344.0f, kRichRow },         { 48000.0f, 1031.0f, kSawRow },    { 48000.0f, 687.9f, 40 },
        { 96000.0f, 688.0f, 40 },               { 96000.0f, 100.0f, kNarrowPulseRow }, { 96000.0f, 2957.0f, kSquareRow },
        { 96000.0f, 500.0f, kSawRow },          { 96000.0f, 16.35f, kRichRow },    { 96000.0f, 17.32f, 54 },
        { 44100.0f, 16.35f, 54 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << " at " << c.hz << " Hz, rate " << c.rate);
        restartAt(c.rate);
        playSteady(c.hz, c.row);
        const audiotest::HarmonicAnalysis tone = audiotest::analyseHarmonics(render(blocksFor(c.hz, c.rate)), c.rate, c.hz);
        const int count = static_cast<int>(0.74f * std::min(0.5f * c.rate, BandLimitedWaves::kHighestPartial) / c.hz);
        const std::vector<double> expected = readingPartials(WaveTable[c.row], c.hz, count);
        const double strongest = *std::max_element(expected.begin(), expected.end());
        for (int k = 1; k <= count; ++k)
        {
            if (expected[static_cast<size_t>(k)] > 1e-3 * strongest)
            {
                EXPECT_NEAR(audiotest::decibels(tone.partials[static_cast<size_t>(k)] / expected[static_cast<size_t>(k)]), 0.0, 0.1)
                    << "partial " << k;
            }
        }
    }
}

// A pitch plays the same partials at 44.1, 48 and 96 kHz: below 17 kHz nothing depends on the
// rate. (The partials compared lie within 40 dB of the strongest, where the spline's images, 70 dB
// down and folding elsewhere at each rate, move them by less than 0.3 dB.)
TEST_F(WaveOscillatorTest, SamePitchSamePartialsAtEveryRate)
{
    struct Case
    {
        float hz;
        int row;
    };
    const Case cases[] = { { 16.35f, kSquareRow }, { 100.0f, kRichRow }, { 200.0f, kNarrowPulseRow },
                           { 300.0f, kSawRow },    { 500.0f, 40 },       { 740.0f, kRichRow },
                           { 2000.0f, kSquareRow } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << " at " << c.hz << " Hz");
        std::vector<std::vector<double>> partials;
        for (float rate : { 44100.0f, 48000.0f, 96000.0f })
        {
            restartAt(rate);
            playSteady(c.hz, c.row);
            partials.push_back(audiotest::analyseHarmonics(render(blocksFor(c.hz, rate)), rate, c.hz).partials);
        }
        const double strongest = *std::max_element(partials[0].begin(), partials[0].end());
        for (size_t k = 1; k * c.hz < 17000.0f; ++k)
        {
            if (partials[0][k] > 1e-2 * strongest)
            {
                EXPECT_NEAR(audiotest::decibels(partials[1][k] / partials[0][k]), 0.0, 0.3) << "partial " << k << " at 48 kHz";
                EXPECT_NEAR(audiotest::decibels(partials[2][k] / partials[0][k]), 0.0, 0.3) << "partial " << k << " at 96 kHz";
            }
        }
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
    const std::vector<float> first = render(4);
    SetUp();
    playSteady(220.0f, kSineRow);
    oscillator.setWave(-2.0f);
    EXPECT_EQ(render(4), first);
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

// A pitch sweep from 60 Hz to 3 kHz and back changes table block by block: from level to level
// and from one way of reading to the next at its fixed pitches. Each change fades from the last
// block's reading to the new one across its block: the second-difference click detector finds no
// corner at a change that the stretches around it do not have.
TEST_F(WaveOscillatorTest, PitchSweepAcrossTheTablesIsFreeOfClicks)
{
    constexpr float kLowHz = 60.0f;
    constexpr float kTopHz = 3000.0f;
    constexpr int kSweepBlocks = 3000;
    constexpr int kHoldBlocks = 16;
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
        for (int row : { kSineRow, kSawRow })
        {
            SCOPED_TRACE(::testing::Message() << "row " << row << ", rate " << rate);
            restartAt(rate);
            oscillator.setDrift(0.0f, 0.0f);
            oscillator.setWave(selectionOf(row));
            const float span = 12.0f * std::log2(kTopHz / kLowHz);
            oscillator.connectInput(&keyPitch, 100);
            oscillator.setInputAmount(100, kKeyPitchAmount);
            oscillator.setFrequency(kLowHz);
            oscillator.handleEvent(CWaveOscillator::kRunning);

            std::vector<float> out;
            struct Change
            {
                int block;
                float frequency;
            };
            std::vector<Change> changes;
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
                    changes.push_back({ static_cast<int>(out.size()) / kBlockSize - 1, oscillator.currentFrequency });
                }
                lastBand = oscillator.band;
            }
            // Up and down, through every way of reading and many levels.
            EXPECT_GE(changes.size(), 20u);
            for (const Change& change : changes)
            {
                SCOPED_TRACE(::testing::Message() << "block " << change.block << " at " << change.frequency << " Hz");
                // The stretches around a change hold at least two periods, so the sawtooth's
                // edge is in each of them.
                const size_t at = static_cast<size_t>(change.block) * kBlockSize;
                const size_t span = std::max<size_t>(8 * kBlockSize, static_cast<size_t>(2.0f * rate / change.frequency));
                const audiotest::Stretch watched { at - 2, at + kBlockSize + 2 };
                const audiotest::Stretch before { at - kBlockSize - span, at - kBlockSize };
                const audiotest::Stretch after { at + 2 * kBlockSize, at + 2 * kBlockSize + span };
                EXPECT_LT(audiotest::clickRatio(out, watched, { before, after }), 1.5);
            }
        }
}

// Above the highest partial played the oscillator plays nothing at any rate (above 22.05 or
// 24 kHz even the fundamental would fold back), nor at a pitch that is not finite. Just below it
// plays the row's fundamental at every rate.
TEST_F(WaveOscillatorTest, PitchAboveTheHighestPartialPlaysNothing)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
        for (float hz : { 16900.0f, 17100.0f, 25000.0f, std::numeric_limits<float>::infinity() })
        {
            SCOPED_TRACE(::testing::Message() << hz << " Hz at " << rate);
            restartAt(rate);
            playSteady(hz, kSineRow);
            const std::vector<float> out = render(256);
            if (hz < BandLimitedWaves::kHighestPartial)
            {
                EXPECT_NEAR(audiotest::peakFrequency(out, rate, 20.0, 0.5 * rate), hz, hz * 0.001);
                EXPECT_NEAR(audiotest::peakAbs(out), kTop, 0.01);
            }
            else
            {
                EXPECT_EQ(audiotest::peakAbs(out), 0.0);
            }
        }
}

// Every wave of the table, bar silence and noise, at 44.1, 48 and 96 kHz, from the lowest key up
// to 9.4 kHz: nothing but partials up to 20 kHz, every other line at least 66 dB below the
// strongest partial. The pitches include each switch of the way of reading and pitches just
// below those at which a level's highest partial reaches Nyquist or the highest partial played,
// where what it keeps comes closest to its limit.
class WaveOscillatorAliasTest : public WaveOscillatorTest, public ::testing::WithParamInterface<float>
{
};

TEST_P(WaveOscillatorAliasTest, NoLineButThePartials)
{
    constexpr double kFloorDb = -66.0;
    const float rate = GetParam();
    std::vector<float> pitches = { 16.35f, 127.9f, 128.0f, 257.9f, 258.0f, 343.9f, 344.0f, 687.9f, 688.0f, 9397.0f };
    for (int harmonics : { 2, 4, 8, 16, 32, 64, 128, 256, 724 })
    {
        pitches.push_back(0.999f * std::min(0.5f * rate, BandLimitedWaves::kHighestPartial) / static_cast<float>(harmonics));
    }
    struct Worst
    {
        double db = -400.0;
        int row = 0;
        float hz = 0.0f;
    } worst;
    for (int row = 0; row < kSilentRow; ++row)
    {
        for (float hz : pitches)
        {
            SCOPED_TRACE(::testing::Message() << "row " << row << " at " << hz << " Hz");
            restartAt(rate);
            playSteady(hz, row);
            const audiotest::HarmonicAnalysis tone = audiotest::analyseHarmonics(render(blocksFor(hz, rate)), rate, hz);
            const double line = audiotest::decibels(tone.strongestLine / tone.strongestPartial);
            EXPECT_LT(line, kFloorDb) << "at " << tone.strongestLineHz << " Hz";
            if (line > worst.db)
            {
                worst = { line, row, hz };
            }
        }
    }
    std::printf("%.0f Hz: strongest line %.1f dB (row %d at %.1f Hz)\n", rate, worst.db, worst.row, worst.hz);
}

INSTANTIATE_TEST_SUITE_P(Rates, WaveOscillatorAliasTest, ::testing::Values(44100.0f, 48000.0f, 96000.0f));

} // namespace
