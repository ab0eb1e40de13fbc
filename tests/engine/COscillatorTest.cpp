#include "engine/COscillator.h"
#include "engine/JitterSequence.h"
#include "engine/StepTable96.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "tests/support/AudioAnalysis.h"

namespace
{

struct WaveMix
{
    int sawtooth;
    int pulse;
    int triangle;
};

constexpr WaveMix kSawtoothOnly {1, 0, 0};
constexpr WaveMix kPulseOnly {0, 1, 0};
constexpr WaveMix kTriangleOnly {0, 0, 1};

// Drives oscillators as a voice does: a buffer pool, the Van5 type, a held mix output, the start
// event, then one process call per block. Oscillators render in the order they are passed.
class OscillatorTest : public ::testing::Test
{
protected:
    void TearDown() override { setEngineRate(kDefaultSampleRate); }

    void setRate(float rate)
    {
        setEngineRate(rate);
        sampleRate = rate;
    }

    COscillator& prepare(int number, WaveMix w, float frequency, bool wander = false)
    {
        auto oscillator = std::make_unique<COscillator>();
        COscillator& o = *oscillator;
        o.init(0, number, pool.get());
        o.setSampleRate();
        o.setType(COscillator::kTypeVan5);
        o.setWaveforms(w.sawtooth, w.pulse, w.triangle);
        if (!wander)
        {
            o.setDrift(0.0f, 0.0f);
        }
        o.setFrequency(frequency, 0);
        o.acquireOutput(COscillator::kMix);
        o.handleEvent(COscillator::kRunning);
        oscillators.push_back(std::move(oscillator));
        return o;
    }

    void processAll()
    {
        for (auto& o : oscillators)
        {
            o->process();
        }
    }

    // Renders blocks and keeps the given output of one oscillator after a settling time in
    // which the smoothed frequency reaches its target.
    std::vector<float> render(COscillator& o, int samples, int output = COscillator::kMix,
                              int settleBlocks = kSettleBlocks)
    {
        for (int b = 0; b < settleBlocks; ++b)
        {
            processAll();
        }
        std::vector<float> out;
        out.reserve(samples);
        while (static_cast<int>(out.size()) < samples)
        {
            processAll();
            const float* s = o.outputs[output].samples();
            out.insert(out.end(), s, s + kBlockSize);
        }
        out.resize(samples);
        return out;
    }

    static constexpr int kSettleBlocks = 100;

