/*
 * Renders one filter block by block and judges it both by its sound, through spectra, levels and
 * decay, and by internal values such as the working cutoff and the stored resonance. A test sets
 * the filter up, connects source ports to its audio or cutoff list and calls render, which starts
 * the voice if needed, lets a feed write the ports, processes a block and collects the output.
 * Many tests repeat this in a loop on the same filter, so the count of used ports has to go back
 * to zero before sources are added again.
 */
#include "engine/CFilter.h"

#include "engine/EngineGlobals.h"
#include "engine/PitchRatioTable.h"
#include "tests/support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kVan5 = CFilter::kVan5Model;
constexpr int kVs = CFilter::kVsModel;

// One filter driven as a voice drives it: an output holder, a start event, source ports whose
// blocks the test writes before each render, and the voice's scratch area.
class FilterTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The engine rate outlives the fixture, so it is put back for whichever test runs next.
        setEngineRate(kDefaultSampleRate);
    }

    void setUpFilter(int model, int type, float cutoff, float resonance, float rate = 44100.0f)
    {
        // The rate reaches the filter through its rate update, as it does in a running engine.
        filter.init(kDefaultSampleRate, pool.get());
        if (rate != kDefaultSampleRate)
        {
            filter.setSampleRate(rate);
        }
        filter.setModel(model);
        filter.setType(type);
        filter.setCutoff(cutoff);
        filter.setResonance(resonance);
        filter.acquireOutput();
    }

    OutputPort& addSource(int list, int key, float amount, int rateKind, int offsetFlag = 0)
    {
        // There are six ports and no bounds check, so a loop must reset sourceCount before it adds
        // its sources again.
        OutputPort& port = sources[sourceCount++];
        port.rateKind = rateKind;
        port.offsetFlag = offsetFlag;
        port.acquire(*pool);
        // The amount is addressed by the same list and key as the connection, so the input is
        // connected first.
        EXPECT_EQ(filter.connectInput(list, &port, key), 0);
        filter.setInputAmount(key, amount, list);
        return port;
    }

    // Renders blocks; feed writes the sources of each block before it is rendered.
    std::vector<float> render(int blocks, const std::function<void(int)>& feed = {})
    {
        // The start event makes gains and cutoff take their targets at once. Sending it on every
        // call would hide the gliding that some tests measure across two renders.
        if (filter.runState != CFilter::kRunning)
        {
            filter.handleEvent(CFilter::kRunning);
        }
        std::vector<float> out;
        out.reserve(static_cast<size_t>(blocks) * kBlockSize);
        for (int b = 0; b < blocks; ++b)
        {
            // Without a feed the ports keep their contents, so a port filled once acts as a
            // constant source.
            if (feed)
            {
                feed(b);
            }
            filter.process(scratch);
            const float* samples = filter.output.samples();
            out.insert(out.end(), samples, samples + kBlockSize);
        }
        return out;
    }

    // A feed that writes uniform white noise of the given peak into a port.
    std::function<void(int)> noiseInto(OutputPort& port, float peak)
    {
        // The returned function refers to the port and to the fixture's generator, so it must not
        // outlive either. The generator has a fixed seed, which makes the noise repeatable from
        // run to run.
        return [this, &port, peak](int)
        {
            std::uniform_real_distribution<float> dist(-peak, peak);
            for (int n = 0; n < kBlockSize; ++n)
            {
                port.write(n, dist(random));
            }
        };
    }

    // Drops the start of a render. The count must not exceed the vector's length.
    static std::vector<float> tail(const std::vector<float>& v, size_t count)
    {
        return std::vector<float>(v.end() - static_cast<long>(count), v.end());
    }

    std::unique_ptr<SignalBufferPool> pool = std::make_unique<SignalBufferPool>();
    CFilter filter;
    OutputPort sources[6];
    int sourceCount = 0;
    float scratch[256] = {};
    std::mt19937 random { 1234 };
};

