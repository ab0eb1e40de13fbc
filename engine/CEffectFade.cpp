/*
 * Turns an on/off switch into a linear per-sample ramp, shapes it into shares, and applies them
 * when blend runs after advance.
 */
#include "engine/CEffectFade.h"

#include <algorithm>

void CEffectFade::init(float sampleRate)
{
    progress = 0.0f;
    setSampleRate(sampleRate);
}

void CEffectFade::setSampleRate(float sampleRate)
{
    // Fade length in samples, inverted: at 44100 Hz 10 ms are 441 samples.
    step = 1.0f / (kFadeMs * sampleRate * 0.001f);
}

void CEffectFade::advance(bool on, float* shares, int count)
{
    for (int i = 0; i < count; ++i)
    {
        progress = on ? std::min(progress + step, 1.0f) : std::max(progress - step, 0.0f);
        shares[i] = progress * progress * (3.0f - 2.0f * progress);
    }
}

void CEffectFade::blend(const float* shares, const float* dry, float* out, int count)
{
    for (int i = 0; i < count; ++i)
    {
        out[i] = dry[i] + shares[i] * (out[i] - dry[i]);
    }
}
