#include "engine/CDelayLine.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
constexpr float kTiny = 1e-37f;
constexpr float kChangeThreshold = 0.0001f;
constexpr float kCrossfadeDone = 0.99f;
constexpr float kInitTimeMs = 1000.0f;

float flushTiny(float value)
{
    return (value > -kTiny && value < kTiny) ? 0.0f : value;
}
} // namespace

CDelayLine::CDelayLine()
    : sampleRate(0.0f), samplesPerMs(0.0f), crossfade(1.0f), smoothCoef(0.0f), mixTarget(0.0f),
      mixCurrent(0.0f), length(kReferenceLength), mask(kReferenceLength - 1), lastWrite(0),
      writeIndex(0), feedbackCurrent(0.0f), feedbackTarget(0.0f), maxTimeMs(0.0f),
      currentTimeMs(0.0f), targetTimeMs(0.0f), currentDelay(0), targetDelay(0)
{
}

int CDelayLine::init(float newSampleRate)
{
    crossfade = 1.0f;
    mixTarget = mixCurrent = 1.0f;
    lastWrite = 0;
    writeIndex = 0;
    feedbackCurrent = feedbackTarget = 0.0f;
    // The longest time is the reference ring at the reference rate, whatever the rate.
    maxTimeMs = kReferenceLength / (kReferenceRate * 0.001f);
    currentTimeMs = targetTimeMs = kInitTimeMs;
    updateRate(newSampleRate);

    buffer.reset(new (std::nothrow) float[kCapacity]);
    if (!buffer)
    {
        return 1;
    }
    std::fill_n(buffer.get(), kCapacity, 0.0f);
    return 0;
}

void CDelayLine::updateRate(float rate)
{
    sampleRate = rate;
    samplesPerMs = rate * 0.001f;
    // Per-sample one-pole coefficient of a 3 ms time constant.
    smoothCoef = static_cast<float>(1.0 - std::exp(-1.0 / (3.0 * samplesPerMs)));

    // Smallest power-of-two ring that holds the longest time at this rate.
    const double needed = static_cast<double>(kReferenceLength) * rate / kReferenceRate;
    length = kReferenceLength;
    while (length < needed && length < kCapacity)
    {
        length *= 2;
    }
    mask = length - 1;
    currentDelay = delaySamples(currentTimeMs);
    targetDelay = delaySamples(targetTimeMs);
}

int CDelayLine::delaySamples(float timeMs) const
{
    // A delay of the whole ring would read the sample just written (a 1-sample delay), so the
    // longest delay is one sample shorter than the ring.
    const int samples = static_cast<int>(samplesPerMs * timeMs);
    return std::min(samples, length - 1);
}

void CDelayLine::setSampleRate(float newSampleRate)
{
    if (newSampleRate == sampleRate)
    {
        return;
    }
    updateRate(newSampleRate);
    lastWrite = 0;
    writeIndex = 0;
    clear();
}

void CDelayLine::setMix(float value)
{
    mixTarget = value;
}

void CDelayLine::setFeedback(float value)
{
    feedbackTarget = value > kMaxFeedback ? kMaxFeedback : value;
}

void CDelayLine::setTime(bool sync, float value, double tempo)
{
    if (!sync)
    {
        targetTimeMs = value;
    }
    else if (tempo != 0.0)
    {
        const double beatMs = 60000.0 / tempo;
        targetTimeMs = static_cast<float>(value >= 0.0f ? beatMs * value : beatMs / -value);
    }
    if (targetTimeMs > maxTimeMs)
    {
        targetTimeMs = maxTimeMs;
    }
    targetDelay = delaySamples(targetTimeMs);
}

void CDelayLine::clear()
{
    if (buffer)
    {
        std::fill_n(buffer.get(), length, 0.0f);
    }
}

void CDelayLine::process(const float* in, float* out, int count)
{
    const bool changing = targetTimeMs != currentTimeMs
                          || std::fabs(feedbackCurrent - feedbackTarget) > kChangeThreshold
                          || std::fabs(mixCurrent - mixTarget) > kChangeThreshold;
    if (changing)
    {
        if (crossfade == 1.0f)
        {
            crossfade = 0.0f;
        }
        for (int i = 0; i < count; ++i)
        {
            mixCurrent -= (mixCurrent - mixTarget) * smoothCoef;
            feedbackCurrent -= (feedbackCurrent - feedbackTarget) * smoothCoef;
            crossfade -= (crossfade - 1.0f) * smoothCoef;

            // The tap is read before the write, so a delay of D returns the input of D + 1
            // samples ago.
            const float oldTap = buffer[(lastWrite - currentDelay) & mask];
            const float newTap = buffer[(lastWrite - targetDelay) & mask];
            const float tap = (1.0f - crossfade) * oldTap + crossfade * newTap;

            buffer[writeIndex] = flushTiny(feedbackCurrent * tap + in[i]);
            lastWrite = writeIndex;
            writeIndex = (writeIndex + 1) & mask;
            out[i] = flushTiny(tap * mixCurrent + (1.0f - mixCurrent) * out[i]);
        }
        if (crossfade > kCrossfadeDone)
        {
            crossfade = 1.0f;
            currentTimeMs = targetTimeMs;
            currentDelay = delaySamples(currentTimeMs);
        }
        return;
    }

    feedbackCurrent = feedbackTarget;
    mixCurrent = mixTarget;
    for (int i = 0; i < count; ++i)
    {
        const float tap = buffer[(lastWrite - currentDelay) & mask];
        buffer[writeIndex] = flushTiny(feedbackCurrent * tap + in[i]);
        lastWrite = writeIndex;
        writeIndex = (writeIndex + 1) & mask;
        out[i] = flushTiny(tap * mixCurrent + (1.0f - mixCurrent) * out[i]);
    }
}

void CDelayLine::free()
{
    buffer.reset();
}