// Mean power of a spectrum between two frequencies.
double bandPower(const std::vector<double>& spectrum, double rate, double lowHz, double highHz)
{
    // The spectrum is taken to run from 0 Hz to half the rate inclusive, so size - 1 bins span
    // that range. With 131072 samples at 44.1 kHz a bin is about 0.34 Hz wide.
    const double binHz = rate / (2.0 * static_cast<double>(spectrum.size() - 1));
    double sum = 0.0;
    int bins = 0;
    // Both end bins are included, so the count is at least one as long as lowHz does not exceed
    // highHz.
    for (size_t k = static_cast<size_t>(lowHz / binHz); k <= static_cast<size_t>(highHz / binHz); ++k)
    {
        sum += spectrum[k] * spectrum[k];
        ++bins;
    }
    return sum / bins;
}

TEST_F(FilterTest, SelfOscillationFollowsTheCutoff)
{
    struct Case
    {
        int model;
        float rate;
    };
    const Case cases[] = { { kVan5, 44100.0f }, { kVs, 44100.0f }, { kVan5, 96000.0f }, { kVs, 96000.0f } };
    const float cutoffs[] = { 250.0f, 500.0f, 1000.0f, 2000.0f, 4000.0f };
    for (const Case& c : cases)
    {
        // Restarted for each model and rate, so that an octave ratio is never formed across two
        // cases.
        double previous = 0.0;
        for (float cutoff : cutoffs)
        {
            SCOPED_TRACE("model " + std::to_string(c.model) + " at " + std::to_string(c.rate) + " Hz, cutoff "
                         + std::to_string(cutoff));
            // No source is connected: at resonance 4.5 the ladder has to sound by itself.
            setUpFilter(c.model, CFilter::kLowPass, cutoff, 4.5f, c.rate);
            // Rate / 64 blocks of 32 samples are half a second, of which the last 16384 samples
            // are analysed. At 44.1 kHz that is 689 blocks or 22048 samples.
            const std::vector<float> out = tail(render(static_cast<int>(c.rate) / 64), 16384);
            ASSERT_TRUE(audiotest::scanSamples(out).clean());
            EXPECT_GT(audiotest::rms(out), 0.1) << "no self-oscillation";
            const double peak = audiotest::peakFrequency(out, c.rate, 50.0, 10000.0);
            EXPECT_NEAR(peak / cutoff, 1.0, 0.05);
            if (previous > 0.0)
            {
                // Neighbouring cutoffs are an octave apart. This is stricter than the 5 % above:
                // one peak 4 % high followed by one 4 % low would pass there but give a ratio of
                // 1.85 here.
                EXPECT_NEAR(peak / previous, 2.0, 0.06) << "octave ratio";
            }
            previous = peak;
        }
    }
}

TEST_F(FilterTest, LowPassRejectsNoiseTwoOctavesAboveTheCutoff)
{
    struct Case
    {
        int model;
        float cutoff;
    };
    const Case cases[] = { { kVan5, 500.0f }, { kVan5, 1000.0f }, { kVan5, 2000.0f }, { kVs, 1000.0f },
                           { kVs, 2000.0f } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("model " + std::to_string(c.model) + ", cutoff " + std::to_string(c.cutoff));
        sourceCount = 0;
        setUpFilter(c.model, CFilter::kLowPass, c.cutoff, 1.0f);
        OutputPort& noise = addSource(CFilter::kAudioList, 78, 1.0f, OutputPort::kAudio);
        // 4200 blocks give 134400 samples; keeping the last 131072 discards the first 3328, where
        // the filter is still starting up.
        const std::vector<float> out = tail(render(4200, noiseInto(noise, 0.5f)), 131072);
        const std::vector<double> spectrum = audiotest::magnitudeSpectrum(out);
        // For a cutoff of 1000 Hz this compares 100 to 400 Hz with 3800 to 4200 Hz. The band
        // values are powers, so the limit of -30 dB means a thousandth.
        const double pass = bandPower(spectrum, 44100.0, c.cutoff * 0.1, c.cutoff * 0.4);
        const double stop = bandPower(spectrum, 44100.0, c.cutoff * 3.8, c.cutoff * 4.2);
        EXPECT_LT(10.0 * std::log10(stop / pass), -30.0);
    }
}

