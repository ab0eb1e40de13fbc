/*
 * Makes a chorus by writing the mono mix of a stereo block into a power-of-two ring and reading
 * delayed, modulated copies back for each side. process works sample by sample: it stores the mix,
 * reads the taps with the delay factors and stereo offsets left by the previous sample, then steps
 * the modulators for the next one. setParams sets targets for mix, depth and centre, which process
 * approaches gradually, and the type, which it fades to. init must come first because it allocates
 * the ring, and a new rate takes setSampleRate followed by resizeForRate.
 */
#include "engine/CChorus.h"

#include "engine/FloatToInt.h"
#include "engine/FlushTiny.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kInitRate = 0.015f;
// Modulation rates relative to the first tap: at 1 Hz the second runs at about 0.707 Hz and the
// third at 0.354 Hz.
constexpr float kTapRatio2 = 0.707106f;
constexpr float kTapRatio3 = 0.707106f * 0.5f;
// The stereo offsets swing between 0 and offsetDepth x 100 ms.
constexpr float kOffsetScale = 50.0f;
// A tap that the type adds or drops fades in or out over this long.
constexpr float kTapFadeMs = 10.0f;

// Moves a tap's fade one step toward 1 while the type uses the tap, else toward 0, and returns
// the tap's gain: an S-shaped curve of the fade, so that it starts and ends without a corner.
float fadeTap(float& fade, bool used, float step)
{
    // The limits make a finished fade exactly 0 or 1, and process relies on the exact 0 to stop
    // reading a tap.
    fade = used ? std::min(fade + step, 1.0f) : std::max(fade - step, 0.0f);
    return fade * fade * (3.0f - 2.0f * fade);
}
} // namespace

CChorus::CChorus()
    : sampleRate(0.0f), samplesPerMs(0.0f), smoothCoef(0.0), wetTarget(0.0f), dryTarget(0.0f),
      wetCurrent(0.0), dryCurrent(0.0), mask(0), lastWrite(0), writeIndex(0),
      depthCurrent(0.0), depthTarget(0.0f), centerTarget(0.0f), centerCurrent(0.0),
      tapFactor1(0.0f), tapFactor2(0.0f), tapFactor3(0.0f), tapLevel2(0.0f), tapLevel3(0.0f),
      tapFadeStep(0.0f), offsetDepth(0.0f), type(0), offsetLeft(0.0f), offsetRight(0.0f)
{
}

int CChorus::ringLength(float rate)
{
    // Three neighbouring samples are read around each tap.
    const double needed = static_cast<double>(rate) * 0.001 * kLongestTapMs + 3.0;
    int samples = 4;
    // At 48 kHz 4803 samples are needed, so the length becomes 8192. Doubling keeps it a power of
    // two, which the index mask depends on.
    while (samples < needed && samples < kMaxLength)
    {
        samples *= 2;
    }
    return samples;
}

int CChorus::init(float newSampleRate)
{
    updateRate(newSampleRate);
    wetTarget = dryTarget = 0.5f;
    wetCurrent = dryCurrent = 0.5;
    lastWrite = 0;
    writeIndex = 0;
    depthCurrent = 0.5;
    depthTarget = 0.0f;
    centerTarget = 0.0f;
    centerCurrent = 5.0;
    tapFactor1 = tapFactor2 = tapFactor3 = 0.0f;
    tapLevel2 = tapLevel3 = 0.0f;
    offsetDepth = 0.1f;
    type = 0;
    offsetLeft = offsetRight = 0.0f;

    for (CChorusLfo& modulator : modulators)
    {
        modulator.init(newSampleRate);
        modulator.setRate(kInitRate, 0.0f);
    }
    free();
    return resizeForRate();
}

void CChorus::updateRate(float rate)
{
    sampleRate = rate;
    samplesPerMs = rate * 0.001f;
    // Per-sample one-pole coefficient of a 40 ms time constant.
    smoothCoef = 1.0 - std::exp(-1.0 / (40.0 * samplesPerMs));
    tapFadeStep = 1.0f / (kTapFadeMs * samplesPerMs);
}

void CChorus::setSampleRate(float newSampleRate)
{
    if (newSampleRate == sampleRate)
    {
        return;
    }
    updateRate(newSampleRate);
    for (CChorusLfo& modulator : modulators)
    {
        modulator.setSampleRate(newSampleRate);
    }
    if (buffer)
    {
        buffer.clear();
    }
    lastWrite = 0;
    writeIndex = 0;
}

int CChorus::resizeForRate()
{
    const int wanted = ringLength(sampleRate);
    if (buffer && buffer.size() == wanted)
    {
        return 0;
    }
    if (!buffer.resize(wanted))
    {
        return 1;
    }
    // Reached only with the new ring in place: after a failed resize the mask still fits the old
    // one.
    mask = wanted - 1;
    lastWrite = 0;
    writeIndex = 0;
    return 0;
}

