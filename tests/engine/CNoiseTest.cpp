/*
 * Checks the noise module through its output ports: spectral slope and level, the exact number
 * sequence, gain inputs and the handling of pooled buffers. A test first acquires an output, which
 * takes a buffer from the shared pool, then each process call renders one block into the outputs
 * held. The argument of process picks the voice whose gain list joins the shared one, with -1 for
 * the shared list alone.
 */
#include "engine/CNoise.h"

#include "tests/engine/ModuleTestPool.h"
#include "tests/support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
class NoiseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tests with several cases call SetUp again to get a fresh module, while the pool and its
        // sources carry on from the case before.
        noise = std::make_unique<CNoise>();
        noise->init(&pool.get());
    }

    // Renders blocks and collects one output.
    std::vector<float> render(int blocks, const OutputPort& port, int voice = -1)
    {
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            noise->process(voice);
            // Copied after every block, because the next process call renders into the same port.
            out.insert(out.end(), port.samples(), port.samples() + kBlockSize);
        }
        return out;
    }

    // Declared before the module, so it is destroyed after it and the pool outlives its user.
    ModuleTestPool pool;
    std::unique_ptr<CNoise> noise;
};

// Least-squares slope, in dB per octave, of the mean power density in the octaves from 100 Hz
// up to 12.8 kHz; the spectrum is averaged over segments of 4096 samples.
double octaveSlopeDb(const std::vector<float>& signal, double sampleRate)
{
    constexpr size_t kSegment = 4096;
    std::vector<double> power;
    size_t segments = 0;
    // Only whole segments count and a shorter tail is dropped; the signal must hold at least one.
    for (size_t start = 0; start + kSegment <= signal.size(); start += kSegment, ++segments)
    {
        const std::vector<float> segment(signal.begin() + start, signal.begin() + start + kSegment);
        const std::vector<double> magnitude = audiotest::magnitudeSpectrum(segment);
        power.resize(magnitude.size(), 0.0);
        for (size_t k = 0; k < magnitude.size(); ++k)
        {
            power[k] += magnitude[k] * magnitude[k];
        }
    }
    const double binHz = sampleRate / kSegment;
    std::vector<double> octave;
    std::vector<double> levelDb;
    for (int i = 0; i < 7; ++i)
    {
        const double low = 100.0 * std::pow(2.0, i);
        double sum = 0.0;
        int bins = 0;
        // The range is half open, so neighbouring octaves share no bin. At 44.1 kHz a bin is about
        // 10.77 Hz wide, so the first octave takes bins 10 to 18.
        for (size_t k = static_cast<size_t>(std::ceil(low / binHz)); k * binHz < 2.0 * low; ++k)
        {
            sum += power[k];
            ++bins;
        }
        octave.push_back(i);
        // Dividing by the bin count gives a density; a plain sum would rise 3 dB per octave for
        // white noise, as each octave holds twice the bins. The segment count only shifts all
        // levels equally and leaves the slope alone.
        levelDb.push_back(10.0 * std::log10(sum / bins / segments));
    }
    double meanX = 0.0;
    double meanY = 0.0;
    for (size_t i = 0; i < octave.size(); ++i)
    {
        meanX += octave[i] / octave.size();
        meanY += levelDb[i] / octave.size();
    }
    double covariance = 0.0;
    double variance = 0.0;
    for (size_t i = 0; i < octave.size(); ++i)
    {
        covariance += (octave[i] - meanX) * (levelDb[i] - meanY);
        variance += (octave[i] - meanX) * (octave[i] - meanX);
    }
    // With octaves 0 to 6 the mean is 3 and the variance sum 28; a constant level offset cancels
    // out.
    return covariance / variance;
}