TEST_F(FilterTest, StateVariableBandPassPeaksAtTheCutoff)
{
    for (float cutoff : { 250.0f, 500.0f, 1000.0f, 2000.0f, 4000.0f, 8000.0f })
    {
        SCOPED_TRACE("cutoff " + std::to_string(cutoff));
        sourceCount = 0;
        // Resonance 3.9 stays just under the 3.95 at which this type is clamped, giving a sharp
        // peak to locate.
        setUpFilter(kVan5, CFilter::kBandPass, cutoff, 3.9f);
        OutputPort& input = addSource(CFilter::kAudioList, 78, 1.0f, OutputPort::kAudio);
        const std::vector<float> out = render(1024,
                                              [&](int block)
                                              {
                                                  // The port is rewritten in every block so that the
                                                  // impulse occurs once; the rest of the output is the
                                                  // filter's own ringing.
                                                  input.clear();
                                                  input.write(0, block == 0 ? 1.0f : 0.0f);
                                              });
        ASSERT_TRUE(audiotest::scanSamples(out).clean());
        const double peak = audiotest::peakFrequency(out, 44100.0, 50.0, 15000.0);
        EXPECT_NEAR(peak / cutoff, 1.0, 0.03);
    }
}

TEST_F(FilterTest, PitchRatioInterpolatesAndClampsTheTable)
{
    const auto& t = PitchRatioTable;
    struct Case
    {
        float semitones;
        double expected;
    };
    // The table index is semitones + 120, so entry 0 stands for -120 and entry 312 for 192; inputs
    // outside are held at those ends and NaN reads entry 0. For -0.5 the index truncates to 120
    // with a fraction of -0.5, giving about 0.9703 where the exact power of two would be 0.9715.
    const Case cases[] = {
        { 0.0f, 1.0 },
        { 12.0f, 2.0 },
        { 192.0f, 65536.0 },
        { 200.0f, 65536.0 },
        { 191.5f, 0.5 * (t[311] + t[312]) },
        { -120.0f, t[0] },
        { -130.0f, t[0] },
        // A negative fraction extrapolates from the segment above.
        { -0.5f, t[120] - 0.5 * (t[121] - t[120]) },
        { std::numeric_limits<float>::quiet_NaN(), t[0] },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.semitones);
        // The tolerance is relative because the ratios run from about 0.001 to 65536.
        EXPECT_NEAR(CFilter::pitchRatio(c.semitones), c.expected, c.expected * 1e-6);
    }
}

