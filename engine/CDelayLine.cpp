#include "engine/CDelayLine.h"

#include "engine/FlushTiny.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kChangeThreshold = 0.0001f;
constexpr float kInitTimeMs = 1000.0f;
// A time change crossfades the two read positions over this long (the time a 3 ms one-pole
// needs to pass 99 %).
constexpr float kCrossfadeMs = 14.0f;
} // namespace

CDelayLine::CDelayLine()
    : sampleRate(0.0f), samplesPerMs(0.0f), crossfade(1.0f), crossfadeStep(0.0f), smoothCoef(0.0f),
      mixTarget(0.0f), mixCurrent(0.0f), lastWrite(0), writeIndex(0), feedbackCurrent(0.0f),
      feedbackTarget(0.0f), maxTimeMs(0.0f), currentTimeMs(0.0f), targetTimeMs(0.0f), currentDelay(0),
      targetDelay(0), fadeTimeMs(0.0f), fadeDelay(0)
{
}

int CDelayLine::ringLength(float rate)
{
    // Rounded up so that the longest time fits; exactly the reference length at 44.1 kHz.
    const double samples = std::ceil(static_cast<double>(kReferenceLength) * rate / kReferenceRate);
    // Above the highest rate hosts use, the longest time is shortened instead of the ring grown.
    return samples >= 1.0 ? static_cast<int>(std::min(samples, static_cast<double>(kMaxLength))) : 1;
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
    free();
    updateRate(newSampleRate);
    return resizeForRate();
}

int CDelayLine::resizeForRate()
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
    lastWrite = 0;
    writeIndex = 0;
    // A new ring holds nothing to fade from.
    crossfade = 1.0f;
    currentDelay = delaySamples(currentTimeMs);
    targetDelay = delaySamples(targetTimeMs);
    return 0;
}

void CDelayLine::updateRate(float rate)
{
    sampleRate = rate;
    samplesPerMs = rate * 0.001f;
    // Per-sample one-pole coefficient of a 3 ms time constant.
    smoothCoef = static_cast<float>(1.0 - std::exp(-1.0 / (3.0 * samplesPerMs)));
    crossfadeStep = 1.0f / (kCrossfadeMs * samplesPerMs);
    // A crossfade in flight ends here; the next block starts a new one toward the target.
    crossfade = 1.0f;
    currentDelay = delaySamples(currentTimeMs);
    targetDelay = delaySamples(targetTimeMs);
}

int CDelayLine::delaySamples(float timeMs) const
{
    // A delay of the whole ring would read the sample just written (a 1-sample delay), so the
    // longest delay is one sample shorter than the ring.
    const int longest = std::max(buffer.size() - 1, 0);
    const float samples = samplesPerMs * timeMs;
    if (!(samples >= 0.0f))
    {
        return 0;
    }
    return samples < static_cast<float>(longest) ? static_cast<int>(samples) : longest;
}

int CDelayLine::tapIndex(int delay) const
{
    const int index = lastWrite - delay;
    return index < 0 ? index + buffer.size() : index;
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
        buffer.clear();
    }
}

void CDelayLine::process(const float* in, float* out, int count)
{
    if (crossfade == 1.0f)
    {
        if (targetDelay != currentDelay)
        {
            crossfade = 0.0f;
            fadeDelay = targetDelay;
            fadeTimeMs = targetTimeMs;
        }
        else
        {
            currentTimeMs = targetTimeMs;
        }
    }
    const bool fading = crossfade < 1.0f;
    const bool smoothing = std::fabs(feedbackCurrent - feedbackTarget) > kChangeThreshold
                           || std::fabs(mixCurrent - mixTarget) > kChangeThreshold;
    if (!smoothing)
    {
        feedbackCurrent = feedbackTarget;
        mixCurrent = mixTarget;
    }
    if (!fading && !smoothing)
    {
        for (int i = 0; i < count; ++i)
        {
            // The tap is read before the write, so a delay of D returns the input of D + 1
            // samples ago.
            const float tap = buffer[tapIndex(currentDelay)];
            buffer[writeIndex] = flushTiny(feedbackCurrent * tap + in[i]);
            lastWrite = writeIndex;
            writeIndex = writeIndex + 1 < buffer.size() ? writeIndex + 1 : 0;
            out[i] = flushTiny(tap * mixCurrent + (1.0f - mixCurrent) * out[i]);
        }
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        if (smoothing)
        {
            mixCurrent -= (mixCurrent - mixTarget) * smoothCoef;
            feedbackCurrent -= (feedbackCurrent - feedbackTarget) * smoothCoef;
        }
        float tap = buffer[tapIndex(currentDelay)];
        if (crossfade < 1.0f)
        {
            // An S-shaped weight: the fade starts and ends without a corner.
            crossfade = std::min(crossfade + crossfadeStep, 1.0f);
            const float weight = crossfade * crossfade * (3.0f - 2.0f * crossfade);
            tap += weight * (buffer[tapIndex(fadeDelay)] - tap);
            if (crossfade == 1.0f)
            {
                currentDelay = fadeDelay;
                currentTimeMs = fadeTimeMs;
            }
        }
        buffer[writeIndex] = flushTiny(feedbackCurrent * tap + in[i]);
        lastWrite = writeIndex;
        writeIndex = writeIndex + 1 < buffer.size() ? writeIndex + 1 : 0;
        out[i] = flushTiny(tap * mixCurrent + (1.0f - mixCurrent) * out[i]);
    }
}

void CDelayLine::free()
{
    buffer.release();
}