    std::unique_ptr<SignalBufferPool> pool = std::make_unique<SignalBufferPool>();
    std::vector<std::unique_ptr<COscillator>> oscillators;
    float sampleRate = kDefaultSampleRate;
};

// Strongest bin up to maxHz that lies away from every multiple of the fundamental.
double largestNonHarmonic(const std::vector<double>& magnitude, double binHz, double fundamental, double maxHz)
{
    const double guardHz = 12.0 * binHz;
    double largest = 0.0;
    for (size_t k = 1; k * binHz <= maxHz; ++k)
    {
        const double hz = static_cast<double>(k) * binHz;
        const double nearest = std::round(hz / fundamental) * fundamental;
        if (std::fabs(hz - nearest) > guardHz)
        {
            largest = std::max(largest, magnitude[k]);
        }
    }
    return largest;
}

TEST_F(OscillatorTest, SawtoothPlaysItsFrequencyAtEverySampleRate)
{
    for (float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        for (float frequency : {110.0f, 220.0f, 440.0f, 880.0f})
        {
            SCOPED_TRACE(::testing::Message() << rate << " Hz rate, " << frequency << " Hz");
            setRate(rate);
            oscillators.clear();
            COscillator& o = prepare(1, kSawtoothOnly, frequency, true);
            const std::vector<float> out = render(o, rate > 50000.0f ? 131072 : 65536);
            const double measured = audiotest::peakFrequency(out, rate, 50.0, 2000.0);
            EXPECT_NEAR(measured, frequency, frequency * 0.001);
            EXPECT_TRUE(audiotest::scanSamples(out).clean());
        }
    }
}

TEST_F(OscillatorTest, SawtoothIsBandLimited)
{
    constexpr float kFrequency = 3000.0f;
    constexpr int kLength = 65536;
    COscillator& o = prepare(1, kSawtoothOnly, kFrequency);
    const std::vector<float> out = render(o, kLength);

    std::vector<float> naive(kLength);
    for (int n = 0; n < kLength; ++n)
    {
        const double t = static_cast<double>(n) * kFrequency / sampleRate;
        naive[n] = static_cast<float>(t - std::floor(t) - 0.5);
    }

    const std::vector<double> spectrum = audiotest::magnitudeSpectrum(out);
    const std::vector<double> naiveSpectrum = audiotest::magnitudeSpectrum(naive);
    const double binHz = sampleRate / (2.0 * static_cast<double>(spectrum.size() - 1));

    const double fundamental = audiotest::lineAmplitude(spectrum, binHz, kFrequency);
    for (int k = 2; k * kFrequency < 15000.0f; ++k)
    {
        SCOPED_TRACE(k);
        const double level = audiotest::decibels(audiotest::lineAmplitude(spectrum, binHz, k * kFrequency) / fundamental);
        EXPECT_NEAR(level, audiotest::decibels(1.0 / k), 0.5);
    }

    const double alias = audiotest::decibels(largestNonHarmonic(spectrum, binHz, kFrequency, 20000.0) / fundamental);
    const double naiveAlias = audiotest::decibels(largestNonHarmonic(naiveSpectrum, binHz, kFrequency, 20000.0)
                                       / audiotest::lineAmplitude(naiveSpectrum, binHz, kFrequency));
    EXPECT_LT(alias, naiveAlias - 25.0) << "band-limited " << alias << " dB, naive " << naiveAlias << " dB";
}

// Every waveform at 44.1, 48 and 96 kHz keeps what folds back into the audible band at least 60 dB
// below its fundamental, for fundamentals up to 3 kHz (from 1500 Hz on the step heights do not
// jitter, so only aliasing shows between the harmonics). The narrowest pulses and a slave synced
// far above its master are the hard cases: their partials above Nyquist stay about as strong as
// their fundamental. The synced rows hold the slave at a ratio of its 1046 Hz master; the sync
// follows the master's pitch without its step jitter, so these rows show aliasing alone too.
TEST_F(OscillatorTest, EveryWaveformAliasesAtLeast60dBBelowItsFundamental)
{
    constexpr double kFloorDb = -60.0;
    struct Wave
    {
        const char* name;
        WaveMix waveforms;
        float shape;
        float syncRatio; // 0: free running
    };
    const Wave waves[] = {
        {"sawtooth", kSawtoothOnly, 0.5f, 0.0f},
        {"square", kPulseOnly, 0.5f, 0.0f},
        {"10 % pulse", kPulseOnly, 0.9f, 0.0f},
        {"92 % pulse", kPulseOnly, 0.08f, 0.0f},
        {"95 % pulse", kPulseOnly, 0.05f, 0.0f},
        {"97 % pulse", kPulseOnly, 0.03f, 0.0f},
        {"98 % pulse", kPulseOnly, 0.02f, 0.0f},
        {"99 % pulse", kPulseOnly, 0.01f, 0.0f},
        {"99.5 % pulse", kPulseOnly, 0.005f, 0.0f},
        {"triangle", kTriangleOnly, 0.5f, 0.0f},
        {"sawtooth synced at 2.5", kSawtoothOnly, 0.5f, 2.5f},
        {"sawtooth synced at 2.9", kSawtoothOnly, 0.5f, 2.9f},
        {"sawtooth synced at 3.1", kSawtoothOnly, 0.5f, 3.1f},
        {"sawtooth synced at 3.5", kSawtoothOnly, 0.5f, 3.5f},
        {"square synced at 2.5", kPulseOnly, 0.5f, 2.5f},
        {"square synced at 2.9", kPulseOnly, 0.5f, 2.9f},
        {"square synced at 3.1", kPulseOnly, 0.5f, 3.1f},
        {"square synced at 3.5", kPulseOnly, 0.5f, 3.5f},
    };
    const std::vector<float> freeFrequencies = {1597.0f, 2203.0f, 2531.0f, 2958.0f, 2999.0f};
    const std::vector<float> masterFrequencies = {1046.0f};
    for (float rate : {44100.0f, 48000.0f, 96000.0f})
        for (const Wave& w : waves)
            for (float frequency : w.syncRatio == 0.0f ? freeFrequencies : masterFrequencies)
            {
                SCOPED_TRACE(::testing::Message() << w.name << " at " << frequency << " Hz, rate " << rate);
                setRate(rate);
                oscillators.clear();
                // A slave renders before its master, as oscillator A does in a voice.
                COscillator& o = prepare(1, w.waveforms, w.syncRatio == 0.0f ? frequency : frequency * w.syncRatio);
                o.setPulseWidth(w.shape);
                if (w.syncRatio != 0.0f)
                {
                    COscillator& master = prepare(2, kSawtoothOnly, frequency);
                    o.setSyncInput(master.acquireSyncOutput());
                    o.setSyncEnabled(1);
                }
                const std::vector<double> spectrum = audiotest::magnitudeSpectrum(render(o, 131072));
                const double binHz = rate / (2.0 * static_cast<double>(spectrum.size() - 1));
                const double fundamental = audiotest::lineAmplitude(spectrum, binHz, frequency);
                EXPECT_LT(audiotest::decibels(audiotest::strongestAudibleAlias(spectrum, binHz, frequency, rate) / fundamental), kFloorDb);
            }
}

// A slave synced near a whole multiple of its master wraps or lets its pulse fall within a
// sample of the reset. Whichever comes first happens first, each at its own instant, also when
// the master's pitch is modulated sample by sample; taken out of order they make every period a
// little different, heard as lines between the partials.
TEST_F(OscillatorTest, HardSyncKeepsTheSlavesOwnStepsInOrderWithTheReset)
{
    constexpr float kMaster = 1046.0f;
    OutputPort modulation;
    modulation.acquire(*pool);
    modulation.rateKind = OutputPort::kAudio;
    modulation.fill(0.0f);
    for (float rate : {44100.0f, 48000.0f, 96000.0f})
        for (const WaveMix& waveforms : {kSawtoothOnly, kPulseOnly})
            for (bool perSample : {false, true})
                for (float ratio : {1.99f, 2.97f, 3.01f, 3.03f})
                {
                    SCOPED_TRACE(::testing::Message() << (waveforms.sawtooth != 0 ? "sawtooth" : "square") << " at "
                                                      << ratio << (perSample ? ", master per sample" : "")
                                                      << ", rate " << rate);
                    setRate(rate);
                    oscillators.clear();
                    COscillator& slave = prepare(1, waveforms, kMaster * ratio);
                    COscillator& master = prepare(2, kSawtoothOnly, kMaster);
                    if (perSample)
                    {
                        // A silent audio-rate pitch input puts the master on per-sample frequencies.
                        master.connectPitchInput(&modulation, 107);
                        master.setPitchInputAmount(107, 1.0f);
                    }
                    slave.setSyncInput(master.acquireSyncOutput());
                    slave.setSyncEnabled(1);
                    const std::vector<double> spectrum = audiotest::magnitudeSpectrum(render(slave, 131072));
                    const double binHz = rate / (2.0 * static_cast<double>(spectrum.size() - 1));
                    double strongest = 0.0;
                    for (int k = 1; k * kMaster < 20000.0f; ++k)
                    {
                        strongest = std::max(strongest, audiotest::lineAmplitude(spectrum, binHz, k * kMaster));
                    }
                    EXPECT_LT(audiotest::decibels(largestNonHarmonic(spectrum, binHz, kMaster, 20000.0) / strongest), -65.0);
                }
    modulation.release(*pool);
}

// Every width from the narrowest to the widest renders the same pulse in every period: no line
// between the harmonics (aliasing stays far below the bound here; an irregular train puts lines
// 10 to 30 dB below the fundamental). At width 1 the pulse never falls: the oscillator holds one
// value, without a click, at any pitch.
TEST_F(OscillatorTest, PulseIsARegularTrainAtEveryWidth)
{
    constexpr float kFrequency = 2958.0f;
    std::vector<float> widths;
    for (int i = 0; i < 20; ++i)
    {
        widths.push_back(0.05f * static_cast<float>(i));
    }
    widths.insert(widths.end(), {0.97f, 0.98f, 0.99f, 0.995f, 0.999f});
    for (float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        setRate(rate);
        for (float width : widths)
        {
            SCOPED_TRACE(::testing::Message() << "width " << width << ", rate " << rate);
            oscillators.clear();
            COscillator& o = prepare(1, kPulseOnly, kFrequency);
            o.setPulseWidth(1.0f - width);
            const std::vector<double> spectrum = audiotest::magnitudeSpectrum(render(o, 65536));
            const double binHz = rate / (2.0 * static_cast<double>(spectrum.size() - 1));
            const double fundamental = audiotest::lineAmplitude(spectrum, binHz, kFrequency);
            EXPECT_LT(audiotest::decibels(largestNonHarmonic(spectrum, binHz, kFrequency, 20000.0) / fundamental), -45.0);
        }
        for (float frequency : {55.0f, kFrequency})
        {
            SCOPED_TRACE(::testing::Message() << "width 1 at " << frequency << " Hz, rate " << rate);
            oscillators.clear();
            COscillator& o = prepare(1, kPulseOnly, frequency);
            o.setPulseWidth(0.0f);
            const std::vector<float> out = render(o, 65536);
            const auto [low, high] = std::minmax_element(out.begin(), out.end());
            EXPECT_LT(*high - *low, 1e-6f);
        }
    }
}

TEST_F(OscillatorTest, PulseHoldsItsWidth)
{
    // 2205 Hz: a period of exactly 20 samples, above the band where the step heights jitter.
    constexpr float kFrequency = 2205.0f;
    for (float width : {0.5f, 0.1f})
    {
        SCOPED_TRACE(width);
        oscillators.clear();
        COscillator& o = prepare(1, kPulseOnly, kFrequency);
        o.setPulseWidth(1.0f - width);
        const std::vector<float> out = render(o, 20000);
        // The Van5 pulse is inverted: its mean is 0.5 - width.
        double mean = 0.0;
        for (float s : out)
        {
            mean += s;
        }
        mean /= static_cast<double>(out.size());
        EXPECT_NEAR(0.5 - mean, width, width * 0.005);
        EXPECT_NEAR(audiotest::peakFrequency(out, sampleRate, 100.0, 3000.0), kFrequency, kFrequency * 0.001);
    }
}

TEST_F(OscillatorTest, HardSyncRestartsTheSlaveAtEveryMasterWrap)
{
    // Master at 2205 Hz (a 20-sample period), slave an octave below.
    constexpr int kMasterPeriod = 20;
    for (int sync : {1, 0})
    {
        SCOPED_TRACE(sync);
        oscillators.clear();
        COscillator& slave = prepare(1, kSawtoothOnly, 1102.5f);
        COscillator& master = prepare(2, kSawtoothOnly, 2205.0f);
        const OutputPort* masterSync = master.acquireSyncOutput();
        slave.setSyncInput(masterSync);
        slave.setSyncEnabled(sync);

        std::vector<float> out;
        std::vector<float> wraps;
        for (int b = 0; b < 200; ++b)
        {
            processAll();
            const float* s = slave.outputs[COscillator::kMix].samples();
            out.insert(out.end(), s, s + kBlockSize);
            wraps.insert(wraps.end(), masterSync->samples(), masterSync->samples() + kBlockSize);
        }

        double mismatch = 0.0;
        for (size_t n = 40 * kBlockSize; n < out.size(); ++n)
        {
            mismatch = std::max(mismatch, static_cast<double>(std::fabs(out[n] - out[n - kMasterPeriod])));
        }
        if (sync == 0)
        {
            EXPECT_GT(mismatch, 0.5) << "free-running, the slave repeats only every 40 samples";
            continue;
        }
        EXPECT_LT(mismatch, 1e-3);

        // Each restart is a drop of the slave's (inverted) ramp, 64 samples after the master wraps.
        int restarts = 0;
        for (size_t i = 40 * kBlockSize; i + 80 < wraps.size(); ++i)
        {
            if (wraps[i] == 0.0f)
            {
                continue;
            }
            size_t steepest = i + 56;
            for (size_t n = i + 56; n <= i + 72; ++n)
            {
                if (out[n] - out[n - 1] < out[steepest] - out[steepest - 1])
                {
                    steepest = n;
                }
            }
            EXPECT_NEAR(static_cast<double>(steepest - i), 64.0, 1.0) << "master wrap at " << i;
            EXPECT_LT(out[steepest] - out[steepest - 1], -0.2f);
            ++restarts;
        }
        EXPECT_GT(restarts, 200);
    }
}

TEST_F(OscillatorTest, SineAndPolyModCopyBesideTheMix)
{
    // Oscillator B as the router holds it: the mix, the poly-mod copy, here also the sine.
    constexpr float kFrequency = 440.0f;
    COscillator& o = prepare(2, {1, 1, 0}, kFrequency);
    o.acquireOutput(COscillator::kSine);
    o.acquireOutput(COscillator::kPolyMod);

    const std::vector<float> sine = render(o, 32768, COscillator::kSine);
    EXPECT_NEAR(audiotest::rms(sine), std::sqrt(0.5), 1e-3);
    EXPECT_NEAR(audiotest::peakAbs(sine), 1.0, 1e-3);
    EXPECT_NEAR(audiotest::peakFrequency(sine, sampleRate, 100.0, 2000.0), kFrequency, kFrequency * 0.001);

    // Raw shapes shifted to start at 0: the sawtooth at level 1 and the pulse at 0.31.
    const std::vector<float> polyMod = render(o, 32768, COscillator::kPolyMod, 0);
    const auto [low, high] = std::minmax_element(polyMod.begin(), polyMod.end());
    EXPECT_GE(*low, -0.01f);
    EXPECT_NEAR(*high, 1.31f, 0.02f);
    EXPECT_NEAR(audiotest::peakFrequency(polyMod, sampleRate, 100.0, 2000.0), kFrequency, kFrequency * 0.001);
    EXPECT_TRUE(audiotest::scanSamples(polyMod).clean());
}

TEST_F(OscillatorTest, NoteStartsKeyedAndPitchInputsFollowOneBlockLate)
{
    struct Case
    {
        const char* name;
        int rateKind;
    };
    const Case cases[] = {
        {"block value", OutputPort::kBlockValue},
        {"audio rate", OutputPort::kAudio},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        oscillators.clear();
        OutputPort key;
        key.acquire(*pool);
        key.rateKind = c.rateKind;
        key.fill(0.25f); // 12 semitones at the key amount of 48

        auto owned = std::make_unique<COscillator>();
        COscillator& o = *owned;
        o.init(0, 1, pool.get());
        o.setType(COscillator::kTypeVan5);
        o.setWaveforms(1, 0, 0);
        o.setDrift(0.0f, 0.0f);
        o.connectPitchInput(&key, 100);
        o.setPitchInputAmount(100, 48.0f);
        o.acquireOutput(COscillator::kMix);
        o.handleEvent(COscillator::kRunning);
        oscillators.push_back(std::move(owned));

        // Block 1 is silent and block 2 plays the keyed pitch; a later change of the input
        // reaches the sound one block after the block that read it.
        o.process();
        EXPECT_EQ(audiotest::rms(o.outputs[COscillator::kMix].samples(), kBlockSize), 0.0);
        o.process();
        EXPECT_NEAR(o.frequency, 200.0f, 0.02f);
        key.fill(0.5f);
        o.process();
        EXPECT_NEAR(o.frequency, 200.0f, 0.02f);
        o.process();
        EXPECT_NEAR(o.frequency, 400.0f, 0.04f);
        key.fill(0.25f);

        o.setFrequency(220.0f, 0);
        const std::vector<float> out = render(o, 65536);
        EXPECT_NEAR(audiotest::peakFrequency(out, sampleRate, 100.0, 2000.0), 440.0, 0.44);
        key.release(*pool);
    }
}

TEST_F(OscillatorTest, TriangleKeepsItsLevelAcrossSampleRates)
{
    // The triangle keeps its amplitude, and the DC blocker its corner near 58 Hz (which lowers a
    // 60 Hz triangle), at every rate.
    const auto peakToPeak = [this](float rate, float frequency) {
        oscillators.clear();
        COscillator& o = prepare(1, kTriangleOnly, frequency);
        const std::vector<float> out = render(o, static_cast<int>(rate), COscillator::kMix, 400);
        EXPECT_NEAR(audiotest::peakFrequency(out, rate, 40.0, 2000.0), frequency, frequency * 0.001);
        const auto [low, high] = std::minmax_element(out.begin(), out.end());
        return static_cast<double>(*high - *low);
    };
    double reference = 0.0;
    double referenceLowRatio = 0.0;
    for (float rate : {44100.0f, 48000.0f, 96000.0f, 192000.0f})
    {
        SCOPED_TRACE(rate);
        setRate(rate);
        const double level = peakToPeak(rate, 440.0f);
        const double lowRatio = peakToPeak(rate, 60.0f) / level;
        if (reference == 0.0)
        {
            reference = level;
            referenceLowRatio = lowRatio;
            EXPECT_NEAR(level, 1.06, 0.1);
            EXPECT_LT(lowRatio, 0.9);
        }
        EXPECT_NEAR(level, reference, reference * 0.05);
        EXPECT_NEAR(lowRatio, referenceLowRatio, referenceLowRatio * 0.05);
    }
}

TEST_F(OscillatorTest, LowestFrequencyAt192kHzStaysInsideTheTables)
{
    setRate(192000.0f);
    constexpr float kStartOffset96 = kStepTable96Length / 2 - 8 * kStepTable96Oversampling;
    OutputPort pitch;
    pitch.acquire(*pool);
    pitch.rateKind = OutputPort::kBlockValue;
    pitch.fill(-1.0f);

    COscillator& o = prepare(1, {1, 1, 1}, 0.1f);
    o.connectPitchInput(&pitch, 107);
    o.setPitchInputAmount(107, 130.0f);
    const OutputPort* sync = o.acquireSyncOutput();
    o.acquireOutput(COscillator::kSine);

    int wraps = 0;
    std::vector<float> mix;
    std::vector<float> sine;
    for (int b = 0; b < 12000; ++b)
    {
        o.process();
        const float* m = o.outputs[COscillator::kMix].samples();
        const float* s = o.outputs[COscillator::kSine].samples();
        mix.insert(mix.end(), m, m + kBlockSize);
        sine.insert(sine.end(), s, s + kBlockSize);
        for (int n = 0; n < kBlockSize; ++n)
        {
            // A wrap reports where its step starts in the table: within half a sample of the
            // start offset (table centre less eight samples).
            const float start = sync->samples()[n];
            if (start != 0.0f)
            {
                ++wraps;
                EXPECT_NEAR(start, kStartOffset96, kStepTable96Oversampling / 2 + 1);
            }
        }
    }
    EXPECT_NEAR(o.frequency, 0.1f, 1e-6f);
    EXPECT_GE(wraps, 1) << "the render must include a step";
    EXPECT_TRUE(audiotest::scanSamples(mix).clean());
    EXPECT_TRUE(audiotest::scanSamples(sine).clean());
    EXPECT_LT(audiotest::peakAbs(mix), 4.0);
    pitch.release(*pool);
}

// The jitter tables are built by the compiler; walked as an oscillator walks them (sixteen values a
// block, back by one cycle past the end), they must give what the map gives when it runs, through
// the run-in, the wrap into the cycle and a few cycles beyond.
TEST(JitterSequence, WalksAsTheMapRunsAtRunTime)
{
    for (int number = 0; number < jitter::kNumbers; ++number)
    {
        SCOPED_TRACE(number);
        const jitter::Shape shape = jitter::kShapes[number];
        const float* table = jitter::kSequences[number];
        // Read at run time, so that the map below is not folded by the compiler.
        volatile float gain = 0.98f;
        float x = static_cast<float>(number) * 0.01f;
        int index = 0;
        int mismatches = 0;
        const int blocks = (shape.runIn + 3 * shape.cycle) / jitter::kValuesPerBlock;
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 1; i <= jitter::kValuesPerBlock; ++i)
            {
                x = 4.0f * gain * x * (1.0f - x);
                if (x < 1e-6f)
                {
                    x = 1e-5f;
                }
                else if (x > 0.999999f)
                {
                    x = 0.99999f;
                }
                mismatches += table[index + i] != x ? 1 : 0;
            }
            index += jitter::kValuesPerBlock;
            if (index >= shape.runIn + shape.cycle)
            {
                index -= shape.cycle;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

} // namespace
