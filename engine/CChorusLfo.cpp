#include "engine/CChorusLfo.h"

#include "engine/FloatToInt.h"

#include <array>
#include <cmath>
#include <numbers>

namespace
{
constexpr int kExpLast = CChorusLfo::kExpSize - 2;
constexpr float kMinRate = 0.000001f;

struct ChorusTables
{
    std::array<float, CChorusLfo::kSineSize + 1> sine;
    std::array<float, CChorusLfo::kExpSize> exp;
};

// Filled once, by the first modulator that is built.
const ChorusTables& sharedTables()
{
    static const ChorusTables tables = [] {
        ChorusTables t {};
        // One guard entry equal to the first so that interpolation at the last entry needs no wrap.
        for (int j = 0; j < CChorusLfo::kSineSize; ++j)
        {
            t.sine[j] = static_cast<float>(std::sin(2.0 * std::numbers::pi * j / CChorusLfo::kSineSize));
        }
        t.sine[CChorusLfo::kSineSize] = t.sine[0];
        // Entry k = 4^((2k - last) / last): 0.25 at 0, 1 at the centre, 4 at the last entry.
        for (int k = 0; k < CChorusLfo::kExpSize; ++k)
        {
            t.exp[k] = static_cast<float>(std::pow(4.0, (2.0 * k - kExpLast) / kExpLast));
        }
        return t;
    }();
    return tables;
}
} // namespace

CChorusLfo::CChorusLfo()
    : sampleRate(0.0f), samplePeriod(0.0f), phase(0.0), sine(sharedTables().sine.data()), rate(0.0f),
      phaseOffset(0.0f), lastSine(0.0f), expScale(0.0f), expCenter(0.0f),
      expTable(sharedTables().exp.data())
{
}

void CChorusLfo::init(float newSampleRate)
{
    setSampleRate(newSampleRate);
    phase = 0.0;
    rate = 0.1f;
    phaseOffset = 0.0f;
    lastSine = 0.0f;
    expScale = kExpLast * 0.5f;
    expCenter = kExpLast * 0.5f;
}

void CChorusLfo::setSampleRate(float newSampleRate)
{
    sampleRate = newSampleRate;
    samplePeriod = 1.0f / newSampleRate;
}

void CChorusLfo::setRate(float newRate, float newPhaseOffset)
{
    rate = newRate < kMinRate ? kMinRate : newRate;
    phaseOffset = newPhaseOffset;
}

float CChorusLfo::advance()
{
    // The phase wraps once it passes the last entry, so it stays in (-1, last]: the guard entry
    // serves the last segment, and a phase just below 0 truncates to entry 0 and extrapolates
    // along the first segment.
    phase += static_cast<double>(kSineSize) * samplePeriod * rate;
    if (phase > kSineSize - 1)
    {
        phase -= kSineSize * std::ceil((phase - (kSineSize - 1)) / kSineSize);
    }
    // Only a rate that is not a finite number gets here without a phase in (-1, last].
    if (!(phase > -1.0 && phase <= kSineSize - 1))
    {
        phase = 0.0;
    }
    const int index = static_cast<int>(phase);
    const float fraction = static_cast<float>(phase - index);
    lastSine = sine[index] + fraction * (sine[index + 1] - sine[index]);
    return lastSine;
}

float CChorusLfo::factor(float depth) const
{
    const float x = depth * lastSine * expScale + expCenter;
    const int index = truncateInRange(x, 0, kExpLast);
    const float fraction = x - static_cast<float>(index);
    return expTable[index] + fraction * (expTable[index + 1] - expTable[index]);
}
