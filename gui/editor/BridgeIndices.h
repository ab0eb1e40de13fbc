#pragma once

#include <algorithm>

// Parameter indices the editor addresses by name: those of the toolbar's controls and of the mode
// switch, and those the two bridges give a meaning of their own.
namespace vanthorindex
{

constexpr int kChorusOn = 130;
constexpr int kDelayOn = 135;
// 0 Van5, 1 VS, 2 Hybrid.
constexpr int kSynthMode = 156;
constexpr int kPlayMode = 191;
constexpr int kVoiceCountChoice = 192;
constexpr int kMidiChannel = 193;
// Channels 1..16, 0 = omni.
constexpr int kLastMidiChannel = 16;
// The bank, sub-bank and preset selectors; the toolbar's library menus carry them as tags.
constexpr int kBankSelector = 206;
constexpr int kSubBankSelector = 207;
constexpr int kPresetSelector = 208;
// The preferences that turn the mode transitions and the window resize on.
constexpr int kAnimationsOn = 217;
constexpr int kResizeOn = 218;
// Shows or hides the Sound MAP window.
constexpr int kSoundMapWindow = 221;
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
