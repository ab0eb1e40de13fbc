#pragma once

#include <memory>

// The sample storage of an effect's ring, sized for one sample rate at a time. Re-sizing
// allocates, so an effect does it only where its audio cannot be processed.
class SampleRing
{
public:
    // Replaces the samples by `length` cleared ones. Returns false when they cannot be
    // allocated; the ring then keeps its samples.
    bool resize(int length);
    void clear();
    void release();

    int size() const { return length; }
    explicit operator bool() const { return samples != nullptr; }
    float& operator[](int index) { return samples[index]; }
    float operator[](int index) const { return samples[index]; }

private:
    std::unique_ptr<float[]> samples;
    int length = 0;
};
