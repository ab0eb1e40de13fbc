#pragma once

#include <algorithm>

// Parameter indices that the two bridges give a meaning of their own.
namespace vanthorindex
{

constexpr int kVoiceCountChoice = 192;
constexpr int kMidiChannel = 193;
// Channels 1..16, 0 = omni.
constexpr int kLastMidiChannel = 16;
// Pans of voices 1..32.
constexpr int kFirstVoicePan = 64;
constexpr int kVoicePanCount = 32;
// The pan of the selected voice, the voice selection (0 = all) and its list's rebuild.
constexpr int kSelectedVoicePan = 209;
constexpr int kVoiceSelection = 210;
constexpr int kVoiceListChanged = 211;
constexpr int kFootSwitch = 216;
constexpr int kPopupWhenClick = 219;
constexpr int kPopupWhenOver = 220;
// The MIDI-learn range of the learn target.
constexpr int kLearnMinimum = 223;
constexpr int kLearnMaximum = 224;

// The "Alternate" time 4 of the two four-point envelopes and of the mix envelope, which stands
// in for the normal one while the foot switch is down.
struct AlternatePair
{
    int normal;
    int alternate;
};

constexpr AlternatePair kAlternateTimes[] = {{39, 41}, {49, 50}, {183, 184}};

// The integer part of a value that carries a choice, kept to low..high (NaN gives low).
inline int choiceOf(float value, int low, int high)
{
    if (!(value == value))
        return low;
    return (int)std::clamp(value, (float)low, (float)high);
}

} // namespace vanthorindex
