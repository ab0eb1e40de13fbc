/*
 * Translates a flat destination number into the kind of input, the module index and a detail
 * number. makeDestinationTable fills the table at compile time from the numbering's regular
 * strides, and destinationRoute is the bounds-checked way to read it. Numbers that no rule fills
 * keep the default kNone route.
 */
#pragma once

#include <array>

// What each voice DestinationId (0..117) names: the kind of input, the module index in the voice
// and, where the module needs one, a list or input number.
enum class DestinationInput
{
    kNone,
    kOscillatorPitch,
    kOscillatorWidth,
    kOscillatorSync,
    kOscillatorLevel,
    kWavePitch,
    kWaveSecond,
    kFilterList,
    kEnvelopeGate,
    kEnvelopeModulation,
    kLoopEnvelopeGate,
    kLoopEnvelopeModulation,
    kAmplifierInput,
    kAmplifierSecondInput,
    kAmplifierLevel,
    kPanInput,
    kPanPosition,
    kMixerInput,
    kMixerGate,
    kMixerX,
    kMixerY
};

struct DestinationRoute
{
    DestinationInput input = DestinationInput::kNone;
    int index = 0;
    int detail = 0;
};

// One more than the highest number assigned below, 117.
inline constexpr int kVoiceDestinationCount = 118;

constexpr std::array<DestinationRoute, kVoiceDestinationCount> makeDestinationTable()
{
    using D = DestinationInput;
    std::array<DestinationRoute, kVoiceDestinationCount> table {};

    for (int k = 0; k < 2; ++k)
    {
        // Four numbers per oscillator: 6 is 4 * 1 + 2, the sync input of oscillator 1.
        table[4 * k] = { D::kOscillatorPitch, k, 0 };
        table[4 * k + 1] = { D::kOscillatorWidth, k, 0 };
        table[4 * k + 2] = { D::kOscillatorSync, k, 0 };
        table[4 * k + 3] = { D::kOscillatorLevel, k, 0 };
    }
    for (int k = 0; k < 4; ++k)
    {
        table[29 + 2 * k] = { D::kWavePitch, k, 0 };
        table[30 + 2 * k] = { D::kWaveSecond, k, 0 };
    }
    // Filter lists: 2 audio, 0 cutoff, 1 resonance.
    for (int k = 0; k < 2; ++k)
    {
        // Three numbers per filter, with the list in detail: 41 is 38 + 3, so filter 1, list 0.
        table[37 + 3 * k] = { D::kFilterList, k, 2 };
        table[38 + 3 * k] = { D::kFilterList, k, 0 };
        table[39 + 3 * k] = { D::kFilterList, k, 1 };
    }
    // Envelope modulation lists by the envelope's kinds: attack 10, decay 11, sustain 12, level 9.
    constexpr int envelopeKinds[4] = { 10, 11, 12, 9 };
    for (int k = 0; k < 2; ++k)
    {
        table[46 + 5 * k] = { D::kEnvelopeGate, k, 0 };
        for (int j = 0; j < 4; ++j)
        {
            // The gate takes the first of five numbers, the kinds the next four: 54 is 47 + 5 + 2,
            // so envelope 1, kind 12.
            table[47 + 5 * k + j] = { D::kEnvelopeModulation, k, envelopeKinds[j] };
        }
    }
    for (int k = 0; k < 2; ++k)
    {
        table[86 + 2 * k] = { D::kLoopEnvelopeGate, k, 0 };
        table[87 + 2 * k] = { D::kLoopEnvelopeModulation, k, 0 };
        // Amplifiers step by four but fill three, so 93 stays kNone while 94 is the input of
        // amplifier 1.
        table[90 + 4 * k] = { D::kAmplifierInput, k, 0 };
        table[91 + 4 * k] = { D::kAmplifierSecondInput, k, 0 };
        table[92 + 4 * k] = { D::kAmplifierLevel, k, 0 };
    }
    table[97] = { D::kPanInput, 0, 0 };
    table[98] = { D::kPanPosition, 0, 0 };
    for (int j = 0; j < 4; ++j)
    {
        // Here detail is the mixer's input number: 113 gives input 2.
        table[111 + j] = { D::kMixerInput, 0, j };
    }
    table[115] = { D::kMixerGate, 0, 0 };
    table[116] = { D::kMixerX, 0, 0 };
    table[117] = { D::kMixerY, 0, 0 };
    return table;
}

inline constexpr std::array<DestinationRoute, kVoiceDestinationCount> kDestinationTable =
    makeDestinationTable();

constexpr DestinationRoute destinationRoute(int destination)
{
    // Negative numbers and the engine-level 119..123 fall outside the table and yield kNone
    // instead of indexing past it.
    return destination >= 0 && destination < kVoiceDestinationCount ? kDestinationTable[destination]
                                                                      : DestinationRoute {};
}
