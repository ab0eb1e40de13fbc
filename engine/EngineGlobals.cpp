/*
 * Holds the storage for the shared rate values, the sine table and the voice drift values. The
 * rates start out at the default rate, and setEngineRate replaces all five together.
 */
#include "engine/EngineGlobals.h"

#include <cmath>
#include <numbers>

std::atomic<float> gSampleRate = kDefaultSampleRate;
std::atomic<float> gSamplesPerMs = kDefaultSampleRate * 0.001f;
std::atomic<float> gSamplePeriod = 1.0f / kDefaultSampleRate;
std::atomic<float> gRateOver32k = kDefaultSampleRate * 3.125e-5f;
std::atomic<float> g32kOverRate = 1.0f / (kDefaultSampleRate * 3.125e-5f);

std::atomic<float> gOutputGainCoef = 0.0f;

namespace
{
std::array<float, kSineTableLength + 1> makeSineTable()
{
    std::array<float, kSineTableLength + 1> table {};
    for (int i = 0; i < kSineTableLength; ++i)
    {
        table[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kSineTableLength));
    }
    // The guard repeats entry 0 exactly; computing sin(2 pi) would leave a small rounding residue.
    table[kSineTableLength] = 0.0f;
    return table;
}
}

const int gSineTableLength = kSineTableLength;
const std::array<float, kSineTableLength + 1> gSineTable = makeSineTable();

const float gVoiceDrift[kVoiceCount] = {
    -0.6813f, -0.3795f, 0.8318f,  -0.1934f, 0.7095f,  -0.4289f, -0.3046f, 0.1897f,
    0.1934f,  -0.6822f, -0.3028f, 0.5417f,  -0.1509f, 0.3412f,  0.6979f,  -0.3784f,
    0.8600f,  0.8537f,  0.5936f,  0.4966f,  0.8998f,  0.8216f,  0.6449f,  -0.8180f,
    -0.6602f, -0.3420f, 0.5028f,  0.2897f,  0.3412f,  -0.5341f, 0.7271f,  -0.3093f,
};

// The rate must not be zero, as two values divide by it. 48000 gives 48 samples per ms and ratios
// of 1.5 and about 0.667.
void setEngineRate(float sampleRate)
{
    gSampleRate = sampleRate;
    gSamplesPerMs = sampleRate * 0.001f;
    gSamplePeriod = 1.0f / sampleRate;
    gRateOver32k = sampleRate * 3.125e-5f;
    g32kOverRate = 1.0f / (sampleRate * 3.125e-5f);
}
