/*
 * Checks the chorus LFO's rate in hertz, the range of its factor and its read at the end of the
 * sine table. Each advance returns a sine value, and factor then answers for that same step.
 */
#include "engine/CChorusLfo.h"

#include "tests/support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{

TEST(ChorusLfoTest, RateInHertzHoldsAtEverySampleRate)
{
    for (float sampleRate : {44100.0f, 48000.0f, 96000.0f, 192000.0f})
    {
        SCOPED_TRACE(sampleRate);
        CChorusLfo lfo;
        lfo.init(44100.0f);
        // Set after init at another rate, so a step still tied to 44.1 kHz would show: at 96 kHz
        // the peak would lie near 10.9 Hz instead of 5.
        lfo.setSampleRate(sampleRate);
        lfo.setRate(5.0f, 0.0f);
        std::vector<float> wave(static_cast<size_t>(sampleRate * 4.0f));
        for (float& sample : wave)
        {
            sample = lfo.advance();
        }
        EXPECT_NEAR(audiotest::peakFrequency(wave, sampleRate, 1.0, 50.0), 5.0, 0.02);
    }
}

TEST(ChorusLfoTest, FactorSpansAQuarterToFourTimesAtFullDepth)
{
    CChorusLfo lfo;
    lfo.init(44100.0f);
    lfo.setRate(10.0f, 0.0f);
    float lowest = 10.0f;
    float highest = 0.0f;
    // One second at 10 Hz is ten full cycles, so the sine reaches -1 and 1 and the factor 0.25 and
    // 4.
    for (int i = 0; i < 44100; ++i)
    {
        const float sine = lfo.advance();
        const float factor = lfo.factor(1.0f);
        ASSERT_NEAR(factor, std::pow(4.0f, sine), 1e-3f);
        EXPECT_FLOAT_EQ(lfo.factor(0.0f), 1.0f);
        lowest = std::min(lowest, factor);
        highest = std::max(highest, factor);
    }
    EXPECT_NEAR(lowest, 0.25f, 1e-3f);
    EXPECT_NEAR(highest, 4.0f, 1e-2f);
}

TEST(ChorusLfoTest, PhaseBetweenTheLastEntryAndTheWrapGivesTheSineThere)
{
    // A step of 8191.5 table entries lands between the last entry and the full cycle; the read
    // must stay inside the table and give the sine there.
    CChorusLfo lfo;
    // With a sample rate equal to the table length, the rate in hertz is the step in entries. The
    // sine there is about -0.00038.
    lfo.init(8192.0f);
    lfo.setRate(8191.5f, 0.0f);
    const float expected = static_cast<float>(std::sin(2.0 * std::numbers::pi * 8191.5 / 8192.0));
    EXPECT_NEAR(lfo.advance(), expected, 1e-6f);
}

} // namespace