TEST_F(NoiseTest, WhiteIsFlatAndPinkFallsThreeDecibelsPerOctave)
{
    struct Case
    {
        const char* name;
        int output;
        double slopeDb;
        double peakLimit;
    };
    // Pink power density halves with each octave, and 10 log10(0.5) is -3.01 dB.
    const Case cases[] = {
        {"white", CNoise::kWhite, 0.0, 1.0},
        {"pink", CNoise::kPink, -3.01, 2.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        const OutputPort& port = *noise->acquireOutput(c.output);
        const std::vector<float> out = render(8192, port); // about 6 s
        EXPECT_TRUE(audiotest::scanSamples(out).clean());
        EXPECT_LE(audiotest::peakAbs(out), c.peakLimit);
        // A lower bound is needed because silence would meet the peak limit.
        EXPECT_GT(audiotest::rms(out), 0.05);
        EXPECT_NEAR(octaveSlopeDb(out, 44100.0), c.slopeDb, 0.4);
    }
}

TEST_F(NoiseTest, WhiteStartsFromTheFixedSeed)
{
    const OutputPort& white = *noise->acquireOutput(CNoise::kWhite);
    noise->process(-1);
    std::uint32_t seed = CNoise::kInitialSeed;
    for (int n = 0; n < kBlockSize; ++n)
    {
        // Unsigned arithmetic wraps modulo 2^32. The state advances before it is read, so the
        // first sample comes from the successor of the seed, not the seed itself.
        seed = seed * 196314165u + 907633515u;
        // Reading the state as signed and dividing by 2^31 maps it to -1..1. The division by a
        // power of two is exact, so strict equality holds.
        EXPECT_EQ(white.valueAt(n), static_cast<float>(static_cast<std::int32_t>(seed)) / 2147483648.0f) << n;
    }
}

TEST_F(NoiseTest, GainIsTheProductOfTheSharedAndTheVoiceLists)
{
    struct Case
    {
        const char* name;
        int processedVoice;
        float expectedGain;
    };
    // Shared list 0.5 x 2 = 1.0 and 0.5 x 1; voice 3's list 0.5; voice 7's list empty.
    const Case cases[] = {
        {"voice with its own input", 3, 0.25f},
        {"voice without inputs", 7, 0.5f},
        {"shared list only", -1, 0.5f},
    };
    CNoise reference;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        // The reference object is reused, so init has to put its generator back to the start;
        // otherwise the second case would compare different stretches of the sequence.
        reference.init(&pool.get());
        noise->connectGainInput(&pool.source(0.5f), 123, -1);
        noise->setGainInputAmount(123, 2.0f, -1);
        // Inputs within a list multiply: 1.0 x 0.5 gives 0.5, where a sum would give 1.5. Voice 3
        // then halves that to 0.25, and an empty voice list counts as 1.
        noise->connectGainInput(&pool.source(0.5f), 124, -1);
        noise->setGainInputAmount(124, 1.0f, -1);
        noise->connectGainInput(&pool.source(0.5f), 125, 3);
        noise->setGainInputAmount(125, 1.0f, 3);
        const OutputPort& white = *noise->acquireOutput(CNoise::kWhite);
        const OutputPort& plain = *reference.acquireOutput(CNoise::kWhite);
        for (int b = 0; b < 4; ++b)
        {
            noise->process(c.processedVoice);
            reference.process(-1);
            for (int n = 0; n < kBlockSize; ++n)
            {
                EXPECT_FLOAT_EQ(white.valueAt(n), plain.valueAt(n) * c.expectedGain);
            }
        }
    }
}

TEST_F(NoiseTest, AFullGainListKeepsThreeSlots)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(noise->connectGainInput(&pool.source(1.0f), 200 + i, 5), 0);
    }
    // A fourth input is refused with 1, and the three already connected stay as they were.
    EXPECT_EQ(noise->connectGainInput(&pool.source(1.0f), 210, 5), 1);
    EXPECT_EQ(noise->voiceGainInputs[5].count, 3);
    EXPECT_EQ(noise->voiceGainInputs[5].countKey(210), 0);
}

TEST_F(NoiseTest, StoppingNeverWritesIntoBuffersItNoLongerHolds)
{
    // White only, as the Van5 patch holds it; pink was never acquired.
    noise->acquireOutput(CNoise::kWhite);
    noise->process(-1);
    // Counted while white is held, so the releases below may return exactly one buffer; the one
    // for pink must add nothing.
    const int freeBefore = pool.get().freeCount();
    noise->releaseOutput(CNoise::kWhite);
    noise->releaseOutput(CNoise::kPink);
    EXPECT_EQ(noise->isActive(), 0);
    EXPECT_EQ(pool.get().freeCount(), freeBefore + 1);

    // The released buffer now belongs to another module.
    OutputPort& other = pool.source(0.7f);
    // A constant fills the other port, so a single stray write by the stopped module would show.
    noise->process(-1);
    for (int n = 0; n < kBlockSize; ++n)
    {
        EXPECT_EQ(other.valueAt(n), 0.7f) << n;
    }
    EXPECT_EQ(noise->white.buffer, nullptr);
    EXPECT_EQ(noise->pink.buffer, nullptr);
}

TEST_F(NoiseTest, ReleasingAnUnheldOutputKeepsTheOtherRunning)
{
    const OutputPort& white = *noise->acquireOutput(CNoise::kWhite);
    noise->releaseOutput(CNoise::kPink);
    EXPECT_EQ(noise->isActive(), 1);
    EXPECT_GT(audiotest::rms(render(2, white)), 0.1);

    // A second consumer of pink starts from a cleared block.
    OutputPort& pink = *noise->acquireOutput(CNoise::kPink);
    // Leaves noise in the pink buffer, so the zero peak below can only come from the second
    // acquire clearing it. The check therefore reads the port before any further process call.
    render(2, pink);
    noise->acquireOutput(CNoise::kPink);
    EXPECT_EQ(audiotest::peakAbs(std::vector<float>(pink.samples(), pink.samples() + kBlockSize)), 0.0);
}

} // namespace