void CChorus::setParams(float wet, int newType, float center, float depth, float rate,
                        float offsetRate, float newOffsetDepth)
{
    wetTarget = wet;
    dryTarget = 1.0f - wet;
    type = newType;
    centerTarget = center;
    depthTarget = depth > 1.0f ? 1.0f : depth;
    modulators[0].setRate(rate, 0.0f);
    modulators[1].setRate(rate * kTapRatio2, 0.0f);
    modulators[2].setRate(rate * kTapRatio3, 0.0f);
    modulators[3].setRate(offsetRate, 0.0f);
    offsetDepth = newOffsetDepth * 0.25f;
}

float CChorus::readTap(float delayMs) const
{
    const float delay = delayMs * samplesPerMs;
    const int whole = truncateInRange(delay, 0, mask);
    const double f = delay - whole;
    // The fraction f blends three neighbours. At f = 0 their weights are -0.5, -0.5 and 0, at f =
    // 0.5 they are -0.125, -0.75 and -0.125. They add up to -1 for every f, so a constant input
    // keeps its size, and the mask wraps indices that fall below 0.
    const double x0 = buffer[(lastWrite - whole) & mask];
    const double x1 = buffer[(lastWrite - whole - 1) & mask];
    const double x2 = buffer[(lastWrite - whole - 2) & mask];
    // Quadratic B-spline weights with the sign inverted: the tap comes out phase-inverted.
    const double value = -0.5 * (1.0 - f) * (1.0 - f) * x0
                         + (1.5 * f * f - 0.5 * (1.0 + f) * (1.0 + f)) * x1
                         - 0.5 * f * f * x2;
    return static_cast<float>(value);
}

void CChorus::process(const float* inL, const float* inR, float* outL, float* outR, int count)
{
    // Decided once per call. The dry gain needs no test of its own: it and the wet gain start at
    // 0.5, their targets add up to 1 and they share a coefficient, so both are equally far from
    // their targets.
    const bool changing = std::fabs(wetCurrent - wetTarget) > 0.0001
                          || std::fabs(depthCurrent - depthTarget) > 0.0001
                          || std::fabs(centerCurrent - centerTarget) > 0.01;
    if (!changing)
    {
        wetCurrent = wetTarget;
        dryCurrent = dryTarget;
        depthCurrent = depthTarget;
        centerCurrent = centerTarget;
    }

    for (int i = 0; i < count; ++i)
    {
        if (changing)
        {
            wetCurrent -= (wetCurrent - wetTarget) * smoothCoef;
            dryCurrent -= (dryCurrent - dryTarget) * smoothCoef;
            depthCurrent -= (depthCurrent - depthTarget) * smoothCoef;
            centerCurrent -= (centerCurrent - centerTarget) * smoothCoef;
        }

        // Both inputs are read before either output is written, which is what allows processing in
        // place.
        const float dryL = inL[i];
        const float dryR = inR[i];
        buffer[writeIndex] = flushTiny((dryL + dryR) * 0.5f);
        lastWrite = writeIndex;
        writeIndex = (writeIndex + 1) & mask;

        const float center = static_cast<float>(centerCurrent);
        const float depth = static_cast<float>(depthCurrent);
        const float wet = static_cast<float>(wetCurrent);
        const float dry = static_cast<float>(dryCurrent);

        const float gain2 = fadeTap(tapLevel2, type >= 1, tapFadeStep);
        const float gain3 = fadeTap(tapLevel3, type == 2, tapFadeStep);

        // The factor scales the centre: with 5 ms and factors from 0.25 to 4 the tap moves between
        // 1.25 and 20 ms, plus the side's offset.
        float a = center * tapFactor1;
        float left = readTap(offsetLeft + a);
        float right = readTap(offsetRight + a);
        if (tapLevel2 > 0.0f)
        {
            a = center * tapFactor2;
            left += gain2 * readTap(offsetLeft + a);
            right += gain2 * readTap(offsetRight + a);
        }
        if (tapLevel3 > 0.0f)
        {
            a = center * tapFactor3;
            left += gain3 * readTap(offsetLeft + a);
            right += gain3 * readTap(offsetRight + a);
        }

        // A modulator whose tap is silent stands still.
        if (tapLevel3 > 0.0f)
        {
            modulators[2].advance();
            tapFactor3 = modulators[2].factor(depth);
        }
        if (tapLevel2 > 0.0f)
        {
            modulators[1].advance();
            tapFactor2 = modulators[1].factor(depth);
        }
        modulators[0].advance();
        tapFactor1 = modulators[0].factor(depth);

        outL[i] = flushTiny(dry * dryL + wet * left);
        outR[i] = flushTiny(dry * dryR + wet * right);

        const float swing = modulators[3].advance();
        const float k = offsetDepth * kOffsetScale;
        // The two offsets add up to 2k: with offsetDepth 0.1, k is 5 ms and a swing of 0.5 gives
        // 7.5 ms left and 2.5 ms right.
        offsetLeft = (1.0f + swing) * k;
        offsetRight = k - k * swing;
    }
}

void CChorus::feed(const float* inL, const float* inR, int count)
{
    // Same ring write as in process, while the fades, modulators and smoothed values stand still.
    for (int i = 0; i < count; ++i)
    {
        buffer[writeIndex] = flushTiny((inL[i] + inR[i]) * 0.5f);
        lastWrite = writeIndex;
        writeIndex = (writeIndex + 1) & mask;
    }
}

void CChorus::free()
{
    buffer.release();
    mask = 0;
}
