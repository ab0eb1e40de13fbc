#pragma once

#include <array>

// Where each SourceId (0..111) of a voice leads: the module kind, its index in the voice (or in
// the voice engine for the global modules) and the module's own output number. For the control
// hub the output number is the hub's source kind.
enum class SourceModule
{
    kNone,
    kOscillator,
    kWaveOscillator,
    kFilter,
    kEnvelope,
    kLoopEnvelope,
    kAmplifier,
    kPan,
    kVoiceNoise,
    kGlobalLfo,
    kGlobalNoise,
    kHub,
    kMixer
};

struct SourceRoute
{
    SourceModule module = SourceModule::kNone;
    int index = 0;
    int output = 0;
};

inline constexpr int kSourceIdCount = 112;

// Control hub source kinds.
inline constexpr int kHubWheel = 0;
inline constexpr int kHubBend = 1;
inline constexpr int kHubAftertouch = 2;
inline constexpr int kHubGate = 4;
inline constexpr int kHubKeyPitch = 6;
inline constexpr int kHubVelocity = 104;

constexpr std::array<SourceRoute, kSourceIdCount> makeSourceTable()
{
    std::array<SourceRoute, kSourceIdCount> table {};

    // Oscillators A and B: six outputs each, in the order sine, sawtooth, triangle, pulse, mix,
    // sync, then B's poly-mod output.
    constexpr int oscillatorOutputs[6] = { 3, 0, 2, 1, 4, 5 };
    for (int k = 0; k < 2; ++k)
    {
        for (int j = 0; j < 6; ++j)
        {
            table[6 * k + j] = { SourceModule::kOscillator, k, oscillatorOutputs[j] };
        }
    }
    table[12] = { SourceModule::kOscillator, 1, 6 };

    for (int k = 0; k < 4; ++k)
    {
        table[55 + k] = { SourceModule::kWaveOscillator, k, 0 };
    }
    table[59] = { SourceModule::kFilter, 0, 0 };
    table[60] = { SourceModule::kFilter, 1, 0 };
    table[62] = { SourceModule::kEnvelope, 0, 0 };
    table[63] = { SourceModule::kEnvelope, 1, 0 };
    table[70] = { SourceModule::kLoopEnvelope, 0, 0 };
    table[71] = { SourceModule::kLoopEnvelope, 1, 0 };
    table[72] = { SourceModule::kAmplifier, 0, 0 };
    table[73] = { SourceModule::kAmplifier, 1, 0 };
    table[74] = { SourceModule::kPan, 0, 1 };
    table[75] = { SourceModule::kPan, 0, 2 };
    table[78] = { SourceModule::kVoiceNoise, 0, 0 };
    for (int k = 0; k < 3; ++k)
    {
        table[95 + k] = { SourceModule::kGlobalLfo, k, 0 };
    }
    table[98] = { SourceModule::kGlobalNoise, 0, 0 };
    table[99] = { SourceModule::kGlobalNoise, 0, 1 };
    table[100] = { SourceModule::kHub, 0, kHubKeyPitch };
    table[102] = { SourceModule::kHub, 0, kHubGate };
    table[104] = { SourceModule::kHub, 0, kHubVelocity };
    table[105] = { SourceModule::kHub, 0, kHubAftertouch };
    table[106] = { SourceModule::kHub, 0, kHubWheel };
    table[107] = { SourceModule::kHub, 0, kHubBend };
    table[111] = { SourceModule::kMixer, 0, 0 };
    return table;
}

inline constexpr std::array<SourceRoute, kSourceIdCount> kSourceTable = makeSourceTable();

constexpr SourceRoute sourceRoute(int source)
{
    return source >= 0 && source < kSourceIdCount ? kSourceTable[source] : SourceRoute {};
}
