#pragma once

#include <algorithm>
#include <iterator>

#include "engine/SignalBufferPool.h"

// What a port without a buffer reads as.
inline constexpr float kSilentPortBlock[kBlockSize] = {};

// The record through which a module shares one output buffer with its consumers. Consumers keep
// the port, not the buffer, and read the port's buffer every block. A port without a buffer (the
// pool ran dry, or nobody holds it) reads as a block of zeros and ignores writes.
struct OutputPort
{
    enum RateKind
    {
        kAudio = 0,
        kControl = 1,
        kBlockValue = 2
    };

    SignalBuffer* buffer = nullptr;
    int rateKind = kAudio;
    int offsetFlag = 0;
    float low = 0.0f;
    float high = 1.0f;
    int holders = 0;
    int inUse = 0;

    // The first holder takes a buffer from the pool.
    OutputPort* acquire(SignalBufferPool& pool);
    // The last holder gives the buffer back; the port then holds none.
    void release(SignalBufferPool& pool);

    // Used by every module in every block, so kept where the compiler can inline them.
    const float* samples() const { return buffer != nullptr ? buffer->samples : kSilentPortBlock; }
    float valueAt(int index) const { return buffer != nullptr ? buffer->samples[index] : 0.0f; }
    void write(int index, float value);
    void fill(float value)
    {
        if (buffer != nullptr)
        {
            std::fill(std::begin(buffer->samples), std::end(buffer->samples), value);
        }
    }
    void clear() { fill(0.0f); }
};
