#pragma once

#include <array>

#include "engine/EngineGlobals.h"

// The Van5 oscillator's step heights jitter by a logistic map in single precision. Rounded to
// floats, the map runs from each oscillator's start into a cycle of 1174 values after a run-in
// of a few thousand steps, so its whole course is a table: built at compile time with the map's
// own float arithmetic, walked by the oscillator sixteen values a block.
namespace jitter
{
constexpr float kGain = 0.98f;
// Values the oscillator reads per block: one per pair of samples.
constexpr int kValuesPerBlock = kBlockSize / 2;
// Oscillators of a voice are numbered from 1; each number starts its own run.
constexpr int kNumbers = 3;

// One step of the map, kept away from its fixed points.
constexpr float next(float x)
{
    x = 4.0f * kGain * x * (1.0f - x);
    if (x < 1e-6f)
    {
        return 1e-5f;
    }
    if (x > 0.999999f)
    {
        return 0.99999f;
    }
    return x;
}

constexpr float start(int number)
{
    return static_cast<float>(number) * 0.01f;
}

struct Shape
{
    int runIn; // steps before the first value of the cycle
    int cycle; // length of the cycle
};

// Brent's cycle finding on the map from the given start.
constexpr Shape findShape(float first)
{
    int power = 1;
    int cycle = 1;
    float tortoise = first;
    float hare = next(first);
    while (tortoise != hare)
    {
        if (power == cycle)
        {
            tortoise = hare;
            power *= 2;
            cycle = 0;
        }
        hare = next(hare);
        ++cycle;
    }
    tortoise = hare = first;
    for (int i = 0; i < cycle; ++i)
    {
        hare = next(hare);
    }
    int runIn = 0;
    while (tortoise != hare)
    {
        tortoise = next(tortoise);
        hare = next(hare);
        ++runIn;
    }
    return {runIn, cycle};
}

constexpr Shape kShapes[kNumbers] = {findShape(start(0)), findShape(start(1)), findShape(start(2))};

// The map's values from its start (entry 0) through the run-in and one cycle, then the cycle's
// first values again, so that a block's sixteen values always lie side by side.
template <int Number>
constexpr auto makeSequence()
{
    constexpr Shape shape = kShapes[Number];
    std::array<float, shape.runIn + shape.cycle + kValuesPerBlock> values {};
    float x = start(Number);
    for (int i = 0; i < shape.runIn + shape.cycle; ++i)
    {
        values[i] = x;
        x = next(x);
    }
    for (int i = 0; i < kValuesPerBlock; ++i)
    {
        values[shape.runIn + shape.cycle + i] = values[shape.runIn + i];
    }
    return values;
}

inline constexpr auto kSequence0 = makeSequence<0>();
inline constexpr auto kSequence1 = makeSequence<1>();
inline constexpr auto kSequence2 = makeSequence<2>();
inline constexpr const float* kSequences[kNumbers] = {kSequence0.data(), kSequence1.data(), kSequence2.data()};
} // namespace jitter
