#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CSynthEngine.h"
#include "engine/WaveReading.h"

// A note sounds at its own pitch from its first audible sample, in every mode, at 44.1 and
// 96 kHz, for the first note a voice plays after the engine starts and for a later one (glide
// and portamento off). The pitch is measured on what the oscillators render: the period between
// up-going zero crossings of oscillator A's sine (it starts on a crossing when the note starts)
// and of wave oscillator A playing the sine wave (put on a crossing before the note).
namespace
{

constexpr double kTolerance = 0.005;
// Sine wave row position whose value is 0 with the row rising as the phase runs down.
constexpr float kWaveCrossing = 32.0f;

// The wave oscillator's spline over every t-th row sample renders the row t/2 samples further
// on; its crossing lies that much earlier in phase.
float waveCrossingPhase(double frequency)
{
    const float step = frequency < WaveReading::kSplineFrom        ? 0.0f
                       : frequency < WaveReading::kSplineStep2From ? 1.0f
                       : frequency < WaveReading::kSplineStep4From ? 2.0f
                                                                     : 4.0f;
    return kWaveCrossing - 0.5f * step;
}
constexpr int kVelocity = 100;

enum class Chain
{
    Van5,
    Vs
};

// Up-going zero crossings after `first`, in samples, linearly interpolated. A signal that starts
// on its crossing may begin a rounding error below zero; that crossing is `first` itself.
std::vector<double> upCrossings(const std::vector<float>& x, double first)
{
    std::vector<double> crossings {first};
    for (size_t i = 1; i < x.size(); ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double at = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (at > first + 1.0)
            {
                crossings.push_back(at);
            }
        }
    }
    return crossings;
}

// Largest relative deviation from `expected` of the frequency of any period that overlaps the
// first `span` samples.
double worstDeviation(const std::vector<double>& crossings, double expected, double rate, double span)
{
    double worst = 0.0;
    for (size_t k = 1; k < crossings.size() && crossings[k - 1] < span; ++k)
    {
        const double frequency = rate / (crossings[k] - crossings[k - 1]);
        worst = std::max(worst, std::fabs(frequency / expected - 1.0));
    }
    return worst;
}

class NoteStartPitchTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (engine)
        {
            engine->freeBuffers();
        }
        setEngineRate(kDefaultSampleRate);
    }

    void start(int mode, float rate)
    {
        if (engine)
        {
            engine->freeBuffers();
        }
        engine = std::make_unique<CSynthEngine>();
        ASSERT_EQ(engine->init(), 0);
        engine->setSampleRate(rate);
        CPatchRouter& r = *engine->getPatchRouter();
        r.setSynthMode(mode, -1);
        // Oscillator A's sawtooth at middle C; wave oscillator A's sine an octave below.
        r.setOscWaveforms(0, -1, 1, 0, 0);
        r.setOscFrequency(0, 0, -1, 0.5f);
        r.setOscFrequency(0, 1, -1, 0.5f);
        r.setOscShape(0, 1, -1, 0.0f);
        for (int envelope = 0; envelope < 2; ++envelope)
        {
            r.setEnvelopeAttack(envelope, -1, 1.0f);
            r.setEnvelopeSustain(envelope, -1, 1.0f);
            r.setEnvelopeRelease(envelope, -1, 5.0f);
        }
        // The test reads both chains' oscillator A in every mode.
        voice().oscillators[0].acquireOutput(COscillator::kSine);
        voice().waveOscillators[0].acquireOutput();
    }

    CSynthVoice& voice() { return engine->voiceEngine.voices[0]; }

    // Plays a note from silence and returns the given chain's oscillator A from its first
    // audible sample on. Oscillator A only sounds from the block after its silent reset block;
    // wave oscillator A starts one sample after its crossing.
    std::vector<float> playNote(int note, Chain chain, int samples)
    {
        voice().waveOscillators[0].phase = static_cast<std::uint32_t>(
            waveCrossingPhase(notePitch(note, Chain::Vs)) * static_cast<float>(CWaveOscillator::kPhaseUnitsPerPoint));
        engine->getPatchRouter()->queueNoteEvent(CPatchRouter::kNoteOn, note, kVelocity);
        std::vector<float> out;
        int startBlock = -1;
        for (int block = 0; static_cast<int>(out.size()) < samples && block < 100000; ++block)
        {
            engine->renderBlock();
            if (startBlock < 0 && voice().active != 0)
            {
                startBlock = chain == Chain::Van5 ? block + 1 : block;
            }
            if (startBlock >= 0 && block >= startBlock)
            {
                const float* s = chain == Chain::Van5
                                     ? voice().oscillators[0].outputs[COscillator::kSine].samples()
                                     : voice().waveOscillators[0].output.samples();
                out.insert(out.end(), s, s + kBlockSize);
            }
        }
        return out;
    }

    // Releases the note and renders until the voice has gone idle.
    void releaseNote(int note)
    {
        engine->getPatchRouter()->queueNoteEvent(CPatchRouter::kNoteOff, note, 0);
        for (int block = 0; block < 20000 && (block < 2 || voice().active != 0); ++block)
        {
            engine->renderBlock();
        }
        ASSERT_EQ(voice().active, 0);
    }

    // The pitch a note settles at: the chain's base frequency moved by the key.
    double notePitch(int note, Chain chain)
    {
        const double base = chain == Chain::Van5 ? voice().oscillators[0].frequencyTarget
                                                 : voice().waveOscillators[0].baseFrequency;
        return base * std::pow(2.0, (note - 60) / 12.0);
    }

    std::unique_ptr<CSynthEngine> engine;
};

TEST_F(NoteStartPitchTest, EveryPeriodFromTheFirstAudibleSampleHasTheNotesPitch)
{
    struct Mode
    {
        const char* name;
        int mode;
        std::vector<Chain> chains;
    };
    const Mode modes[] = {
        {"Van5", CPatchRouter::kVan5, {Chain::Van5}},
        {"VS", CPatchRouter::kVs, {Chain::Vs}},
        {"Hybrid", CPatchRouter::kHybrid, {Chain::Van5, Chain::Vs}},
    };
    for (const Mode& m : modes)
        for (float rate : {44100.0f, 96000.0f})
            for (int note : {36, 60, 96})
                for (Chain chain : m.chains)
                {
                    const std::string chainName = chain == Chain::Van5 ? "oscillator A" : "wave oscillator A";
                    SCOPED_TRACE(testing::Message() << m.name << " " << chainName << ", note " << note << " at "
                                                    << rate << " Hz");
                    start(m.mode, rate);
                    // Eight periods, and at least 50 ms.
                    const double period = rate / notePitch(note, chain);
                    const int samples = static_cast<int>(std::max(9.0 * period, 0.06 * rate));
                    const double span = std::max(8.0 * period, 0.05 * rate);
                    const double first = chain == Chain::Van5 ? 0.0 : -1.0;

                    const std::vector<float> firstNote = playNote(note, chain, samples);
                    EXPECT_LT(worstDeviation(upCrossings(firstNote, first), notePitch(note, chain), rate, span),
                              kTolerance)
                        << "first note on the voice";
                    releaseNote(note);

                    // A later note on the same voice, after a note two octaves away.
                    const int other = note < 60 ? note + 24 : note - 24;
                    playNote(other, chain, samples);
                    releaseNote(other);
                    const std::vector<float> laterNote = playNote(note, chain, samples);
                    EXPECT_LT(worstDeviation(upCrossings(laterNote, first), notePitch(note, chain), rate, span),
                              kTolerance)
                        << "later note on the voice";
                    releaseNote(note);
                }
}

} // namespace