TEST_F(FilterTest, CutoffModulationMixesEachRateKind)
{
    struct Case
    {
        const char* name;
        int rateKind;
        int offsetFlag;
        float value;
        float gain;
        double semitones;
    };
    // The semitones are the value plus its offset, times the gain. Offset flag 2 adds a half:
    // (0.25 + 0.5) * 12 = 9. The audio row gives 1.0 * 1.15 * 12 = 13.8.
    const Case cases[] = {
        { "block value", OutputPort::kBlockValue, 0, 0.5f, 24.0f, 12.0 },
        { "block value with a half offset", OutputPort::kBlockValue, 2, 0.25f, 12.0f, 9.0 },
        { "control signal", OutputPort::kControl, 0, 1.0f, -12.0f, -12.0 },
        // An audio-rate source passes the half-band smoother, whose taps sum to 1.15.
        { "audio signal", OutputPort::kAudio, 0, 1.0f, 12.0f, 13.8 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sourceCount = 0;
        setUpFilter(kVan5, CFilter::kLowPass, 1000.0f, 4.5f);
        OutputPort& mod = addSource(CFilter::kCutoffList, 63, c.gain, c.rateKind, c.offsetFlag);
        mod.fill(c.value);
        render(20);
        // Checked as a ratio to the expected frequency: 9 semitones above 1000 Hz, for example, is
        // about 1682 Hz.
        EXPECT_NEAR(filter.workingCutoff / (1000.0 * std::exp2(c.semitones / 12.0)), 1.0, 0.005);
    }
}

TEST_F(FilterTest, CutoffCapsFollowRateModelAndResonance)
{
    // Block path: a control-rate input followed by a block value; otherwise the Van5 filter
    // recomputes per sample. The cutoff is modulated far above every cap. Above 48 kHz a ringing
    // ladder keeps the cap it has at 44.1 kHz, one that cannot ring opens to the rate's own cap,
    // and one between opens part of the way.
    struct Case
    {
        float rate;
        int model;
        bool blockPath;
        float resonance;
        double cap;
    };
    // 19845, 21600, 39690 and 86400 are 0.45 times 44.1, 48, 88.2 and 192 kHz. The VS row with
    // resonance 1.5 sits between the ringing and the open cap: 26422.5 is the midpoint of 19845
    // and 33000.
    const Case cases[] = {
        { 44100.0f, kVan5, true, 4.5f, 19845.0 },   { 44100.0f, kVan5, false, 4.5f, 19000.0 },
        { 44100.0f, kVs, false, 4.5f, 19845.0 },    { 48000.0f, kVs, false, 4.5f, 21600.0 },
        { 88200.0f, kVan5, true, 4.5f, 19845.0 },   { 88200.0f, kVan5, true, 1.0f, 39690.0 },
        { 88200.0f, kVan5, false, 0.5f, 19000.0 },  { 96000.0f, kVan5, true, 4.5f, 19845.0 },
        { 96000.0f, kVan5, true, 0.5f, 30000.0 },   { 96000.0f, kVan5, false, 4.5f, 19000.0 },
        { 96000.0f, kVan5, false, 0.5f, 30000.0 },  { 96000.0f, kVs, false, 4.5f, 19845.0 },
        { 96000.0f, kVs, false, 2.0f, 19845.0 },    { 96000.0f, kVs, false, 1.5f, 26422.5 },
        { 96000.0f, kVs, false, 0.5f, 33000.0 },    { 192000.0f, kVs, false, 4.5f, 19845.0 },
        { 192000.0f, kVan5, true, 0.5f, 86400.0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("model " + std::to_string(c.model) + " at " + std::to_string(c.rate)
                     + (c.blockPath ? " Hz, block path" : " Hz, sample path") + ", resonance "
                     + std::to_string(c.resonance));
        sourceCount = 0;
        setUpFilter(c.model, CFilter::kLowPass, 15000.0f, c.resonance, c.rate);
        // Without an audio input a filter this little resonant renders nothing.
        addSource(CFilter::kAudioList, 55, 1.0f, OutputPort::kAudio);
        if (c.blockPath)
        {
            // An amount of 0 leaves the cutoff alone; the input is there only because its kind,
            // ahead of the block value, selects the block path.
            addSource(CFilter::kCutoffList, 63, 0.0f, OutputPort::kControl);
        }
        // 48 semitones are four octaves, which asks for 15000 * 16 = 240000 Hz, above the highest
        // cap in the table.
        addSource(CFilter::kCutoffList, 100, 48.0f, OutputPort::kBlockValue).fill(1.0f);
        render(10);
        EXPECT_NEAR(filter.workingCutoff, c.cap, 0.01);
    }

    // The resonance compensation at 1 kHz at the rates its fits are made for: one per model.
    struct Compensation
    {
        float rate;
        int model;
        double expected;
    };
    const Compensation sets[] = {
        { 44100.0f, kVan5, 1.0401823061 },
        { 48000.0f, kVan5, 1.0401823061 },
        { 44100.0f, kVs, 1.0344416588 },
        { 48000.0f, kVs, 1.0344416588 },
    };
    for (const Compensation& c : sets)
    {
        SCOPED_TRACE("compensation of model " + std::to_string(c.model) + " at " + std::to_string(c.rate));
        sourceCount = 0;
        setUpFilter(c.model, CFilter::kLowPass, 1000.0f, 4.5f, c.rate);
        render(1);
        EXPECT_NEAR(filter.compensation, c.expected, 1e-6);
    }

    // A cutoff held at the 10 Hz floor is the same in every block: a change of model or rate
    // must still reach the coefficients.
    sourceCount = 0;
    setUpFilter(kVan5, CFilter::kLowPass, 6.0f, 4.5f);
    render(2);
    EXPECT_EQ(filter.workingCutoff, 10.0);
    EXPECT_NEAR(filter.compensation, 1.0007180538, 1e-9) << "Van5 at 44.1 kHz";
    filter.setModel(kVs);
    render(1);
    EXPECT_NEAR(filter.compensation, 0.9984727929, 1e-9) << "VS at 44.1 kHz";
    // Taken before the rate changes. At so low a cutoff the stage gain is nearly proportional to
    // cutoff over rate, so going to 96 kHz should scale it by about 0.459.
    const float gainAt44 = filter.stageGain;
    filter.setSampleRate(96000.0f);
    render(1);
    EXPECT_NEAR(filter.stageGain / gainAt44, 44100.0 / 96000.0, 0.001) << "VS at 96 kHz";
}

TEST_F(FilterTest, SelfOscillationStartsAtTheSameResonanceAtEveryRate)
{
    // Whether the ladder, rung by a small impulse, keeps oscillating: its swing around the kick's
    // offset does not die away between the middle and the end of two seconds.
    auto oscillates = [&](int model, float rate, float cutoff, float resonance)
    {
        sourceCount = 0;
        setUpFilter(model, CFilter::kLowPass, cutoff, resonance, rate);
        filter.setDrift(0.0f);
        OutputPort& input = addSource(CFilter::kAudioList, 55, 1.0f, OutputPort::kAudio);
        const int blocks = static_cast<int>(2.0f * rate) / kBlockSize;
        const std::vector<float> out = render(blocks,
                                              [&](int block)
                                              {
                                                  input.clear();
                                                  input.write(0, block == 0 ? 0.01f : 0.0f);
                                              });
        // Mean square deviation from the stretch's own average, so a constant offset does not
        // count as oscillation.
        auto swing = [&](size_t first, size_t last)
        {
            const auto from = out.begin() + static_cast<long>(first);
            const auto to = out.begin() + static_cast<long>(last);
            const double count = static_cast<double>(last - first);
            const double mean = std::accumulate(from, to, 0.0) / count;
            return std::accumulate(from, to, 0.0, [mean](double sum, float x) { return sum + (x - mean) * (x - mean); })
                   / count;
        };
        // These stretches cover 1.0 to 1.2 s and 1.8 to 2.0 s of the two seconds.
        const double middle = swing(out.size() / 2, out.size() * 6 / 10);
        const double end = swing(out.size() * 9 / 10, out.size());
        // Oscillation counts as sustained if at least half the power is left at the end. The
        // absolute floor is needed because a run that has died away completely would satisfy 0 >=
        // 0.5 * 0.
        return end > 1e-14 && end >= 0.5 * middle;
    };

    struct Case
    {
        int model;
        float cutoff;
    };
    const Case cases[] = { { kVan5, 1000.0f }, { kVan5, 5000.0f }, { kVan5, 10000.0f },
                           { kVs, 1000.0f },   { kVs, 5000.0f },   { kVs, 10000.0f } };
    for (const Case& c : cases)
    {
        // The resonance at which the ladder starts to oscillate at 44.1 kHz, to 0.1 %.
        double below = 3.0;
        double above = 4.5;
        // Bisection: below is taken as silent and above as oscillating, and each middle value
        // replaces the end that behaves like it, so the onset stays between them. The start values
        // 3.0 and 4.5 are not tested themselves. Nine halvings shrink the gap of 1.5 to about
        // 0.003.
        while (above - below > 0.001 * below)
        {
            const double middle = 0.5 * (below + above);
            (oscillates(c.model, 44100.0f, c.cutoff, static_cast<float>(middle)) ? above : below) = middle;
        }
        // Above 48 kHz the ladder starts to oscillate within 1 % of the same resonance.
        for (float rate : { 88200.0f, 96000.0f, 192000.0f })
        {
            SCOPED_TRACE("model " + std::to_string(c.model) + ", cutoff " + std::to_string(c.cutoff) + " at "
                         + std::to_string(rate) + " Hz, onset at 44.1 kHz " + std::to_string(above));
            // The margins are applied outward from the bracket: an onset between 4.000 and 4.003
            // is probed at 3.96 and about 4.043.
            EXPECT_FALSE(oscillates(c.model, rate, c.cutoff, static_cast<float>(0.99 * below)));
            EXPECT_TRUE(oscillates(c.model, rate, c.cutoff, static_cast<float>(1.01 * above)));
        }
    }
}

TEST_F(FilterTest, BlockOrSamplePathFollowsTheInputsMixedSoFar)
{
    // At 44.1 kHz the block path caps at 19845 Hz and the sample path at 19000 Hz.
    setUpFilter(kVan5, CFilter::kLowPass, 19500.0f, 4.5f);
    // The value is 0, but the half offset times 12 adds 6 semitones and lifts 19500 Hz to about
    // 27600 Hz. That is over both caps, so the cap that appears tells which path ran.
    addSource(CFilter::kCutoffList, 100, 12.0f, OutputPort::kBlockValue, 2).fill(0.0f);
    render(4);
    EXPECT_EQ(filter.workingCutoff, 19000.0) << "a block value alone keeps the sample path";

    // Connected second, this input still counts ahead of the block value, so mixing does not
    // follow the order of connection. Its key, 63, is the lower of the two.
    addSource(CFilter::kCutoffList, 63, 0.0f, OutputPort::kControl);
    render(1);
    EXPECT_NEAR(filter.workingCutoff, 19845.0, 0.01) << "control input, then block value";

    filter.disconnectInput(CFilter::kCutoffList, 63);
    filter.disconnectInput(CFilter::kCutoffList, 100);
    render(1);
    EXPECT_NEAR(filter.workingCutoff, 19845.0, 0.01) << "the choice outlives the inputs";

    addSource(CFilter::kCutoffList, 55, 0.0f, OutputPort::kAudio);
    render(1);
    EXPECT_EQ(filter.workingCutoff, 19000.0) << "an audio-rate input returns to the sample path";
}

TEST_F(FilterTest, StateVariableTypesClampTheStoredResonance)
{
    struct Case
    {
        int type;
        float resonance;
        double stored;
    };
    const Case cases[] = {
        { CFilter::kBandReject, 4.5f, 4.0 }, { CFilter::kHighPass, 4.5f, 3.95 }, { CFilter::kBandPass, 4.5f, 3.95 },
        { CFilter::kBandPass, 0.0f, 0.0001 }, { CFilter::kLowPass, 4.5f, 4.5 },  { CFilter::kLowPass, 9.0f, 4.5 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", resonance " + std::to_string(c.resonance));
        sourceCount = 0;
        setUpFilter(kVan5, c.type, 1000.0f, c.resonance);
        // Without an audio input the rows with low resonance could skip the filter, and the clamp
        // is read after a rendered block.
        addSource(CFilter::kAudioList, 55, 1.0f, OutputPort::kAudio);
        render(1);
        EXPECT_FLOAT_EQ(filter.resonance, c.stored);
    }

    // The clamp stays stored: the ladder then runs with it until the resonance is set again.
    filter.setType(CFilter::kBandReject);
    filter.setResonance(4.5f);
    // This block applies the band-reject limit. Without it the ladder would find the 4.5 just set
    // instead of 4.0.
    render(1);
    filter.setType(CFilter::kLowPass);
    render(1);
    EXPECT_DOUBLE_EQ(filter.effectiveResonance, 4.0);
}

TEST_F(FilterTest, SilentInputAtLowResonanceSkipsTheFilter)
{
    setUpFilter(kVan5, CFilter::kLowPass, 1000.0f, 3.5f);
    render(1);
    // A planted state value and, below, a new cutoff target: if the filter ran at all, one or the
    // other would move. The output marker of 0.5 shows that the skipped blocks are still written
    // with zeros.
    filter.y1 = 0.25;
    const double cutoffBefore = filter.smoothedCutoff;
    filter.setCutoff(2000.0f);
    filter.output.fill(0.5f);
    const std::vector<float> out = render(3);
    EXPECT_EQ(audiotest::peakAbs(out), 0.0);
    EXPECT_EQ(filter.y1, 0.25);
    EXPECT_EQ(filter.smoothedCutoff, cutoffBefore);
}

TEST_F(FilterTest, UnknownTypeLeavesThePreviousBlock)
{
    setUpFilter(kVan5, 7, 1000.0f, 4.5f);
    render(1);
    // The marker must come back unchanged, unlike the skipped filter above, which writes zeros.
    filter.output.fill(0.3f);
    const std::vector<float> out = render(1);
    EXPECT_EQ(out, std::vector<float>(kBlockSize, 0.3f));
}

TEST_F(FilterTest, AudioGainsJumpSmallStepsAndGlideLargeOnes)
{
    const double perBlock = std::exp(-32.0 / (0.04 * 44100.0));
    struct Case
    {
        float target;
        double expected;
    };
    // A step of 0.0009 is taken at once. The step from 0.5 to 0.6 keeps exp(-32 / 1764), about
    // 0.982, of its distance after one block, which gives about 0.5018.
    const Case cases[] = { { 0.5009f, 0.5009 }, { 0.6f, 0.6 + (0.5 - 0.6) * perBlock } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        sourceCount = 0;
        setUpFilter(kVan5, CFilter::kLowPass, 1000.0f, 1.0f);
        addSource(CFilter::kAudioList, 55, 0.5f, OutputPort::kAudio);
        // The first block starts the voice at gain 0.5, so the change that follows is a step
        // during play and not a start value.
        render(1);
        filter.setInputAmount(55, c.target, CFilter::kAudioList);
        render(1);
        EXPECT_NEAR(filter.audioInputs.entries[0].state, c.expected, 1e-5);
    }

    // A voice that starts after a stop takes its target gain and cutoff at once.
    filter.handleEvent(CFilter::kStopped);
    filter.setInputAmount(55, 0.9f, CFilter::kAudioList);
    filter.setCutoff(3000.0f);
    // The event is sent directly and nothing is rendered afterwards, so the values checked below
    // are set by the start itself.
    filter.handleEvent(CFilter::kRunning);
    EXPECT_EQ(filter.audioInputs.entries[0].state, 0.9f);
    EXPECT_EQ(filter.smoothedCutoff, 3000.0);
}

TEST_F(FilterTest, NonFiniteInputDoesNotSilenceTheFilterForGood)
{
    for (int type : { CFilter::kLowPass, CFilter::kHighPass, CFilter::kBandPass, CFilter::kBandReject })
    {
        for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        {
            SCOPED_TRACE("type " + std::to_string(type) + ", input " + std::to_string(bad));
            sourceCount = 0;
            // Resonance 2.0 is too low for the ladder to oscillate by itself, so the level
            // measured at the end has to come from the noise.
            setUpFilter(kVan5, type, 1000.0f, 2.0f);
            OutputPort& input = addSource(CFilter::kAudioList, 55, 1.0f, OutputPort::kAudio);
            const auto noise = noiseInto(input, 0.5f);
            const std::vector<float> out = render(64,
                                                  [&](int block)
                                                  {
                                                      noise(block);
                                                      if (block == 10)
                                                      {
                                                          input.write(5, bad);
                                                      }
                                                  });
            EXPECT_TRUE(audiotest::scanSamples(out).clean());
            // The bad sample falls in block 10 and this looks at blocks 32 to 63, by which time
            // the noise must be passing again.
            EXPECT_GT(audiotest::rms(tail(out, 32 * kBlockSize)), 0.01);
        }
    }
}

TEST_F(FilterTest, StateVariableTypesAddNoOffsetAfterASelfOscillatingLadder)
{
    for (int type : { CFilter::kHighPass, CFilter::kBandPass, CFilter::kBandReject })
    {
        SCOPED_TRACE("type " + std::to_string(type));
        setUpFilter(kVan5, CFilter::kLowPass, 1000.0f, 4.5f);
        // Makes sure the ladder really is ringing, so that there is leftover state for the next
        // type to take over.
        ASSERT_GT(audiotest::rms(render(200)), 0.1);
        filter.setType(type);
        const std::vector<float> out = render(200);
        // The first 100 blocks after the switch are left for that state to die away. With no input
        // connected, anything remaining after them would be an offset.
        EXPECT_LT(audiotest::peakAbs(tail(out, 100 * kBlockSize)), 1e-6);
    }
}

} // namespace
