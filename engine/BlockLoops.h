#pragma once

#include "engine/EngineGlobals.h"

// Loops over one block of distinct buffers, which the compiler may run several samples at a time.

inline void writeScaled(float* __restrict out, const float* __restrict in, float gain)
{
    for (int n = 0; n < kBlockSize; ++n)
    {
        out[n] = gain * in[n];
    }
}

inline void addScaled(float* __restrict out, const float* __restrict in, float gain)
{
    for (int n = 0; n < kBlockSize; ++n)
    {
        out[n] += gain * in[n];
    }
}

inline void writeProducts(float* __restrict out, const float* __restrict in, const float* __restrict gains)
{
    for (int n = 0; n < kBlockSize; ++n)
    {
        out[n] = gains[n] * in[n];
    }
}

inline void addProducts(float* __restrict out, const float* __restrict in, const float* __restrict gains)
{
    for (int n = 0; n < kBlockSize; ++n)
    {
        out[n] += gains[n] * in[n];
    }
}

inline void multiplyScaled(float* __restrict out, const float* __restrict in, float gain)
{
    for (int n = 0; n < kBlockSize; ++n)
    {
        out[n] *= gain * in[n];
    }
}

inline void multiplyBy(float* __restrict out, const float* __restrict factors)
{
    for (int n = 0; n < kBlockSize; ++n)
    {
        out[n] *= factors[n];
    }
}

// Sets samples from..31 to value; a select over the whole block, so it runs several samples at a time.
inline void fillFrom(float* out, int from, float value)
{
    for (int n = 0; n < kBlockSize; ++n)
    {
        out[n] = n >= from ? value : out[n];
    }
}

inline void addSum(float* __restrict out, const float* a, const float* b)
{
    for (int n = 0; n < kBlockSize; ++n)
    {
        out[n] += a[n] + b[n];
    }
}
