/*
 * Keeps one zero-filled block of samples together with its length.
 */
#include "engine/SampleRing.h"

#include <algorithm>
#include <new>

bool SampleRing::resize(int newLength)
{
    // The old block stays in place until the new one exists, so a failed allocation changes
    // nothing.
    std::unique_ptr<float[]> fresh(new (std::nothrow) float[newLength]);
    if (!fresh)
    {
        return false;
    }
    std::fill_n(fresh.get(), newLength, 0.0f);
    samples = std::move(fresh);
    length = newLength;
    return true;
}

void SampleRing::clear()
{
    // After release the length is 0, so the null pointer is not written through.
    std::fill_n(samples.get(), length, 0.0f);
}

void SampleRing::release()
{
    samples.reset();
    length = 0;
}
