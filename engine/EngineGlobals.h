#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>

// Process-wide rate values and tables read by every engine module. All engines in one process
// share them: the last sample rate set by any instance is the one every instance uses. The rate
// values are atomics because instances on other threads set them while one renders.

inline constexpr int kBlockSize = 32;
inline constexpr int kVoiceCount = 32;
inline constexpr float kDefaultSampleRate = 44100.0f;

extern std::atomic<float> gSampleRate;
extern std::atomic<float> gSamplesPerMs;
extern std::atomic<float> gSamplePeriod;
extern std::atomic<float> gRateOver32k;
extern std::atomic<float> g32kOverRate;

// Per-sample coefficient of the output gain smoothing (40 ms), computed by CSynthEngine::init.
extern std::atomic<float> gOutputGainCoef;

// One sine period of 8192 entries plus a guard entry so that interpolation at 8191 may read 8192.
inline constexpr int kSineTableLength = 8192;
extern const int gSineTableLength;
extern const std::array<float, kSineTableLength + 1> gSineTable;

// Per-voice analogue drift values, entry 0 first.
extern const float gVoiceDrift[kVoiceCount];

// Sets the five rate values from a sample rate in Hz.
void setEngineRate(float sampleRate);

// True when two values are the same bit for bit. A one-pole glide whose step leaves its value
// unchanged this way holds that value from then on, so the rest of its block need not run it.
inline bool sameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

inline bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
