/*
 * Keeps the fixed facts about each parameter in one table indexed by parameter number, and answers
 * from it questions of name, text, range and whole value. entry joins a row with the parameter's
 * field in the program record; getDisplayText takes that entry and the stored value to
 * writeDisplay, whose switch picks the wording. clampToRange limits a value according to the row's
 * kind, and clampRecordToRange applies it to the float parameter fields of a whole record. The
 * table is constant, so these functions share no changing state; the current values come from the
 * record passed in.
 */
#include "plugin/ParameterCatalogue.h"

#include "plugin/DisplayTextWriter.h"
#include "presets/ProgramRecord.h"
#include "presets/ProgramRecordLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{

using K = ValueKind;
using C = ParamCurve::Curve;
using D = DisplayRule;

// A row's position in kRows is its parameter number. Inserting or moving a row therefore shifts
// the numbers after it, and syncIndex values, which are such numbers too, would then point at
// other parameters.
struct CatalogueRow
{
    const char* longName;
    // Null for a parameter without a short name of its own; getShortName then builds one from the
    // number.
    const char* shortName;
    // Chooses the limits in clampToRange, and whether integerValue limits its result as well as
    // truncating it.
    ValueKind kind;
    // Upper limit, inclusive, for smallInteger and sourceChoice rows. The other rows hold 0, which
    // is not used as a limit.
    int integerMax;
    // Applied to the text by the curveValue and curveWhole rules through evaluate. The remaining
    // rules ignore this column and, where they need a curve, call it by name, so a change here
    // alone leaves their text as it was.
    ParamCurve::Curve curve;
    DisplayRule display;
    // Ends the text as a unit under plainValue, curveValue and curveWhole, where the unit brings
    // its own leading space; under onOff it comes before the state. It must not be null, since the
    // onOff rule reads its first character.
    const char* displayText;
    // Number of the switch that turns this rate or time into a tempo ratio, or -1 for none; the
    // two delay times share switch 134. The lfoRate, vsLfoRate and delayTime rules act on it.
    int syncIndex;
};

// One row per index 0..222: long name, short name, value kind, largest small integer or source
// choice, curve, display rule, unit or switch word, tempo-sync switch.
constexpr CatalogueRow kRows[] = {
    {"Osc A Width", "WidthO1", K::normalised, 0, C::pulseWidth, D::pulseWidth, "", -1}, // 0
    {"Osc A Freq", "CoTuneO1", K::normalised, 0, C::none, D::coarseSemitones, "", -1}, // 1
    {"Osc B Width ", "WidthO2", K::normalised, 0, C::pulseWidth, D::pulseWidth, "", -1}, // 2
    {"Osc B Fine", "FiTuneO2", K::normalised, 0, C::fineTuneFactor, D::finePercent, "", -1}, // 3
    {"Osc B Freq", "CoTuneO2", K::normalised, 0, C::none, D::coarseSemitones, "", -1}, // 4
    {"WaveOsc A Num ", "WidtWav1", K::normalised, 0, C::none, D::waveNumber, "", -1}, // 5
    {"WaveOsc A Fine", "FiTuWav1", K::normalised, 0, C::fineTuneFactor, D::finePercent, "", -1}, // 6
    {"WaveOsc A Freq", "CoTuWav1", K::normalised, 0, C::none, D::waveSemitones, "", -1}, // 7
    {"WaveOsc B Num ", "WidtWav2", K::normalised, 0, C::none, D::waveNumber, "", -1}, // 8
    {"WaveOsc B Fine", "FiTuWav2", K::normalised, 0, C::fineTuneFactor, D::finePercent, "", -1}, // 9
    {"WaveOsc B Freq", "CoTuWav2", K::normalised, 0, C::none, D::waveSemitones, "", -1}, // 10
    {"WaveOsc C Num ", "WidtWav3", K::normalised, 0, C::none, D::waveNumber, "", -1}, // 11
    {"WaveOsc C Fine", "FiTuWav3", K::normalised, 0, C::fineTuneFactor, D::finePercent, "", -1}, // 12
    {"WaveOsc C Freq", "CoTuWav3", K::normalised, 0, C::none, D::waveSemitones, "", -1}, // 13
    {"WaveOsc D Num ", "WidtWav4", K::normalised, 0, C::none, D::waveNumber, "", -1}, // 14
    {"WaveOsc D Fine", "FiTuWav4", K::normalised, 0, C::fineTuneFactor, D::finePercent, "", -1}, // 15
    {"WaveOsc D Freq", "CoTuWav4", K::normalised, 0, C::none, D::waveSemitones, "", -1}, // 16
    {"Filter CutOff ", "CutOFilt", K::normalised, 0, C::van5Cutoff, D::curveValue, " Hz", -1}, // 17
    {"Fine Filter CutOff ", "FinCFilt", K::normalised, 0, C::fineTuneFactor, D::bipolarPercent, "", -1}, // 18
    {"Filter Resonance", "ResFilt", K::normalised, 0, C::van5Resonance, D::resonance, "", -1}, // 19
    {"Filter Envelope Amount", "AmEvFilt", K::normalised, 0, C::filterEnvAmount, D::curveValue, " semi-tone", -1}, // 20
    {"Filter Keyb", "KeybFilt", K::normalised, 0, C::filterKeyboard, D::filterKeyboard, "", -1}, // 21
    {"VS Filter CutOff ", "CutFiltV", K::normalised, 0, C::vsCutoff, D::scale99, "", -1}, // 22
    {"VS Filter Resonance", "RezFiltV", K::normalised, 0, C::vsResonance, D::scale99, "", -1}, // 23
    {"Envelope Filter Attack", "AtEvFilt", K::normalised, 0, C::attackTime, D::curveValue, " ms", -1}, // 24
    {"Envelope Filter Decay", "DcEvFilt", K::normalised, 0, C::decayTime, D::curveValue, " ms", -1}, // 25
    {"Envelope Filter Sustain", "SuEvFilt", K::normalised, 0, C::none, D::plainValue, "", -1}, // 26
    {"Envelope Filter Release", "ReEvFilt", K::normalised, 0, C::releaseTime, D::curveValue, " ms", -1}, // 27
    {"Envelope Vca Attack", "AtEvVca", K::normalised, 0, C::attackTime, D::curveValue, " ms", -1}, // 28
    {"Envelope Vca Decay", "DcEvVca", K::normalised, 0, C::decayTime, D::curveValue, " ms", -1}, // 29
    {"Envelope Vca Sustain", "SuEvVca", K::normalised, 0, C::none, D::plainValue, "", -1}, // 30
    {"Envelope Vca Release", "ReEvVca", K::normalised, 0, C::releaseTime, D::curveValue, " ms", -1}, // 31
    {"4 points Envelope1 Level 0", "LP0Env1", K::normalised, 0, C::none, D::scale99, "", -1}, // 32
    {"4 points Envelope1 Time 1", "TP1Env1", K::normalised, 0, C::loopEnvTime, D::curveWhole, " ms", -1}, // 33
    {"4 points Envelope1 Level 1", "LP1Env1", K::normalised, 0, C::none, D::scale99, "", -1}, // 34
    {"4 points Envelope1 Time 2", "TP2Env1", K::normalised, 0, C::loopEnvTime, D::curveWhole, " ms", -1}, // 35
    {"4 points Envelope1 Level 2", "LP2Env1", K::normalised, 0, C::none, D::scale99, "", -1}, // 36
    {"4 points Envelope1 Time 3", "TP3Env1", K::normalised, 0, C::loopEnvTime, D::curveWhole, " ms", -1}, // 37
    {"4 points Envelope1 Level 3", "LP3Env1", K::normalised, 0, C::none, D::scale99, "", -1}, // 38
    {"4 points Envelope1 Time 4", "TP4Env1", K::normalised, 0, C::loopEnvTime, D::curveWhole, " ms", -1}, // 39
    {"4 points Envelope1 Level 4", "LP4Env1", K::normalised, 0, C::none, D::scale99, "", -1}, // 40
    {"4 points Envelope1 Time 4 Alternate", "TP4AEnv1", K::normalised, 0, C::loopEnvTime, D::curveWhole, " ms", -1}, // 41
    {"4 points Envelope2 Level 0", "LP0Env2", K::normalised, 0, C::none, D::scale99, "", -1}, // 42
    {"4 points Envelope2 Time 1", "TP1Env2", K::normalised, 0, C::loopEnvTime, D::curveWhole, " ms", -1}, // 43
    {"4 points Envelope2 Level 1", "LP1Env2", K::normalised, 0, C::none, D::scale99, "", -1}, // 44
    {"4 points Envelope2 Time 2", "TP2Env2", K::normalised, 0, C::loopEnvTime, D::curveWhole, " ms", -1}, // 45
    {"4 points Envelope2 Level 2", "LP2Env2", K::normalised, 0, C::none, D::scale99, "", -1}, // 46
    {"4 points Envelope2 Time 3", "TP3Env2", K::normalised, 0, C::loopEnvTime, D::curveWhole, " ms", -1}, // 47
    {"4 points Envelope2 Level 3", "LP3Env2", K::normalised, 0, C::none, D::scale99, "", -1}, // 48
    {"4 points Envelope2 Time 4", "TP4Env2", K::normalised, 0, C::loopEnvTime, D::curveWhole, " ms", -1}, // 49
    {"4 points Envelope2 Time 4 Alternate", "TP4AEnv2", K::normalised, 0, C::loopEnvTime, D::curveWhole, " ms", -1}, // 50
    {"Lfo Freq", "SpeedLfo", K::normalised, 0, C::lfoRate, D::lfoRate, "", 116}, // 51
    {"Lfo1 Freq", "SpeedLfo1", K::normalised, 0, C::lfoRate, D::vsLfoRate, "", 120}, // 52
    {"Lfo2 Freq", "SpeedLfo2", K::normalised, 0, C::lfoRate, D::vsLfoRate, "", 121}, // 53
    {"WheelMod Lfo-Noise", "LfoNois", K::normalised, 0, C::none, D::lfoNoise, "", -1}, // 54
    {"PolyMod EnvFilter", "PolyFilt", K::normalised, 0, C::none, D::percent3, "", -1}, // 55
    {"PolyMod Osc B", "PolyOsc", K::normalised, 0, C::none, D::percent3, "", -1}, // 56
    {"MixerPad X ", "PadX", K::normalised, 0, C::none, D::plainValue, "", -1}, // 57
    {"MixerPad Y ", "PadY", K::normalised, 0, C::none, D::plainValue, "", -1}, // 58
    {"Env Filter Amount", "FiltAmnt", K::normalised, 0, C::none, D::scale99, "", -1}, // 59
    {"Van5 Mixer Osc A", "MixOA", K::normalised, 0, C::none, D::plainValue, "", -1}, // 60
    {"Van5 Mixer Osc B", "MixOB", K::normalised, 0, C::none, D::plainValue, "", -1}, // 61
    {"Van5 Mixer Noise", "MixNo", K::normalised, 0, C::none, D::plainValue, "", -1}, // 62
    {"Vs VCA Level", "VsVcaVol", K::normalised, 0, C::none, D::scale99, "", -1}, // 63
    {"Vs VCA Pan", "VsPan1", K::normalised, 0, C::none, D::scale99, "", -1}, // 64
    {"Vs VCA Pan", "VsPan2", K::normalised, 0, C::none, D::scale99, "", -1}, // 65
    {"Vs VCA Pan", "VsPan3", K::normalised, 0, C::none, D::scale99, "", -1}, // 66
    {"Vs VCA Pan", "VsPan4", K::normalised, 0, C::none, D::scale99, "", -1}, // 67
    {"Vs VCA Pan", "VsPan5", K::normalised, 0, C::none, D::scale99, "", -1}, // 68
    {"Vs VCA Pan", "VsPan6", K::normalised, 0, C::none, D::scale99, "", -1}, // 69
    {"Vs VCA Pan", "VsPan7", K::normalised, 0, C::none, D::scale99, "", -1}, // 70
    {"Vs VCA Pan", "VsPan8", K::normalised, 0, C::none, D::scale99, "", -1}, // 71
    {"Vs VCA Pan", "VsPan9", K::normalised, 0, C::none, D::scale99, "", -1}, // 72
    {"Vs VCA Pan", "VsPan10", K::normalised, 0, C::none, D::scale99, "", -1}, // 73
    {"Vs VCA Pan", "VsPan11", K::normalised, 0, C::none, D::scale99, "", -1}, // 74
    {"Vs VCA Pan", "VsPan12", K::normalised, 0, C::none, D::scale99, "", -1}, // 75
    {"Vs VCA Pan", "VsPan13", K::normalised, 0, C::none, D::scale99, "", -1}, // 76
    {"Vs VCA Pan", "VsPan14", K::normalised, 0, C::none, D::scale99, "", -1}, // 77
    {"Vs VCA Pan", "VsPan15", K::normalised, 0, C::none, D::scale99, "", -1}, // 78
    {"Vs VCA Pan", "VsPan16", K::normalised, 0, C::none, D::scale99, "", -1}, // 79
    {"Vs VCA Pan", "VsPan17", K::normalised, 0, C::none, D::scale99, "", -1}, // 80
    {"Vs VCA Pan", "VsPan18", K::normalised, 0, C::none, D::scale99, "", -1}, // 81
    {"Vs VCA Pan", "VsPan19", K::normalised, 0, C::none, D::scale99, "", -1}, // 82
    {"Vs VCA Pan", "VsPan20", K::normalised, 0, C::none, D::scale99, "", -1}, // 83
    {"Vs VCA Pan", "VsPan21", K::normalised, 0, C::none, D::scale99, "", -1}, // 84
    {"Vs VCA Pan", "VsPan22", K::normalised, 0, C::none, D::scale99, "", -1}, // 85
    {"Vs VCA Pan", "VsPan23", K::normalised, 0, C::none, D::scale99, "", -1}, // 86
    {"Vs VCA Pan", "VsPan24", K::normalised, 0, C::none, D::scale99, "", -1}, // 87
    {"Vs VCA Pan", "VsPan25", K::normalised, 0, C::none, D::scale99, "", -1}, // 88
    {"Vs VCA Pan", "VsPan26", K::normalised, 0, C::none, D::scale99, "", -1}, // 89
    {"Vs VCA Pan", "VsPan27", K::normalised, 0, C::none, D::scale99, "", -1}, // 90
    {"Vs VCA Pan", "VsPan28", K::normalised, 0, C::none, D::scale99, "", -1}, // 91
    {"Vs VCA Pan", "VsPan29", K::normalised, 0, C::none, D::scale99, "", -1}, // 92
    {"Vs VCA Pan", "VsPan30", K::normalised, 0, C::none, D::scale99, "", -1}, // 93
    {"Vs VCA Pan", "VsPan31", K::normalised, 0, C::none, D::scale99, "", -1}, // 94
    {"Vs VCA Pan", "VsPan32", K::normalised, 0, C::none, D::scale99, "", -1}, // 95
    {"Chorus Rate", "RateChor", K::normalised, 0, C::chorusRate, D::curveValue, "", -1}, // 96
    {"Chorus Depth", "DeptChor", K::normalised, 0, C::chorusDepth, D::percent, "", -1}, // 97
    {"Chorus Dry-Wet", "DryChor", K::normalised, 0, C::none, D::percent, "", -1}, // 98
    {"Delay Left FeedBack", "LFDelay", K::normalised, 0, C::none, D::percent, "", -1}, // 99
    {"Delay Right FeedBack", "RFDelay", K::normalised, 0, C::none, D::percent, "", -1}, // 100
    {"Delay Dry-Wet", "DryDelay", K::normalised, 0, C::none, D::percent, "", -1}, // 101
    {"Glide", "Portamen", K::normalised, 0, C::glideTime, D::curveValue, " ms", -1}, // 102
    {"Pitch Bend", "PitBend", K::normalised, 0, C::none, D::bipolar, "", -1}, // 103
    {"Modulation Wheel", "ModWheel", K::normalised, 0, C::none, D::plainValue, "", -1}, // 104
    {"After Touch", "AftTouch", K::normalised, 0, C::none, D::plainValue, "", -1}, // 105
    {"General Volume", "GenVol", K::normalised, 0, C::volume, D::curveValue, "", -1}, // 106
    {"General Tune", "GenTune", K::normalised, 0, C::masterTune, D::bipolarPercent, "", -1}, // 107
    {"Osc A Square", nullptr, K::onSwitch, 0, C::none, D::onOff, "square", -1}, // 108
    {"Osc A Saw", nullptr, K::onSwitch, 0, C::none, D::onOff, "saw", -1}, // 109
    {"Osc A Synchro", nullptr, K::onSwitch, 0, C::none, D::onOff, "synchro", -1}, // 110
    {"Osc B Square", nullptr, K::onSwitch, 0, C::none, D::onOff, "square", -1}, // 111
    {"Osc B Saw", nullptr, K::onSwitch, 0, C::none, D::onOff, "saw", -1}, // 112
    {"Osc B Triangle", nullptr, K::onSwitch, 0, C::none, D::onOff, "triangle", -1}, // 113
    {"Osc B LowFreq", nullptr, K::onSwitch, 0, C::none, D::onOff, "lowfreq", -1}, // 114
    {"Osc B Keyb", nullptr, K::onSwitch, 0, C::none, D::onOff, "keyb", -1}, // 115
    {"Lfo Midi Synchro", nullptr, K::onSwitch, 0, C::none, D::onOff, "synchro", -1}, // 116
    {"Lfo Saw", nullptr, K::onSwitch, 0, C::none, D::onOff, "saw", -1}, // 117
    {"Lfo Square", nullptr, K::onSwitch, 0, C::none, D::onOff, "square", -1}, // 118
    {"Lfo Triangle", nullptr, K::onSwitch, 0, C::none, D::onOff, "triangle", -1}, // 119
    {"Lfo1 Sync", nullptr, K::onSwitch, 0, C::none, D::empty, "", -1}, // 120
    {"Lfo2 Sync", nullptr, K::onSwitch, 0, C::none, D::empty, "", -1}, // 121
    {"WheelMod Freq Osc A", nullptr, K::onSwitch, 0, C::none, D::onOff, "", -1}, // 122
    {"WheelMod Freq Osc B", nullptr, K::onSwitch, 0, C::none, D::onOff, "", -1}, // 123
    {"WheelMod PW Osc A", nullptr, K::onSwitch, 0, C::none, D::onOff, "", -1}, // 124
    {"WheelMod PW Osc B", nullptr, K::onSwitch, 0, C::none, D::onOff, "", -1}, // 125
    {"WheelMod Filter", nullptr, K::onSwitch, 0, C::none, D::onOff, "", -1}, // 126
    {"PolyMod Freq Osc A", nullptr, K::onSwitch, 0, C::none, D::onOff, "", -1}, // 127
    {"PolyMod PW Osc A", nullptr, K::onSwitch, 0, C::none, D::onOff, "", -1}, // 128
    {"PolyMod Filter", nullptr, K::onSwitch, 0, C::none, D::onOff, "", -1}, // 129
    {"Chorus On-Off", nullptr, K::onSwitch, 0, C::none, D::onOff, "", -1}, // 130
    {"Chorus Type", nullptr, K::normalised, 0, C::none, D::chorusType, "", -1}, // 131
    {"Delay Left Time", nullptr, K::normalised, 0, C::delayTime, D::delayTime, "", 134}, // 132
    {"Delay Right Time", nullptr, K::normalised, 0, C::delayTime, D::delayTime, "", 134}, // 133
    {"Delay Midi Synchro", nullptr, K::onSwitch, 0, C::none, D::onOff, "synchro", -1}, // 134
    {"Delay On-Off", nullptr, K::onSwitch, 0, C::none, D::onOff, "", -1}, // 135
    {"Voices Detune", nullptr, K::normalised, 0, C::none, D::percent, "", -1}, // 136
    {"Keyboard Hold", nullptr, K::onSwitch, 0, C::none, D::onOff, "", -1}, // 137
    {"Release On-Off", nullptr, K::onSwitch, 0, C::none, D::onOff, "", -1}, // 138
    {"Glide On-Off", nullptr, K::threeState, 0, C::none, D::onOff, "", -1}, // 139
    {"Legato On-Off", nullptr, K::onSwitch, 0, C::none, D::onOff, "", -1}, // 140
    {"Unison On-Off", nullptr, K::onSwitch, 0, C::none, D::onOff, "", -1}, // 141
    {"A440", nullptr, K::onSwitch, 0, C::none, D::onOff, "", -1}, // 142
    {"Corase Pitch Bend", nullptr, K::normalised, 0, C::none, D::empty, "", -1}, // 143
    {"Pitch Bend Range", "PitRange", K::normalised, 0, C::none, D::pitchBendRange, "", -1}, // 144
    {"Mod Matrix Amount line 1", "MtxAmt1", K::normalised, 0, C::none, D::plainValue, "", -1}, // 145
    {"Mod Matrix Amount line 2", "MtxAmt2", K::normalised, 0, C::none, D::plainValue, "", -1}, // 146
    {"Mod Matrix Amount line 3", "MtxAmt3", K::normalised, 0, C::none, D::bipolar, "", -1}, // 147
    {"Mod Matrix Amount line 4", "MtxAmt4", K::normalised, 0, C::none, D::bipolar, "", -1}, // 148
    {"Mod Matrix Amount line 5", "MtxAmt5", K::normalised, 0, C::none, D::bipolar, "", -1}, // 149
    {"Mod Matrix Amount line 6", "MtxAmt6", K::normalised, 0, C::none, D::bipolar, "", -1}, // 150
    {"Mod Matrix Amount line 7", "MtxAmt7", K::normalised, 0, C::none, D::plainValue, "", -1}, // 151
    {"Mod Matrix Amount line 8", "MtxAmt8", K::normalised, 0, C::none, D::plainValue, "", -1}, // 152
    {"Mod Matrix Amount line 9", "MtxAmt9", K::normalised, 0, C::none, D::plainValue, "", -1}, // 153
    {"Mod Matrix Amount line 10", "MtxAmt10", K::normalised, 0, C::none, D::bipolar, "", -1}, // 154
    {"Mod Matrix Amount line 11", "MtxAmt11", K::normalised, 0, C::none, D::bipolar, "", -1}, // 155
    {"", nullptr, K::smallInteger, 2, C::none, D::empty, "", -1}, // 156
    {"", nullptr, K::sourceChoice, 2, C::none, D::empty, "", -1}, // 157
    {"", nullptr, K::sourceChoice, 2, C::none, D::empty, "", -1}, // 158
    {"", nullptr, K::sourceChoice, 1, C::none, D::empty, "", -1}, // 159
    {"", nullptr, K::sourceChoice, 1, C::none, D::empty, "", -1}, // 160
    {"Pad Mixer to Vs Filter", nullptr, K::onSwitch, 0, C::none, D::plainValue, "", -1}, // 161
    {"Pad Mixer to Van5 Filter", nullptr, K::onSwitch, 0, C::none, D::plainValue, "", -1}, // 162
    {"", nullptr, K::aboveHalfSwitch, 0, C::none, D::empty, "", -1}, // 163
    {"", nullptr, K::aboveHalfSwitch, 0, C::none, D::empty, "", -1}, // 164
    {"Vs Filter to Van5 Filter", nullptr, K::onSwitch, 0, C::none, D::plainValue, "", -1}, // 165
    {"", nullptr, K::smallInteger, 6, C::none, D::plainValue, " ms", -1}, // 166
    {"", nullptr, K::smallInteger, 7, C::none, D::plainValue, " ms", -1}, // 167
    {"", nullptr, K::smallInteger, 6, C::none, D::plainValue, " ms", -1}, // 168
    {"", nullptr, K::smallInteger, 7, C::none, D::plainValue, " ms", -1}, // 169
    {"Mixer Envelope point 0 X", "MixEnvX0", K::normalised, 0, C::none, D::plainValue, "", -1}, // 170
    {"Mixer Envelope point 0 Y", "MixEnvY0", K::normalised, 0, C::none, D::plainValue, "", -1}, // 171
    {"Mixer Envelope point 1 X", "MixEnvX1", K::normalised, 0, C::none, D::plainValue, "", -1}, // 172
    {"Mixer Envelope point 1 Y", "MixEnvY1", K::normalised, 0, C::none, D::plainValue, "", -1}, // 173
    {"Mixer Envelope point 2 X", "MixEnvX2", K::normalised, 0, C::none, D::plainValue, "", -1}, // 174
    {"Mixer Envelope point 2 Y", "MixEnvY2", K::normalised, 0, C::none, D::plainValue, "", -1}, // 175
    {"Mixer Envelope point 3 X", "MixEnvX3", K::normalised, 0, C::none, D::plainValue, "", -1}, // 176
    {"Mixer Envelope point 3 Y", "MixEnvY3", K::normalised, 0, C::none, D::plainValue, "", -1}, // 177
    {"Mixer Envelope point 4 X", "MixEnvX4", K::normalised, 0, C::none, D::plainValue, "", -1}, // 178
    {"Mixer Envelope point 4 Y", "MixEnvY4", K::normalised, 0, C::none, D::plainValue, "", -1}, // 179
    {"Mixer Envelope time 1", "MixEnvT1", K::normalised, 0, C::mixEnvTime, D::mixEnvTime, "", -1}, // 180
    {"Mixer Envelope time 2", "MixEnvT2", K::normalised, 0, C::mixEnvTime, D::mixEnvTime, "", -1}, // 181
    {"Mixer Envelope time 3", "MixEnvT3", K::normalised, 0, C::mixEnvTime, D::mixEnvTime, "", -1}, // 182
    {"Mixer Envelope time 4", "MixEnvT4", K::normalised, 0, C::mixEnvTime, D::mixEnvTime, "", -1}, // 183
    {"Mixer Envelope time 4 Alternate", "MixEnvT4A", K::normalised, 0, C::mixEnvTime, D::mixEnvTime, "", -1}, // 184
    {"", nullptr, K::aboveHalfSwitch, 0, C::none, D::empty, "", -1}, // 185
    {"", nullptr, K::smallInteger, 6, C::none, D::empty, "", -1}, // 186
    {"", nullptr, K::smallInteger, 7, C::none, D::empty, "", -1}, // 187
    {"", nullptr, K::smallInteger, 4, C::none, D::empty, "", -1}, // 188
    {"", nullptr, K::smallInteger, 4, C::none, D::empty, "", -1}, // 189
    {"", nullptr, K::smallInteger, 3, C::none, D::empty, "", -1}, // 190
    {"Play Mode", nullptr, K::smallInteger, 4, C::none, D::empty, "", -1}, // 191
    {"Voices Number", nullptr, K::smallInteger, 9, C::none, D::plainValue, "", -1}, // 192
    {"Midi Channel", nullptr, K::smallInteger, 16, C::none, D::plainValue, "", -1}, // 193
    {"", nullptr, K::matrixMask, 0, C::none, D::empty, "", -1}, // 194
    {"", nullptr, K::matrixMask, 0, C::none, D::empty, "", -1}, // 195
    {"", nullptr, K::matrixMask, 0, C::none, D::empty, "", -1}, // 196
    {"", nullptr, K::matrixMask, 0, C::none, D::empty, "", -1}, // 197
    {"", nullptr, K::matrixMask, 0, C::none, D::empty, "", -1}, // 198
    {"", nullptr, K::matrixMask, 0, C::none, D::empty, "", -1}, // 199
    {"", nullptr, K::matrixMask, 0, C::none, D::empty, "", -1}, // 200
    {"", nullptr, K::matrixMask, 0, C::none, D::empty, "", -1}, // 201
    {"", nullptr, K::matrixMask, 0, C::none, D::empty, "", -1}, // 202
    {"", nullptr, K::matrixMask, 0, C::none, D::empty, "", -1}, // 203
    {"", nullptr, K::matrixMask, 0, C::none, D::empty, "", -1}, // 204
    {"", nullptr, K::editorOnly, 0, C::none, D::empty, "", -1}, // 205
    {"", nullptr, K::selector, 0, C::none, D::empty, "", -1}, // 206
    {"", nullptr, K::selector, 0, C::none, D::empty, "", -1}, // 207
    {"", nullptr, K::selector, 0, C::none, D::empty, "", -1}, // 208
    {"", nullptr, K::editorOnly, 0, C::none, D::empty, "", -1}, // 209
    {"", nullptr, K::editorOnly, 0, C::none, D::empty, "", -1}, // 210
    {"", nullptr, K::editorOnly, 0, C::none, D::empty, "", -1}, // 211
    {"", nullptr, K::editorOnly, 0, C::none, D::empty, "", -1}, // 212
    {"", nullptr, K::editorOnly, 0, C::none, D::empty, "", -1}, // 213
    {"", nullptr, K::editorOnly, 0, C::none, D::empty, "", -1}, // 214
    {"", nullptr, K::editorOnly, 0, C::none, D::empty, "", -1}, // 215
    {"Foot Expression", "FootExp", K::aboveHalfSwitch, 0, C::none, D::plainValue, "", -1}, // 216
    {"", nullptr, K::preference, 0, C::none, D::empty, "", -1}, // 217
    {"", nullptr, K::preference, 0, C::none, D::empty, "", -1}, // 218
    {"", nullptr, K::preference, 0, C::none, D::empty, "", -1}, // 219
    {"", nullptr, K::preference, 0, C::none, D::empty, "", -1}, // 220
    {"", nullptr, K::editorOnly, 0, C::none, D::empty, "", -1}, // 221
    {"", nullptr, K::preference, 0, C::none, D::empty, "", -1}, // 222
};

// Catches a row too many or too few at compile time, as the lookups index kRows by parameter
// number. It cannot notice two rows swapped, since the count stays right.
static_assert(std::size(kRows) == ParameterCatalogue::kNumParameters);

constexpr char kNoText[] = "";
// Units are already part of the display text, so the label is the same blank for each parameter.
constexpr char kLabel[] = " ";

// The value truncated toward zero and held to the int range; NaN gives 0.
long long truncated(double value)
{
    // NaN would fail both limit tests below and reach the cast, whose result is undefined for it.
    if (std::isnan(value))
        return 0;
    // Both limits of a 32-bit int are exact in a double, so these comparisons do not round. The
    // result is a long long, which leaves callers room to add an offset such as 32 or 1 to a value
    // held at the limit.
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    if (value <= lowest)
        return std::numeric_limits<int>::min();
    if (value >= highest)
        return std::numeric_limits<int>::max();
    return static_cast<long long>(value);
}

// On from 0.5 up, the same threshold the onOff text uses, so a switch's own text agrees with the
// parameters it synchronises. NaN compares false and counts as off.
bool isOn(const ProgramRecord& record, int index)
{
    return record.getParameter(index) >= 0.5f;
}

// Takes the signed ratio of ParamCurve::tempoRatio, where a negative number is a divisor: -4 is
// written as a division by 4, and 2 as a multiplication by 2. Zero does not occur in that range,
// so it has no branch.
void writeTempoRatio(DisplayTextWriter& writer, int ratio)
{
    if (ratio < 0)
        writer.text("tempo / ").integer(-ratio, false, 2);
    else
        writer.text("tempo * ").integer(ratio, false, 2);
}

// Builds the text for one stored value x. The entry supplies the rule and its wording, while the
// record is read for the sync switch alone. The text of a rate or time can thus change with a
// second parameter, and has to be fetched again when that switch changes.
void writeDisplay(const ParameterEntry& entry, float x, const ProgramRecord& record,
                  DisplayTextWriter& writer)
{
    // The test on syncIndex comes first so that -1 is not used as a parameter number.
    const bool synced = entry.syncIndex >= 0 && isOn(record, entry.syncIndex);
    switch (entry.display)
    {
    case D::empty:
        break;
    case D::plainValue:
        writer.fixed(x, 2).text(entry.displayText);
        break;
    case D::curveValue:
        // The envelope filter attack, parameter 24, at x = 0.5 falls on the sixth breakpoint of
        // its curve and shows 92 ms.
        writer.fixed(ParamCurve::evaluate(entry.curve, x), 2).text(entry.displayText);
        break;
    case D::curveWhole:
        // Differs from curveValue in asking for 0 decimals: a loop envelope time at x = 0.5 falls
        // on the breakpoint of 1524 ms.
        writer.fixed(ParamCurve::evaluate(entry.curve, x), 0).text(entry.displayText);
        break;
    case D::pulseWidth:
        // The curve is read from its other end, so the number shown grows with x: 0 at x = 0, 0.5
        // in the middle and 0.99 at x = 1.
        writer.fixed(ParamCurve::pulseWidth(1.0f - x), 2);
        break;
    case D::coarseSemitones:
        // The rows with this rule name no curve, so the semitones come straight from
        // coarseSemitones.
        writer.integer(ParamCurve::coarseSemitones(x), true).text(" semi-tone");
        break;
    case D::finePercent:
        // Shows the control's position, not the frequency factor: x = 0.5 reads 50 although its
        // factor is about 1.03.
        writer.integer(truncated(100.0f * x), true).text(" %");
        break;
    case D::bipolarPercent:
        // Maps 0..1 to -100..100 with 0 at the centre: x = 0.25 gives -50. Truncation toward zero
        // makes the step at 0 twice as wide as its neighbours.
        writer.integer(truncated(100.0f * (2.0f * x - 1.0f)), true).text(" %");
        break;
    case D::waveNumber:
        // Numbers run from 32 to 127: x = 0.5 gives 47.5, cut to 47, and so 79. The last number
        // needs x = 1.
        writer.integer(32 + truncated(95.0f * x));
        break;
    case D::waveSemitones:
        // Truncating before the offset is added keeps the semitone steps equally wide. At x = 0.49
        // the product 23.52 is cut to 23 and gives -1; cutting the difference, -0.48, would give 0
        // and widen the centre step.
        writer.integer(-24 + truncated(48.0f * x), true).text(" semi-tone");
        break;
    case D::resonance:
        // The control's position on a 0..10 scale; the values of the resonance curve stay out of
        // the text.
        writer.fixed(10.0f * x, 2);
        break;
    case D::filterKeyboard:
    {
        // The keyboard amount in octaves per octave; 48 semitones reads as tuned.
        const double amount = ParamCurve::filterKeyboard(x) * 0.0208333;
        // The factor is close to 1/48, so the top of the curve, 48 semitones at x = 1, comes to
        // 0.9999984 and not exactly 1.
        writer.fixed(amount, 2);
        // A band is needed because the product misses 1 slightly. It is entered when the curve
        // passes about 47.52 semitones, at an x of about 0.996.
        if (amount > 0.99 && amount < 1.01)
            writer.text(" (Tuned)");
        break;
    }
    case D::scale99:
        // x = 0.5 gives 49.5, shown as 49; 99 itself needs x = 1.
        writer.integer(truncated(99.0f * x));
        break;
    case D::lfoRate:
        // The same x has two readings. At 0.5 it is 1 Hz when the LFO runs free, and the tempo
        // multiplied by 2 when the switch named by syncIndex is on.
        if (synced)
        {
            writeTempoRatio(writer, ParamCurve::tempoRatio(x));
            writer.text(" ");
        }
        else
        {
            writer.fixed(ParamCurve::lfoRate(x), 2).text(" Hz");
        }
        break;
    case D::vsLfoRate:
        // The 0..99 position comes first and the actual rate follows in brackets: x = 0.5 shows 49
        // with 1 Hz, or with the tempo ratio when synced.
        writer.integer(truncated(99.0f * x)).text(" (");
        if (synced)
            writeTempoRatio(writer, ParamCurve::tempoRatio(x));
        else
            writer.fixed(ParamCurve::lfoRate(x), 2).text(" Hz");
        writer.text(")");
        break;
    case D::lfoNoise:
        // The two shares are truncated separately, so they can add up to 99: x = 0.255 gives 74
        // and 25.
        writer.integer(truncated(100.0f * (1.0f - x)), false, 1, 3).text(" % Lfo  ");
        writer.integer(truncated(100.0f * x), false, 1, 3).text(" % Noise");
        break;
    case D::percent3:
        // Cut to a whole percent, unlike the percent rule, which keeps decimals: x = 0.255 is 25
        // here.
        writer.integer(truncated(100.0f * x), false, 1, 3).text(" %");
        break;
    case D::percent:
        writer.fixed(100.0f * x, 2).text(" %");
        break;
    case D::bipolar:
        // A value from -1 to 1 with its zero in the middle: x = 0.75 gives 0.5.
        writer.fixed(2.0f * x - 1.0f, 2);
        break;
    case D::onOff:
        // A row without a word gets the bare state with no space before it, while parameter 108
        // reads "square On".
        if (entry.displayText[0] != '\0')
            writer.text(entry.displayText).text(" ");
        writer.text(x >= 0.5f ? "On" : "Off");
        break;
    case D::chorusType:
        // Three choices on a 0..1 value, split at about 0.23 and 0.57, so stored values of 0, 0.5
        // and 1 land on types 1, 2 and 3. The tests run upwards, which is why each one needs just
        // its upper bound.
        writer.text(x < 0.2333333 ? "Type 1" : x < 0.5666667 ? "Type 2" : "Type 3");
        break;
    case D::delayTime:
        if (synced)
        {
            // A synced delay has three forms: x = 0.25 gives ratio -4 and a division by 4, x = 0.5
            // gives 2 and a multiplication, and ratio 1 (x from 0.4375 to below 0.5) is the plain
            // tempo without a number.
            const int ratio = ParamCurve::tempoRatio(x);
            if (ratio < 0)
                writer.text("Tempo/").fixed(-ratio, 1);
            else if (ratio == 1)
                writer.text("Tempo");
            else
                writer.text("Tempo*").fixed(ratio, 1);
        }
        else
        {
            writer.fixed(ParamCurve::delayTime(x), 2).text(" ms");
        }
        break;
    case D::pitchBendRange:
        // Gives 1..12 semitones from twelve positions 1/11 apart. The added 0.1 keeps a position
        // whose product lands just under its whole number from dropping a step: x = 2/11 gives
        // about 2.1, cut to 2, and shows 3.
        writer.text("+/- ").integer(truncated(11.0f * x + 0.1) + 1).text(" semi-tone");
        break;
    case D::mixEnvTime:
        // The position on the 0..99 scale is followed by the time it stands for: x = 1 shows 99
        // and 40525 ms.
        writer.integer(truncated(99.0f * x)).text(" (");
        writer.fixed(ParamCurve::mixEnvTime(x), 0).text(" ms)");
        break;
    }
}

} // namespace

// Builds its result on each call from the constant row and the record field looked up for the
// index. The initialisers are positional, so their order must follow the members of
// ParameterEntry.
ParameterEntry ParameterCatalogue::entry(int index)
{
    // An unknown number still gets a usable entry: empty long name and display text instead of
    // null ones, no sync switch and no field. The number asked for is kept in it.
    if (!isCatalogued(index))
        return {index, kNoText, nullptr, K::editorOnly, 0, C::none, D::empty, kNoText, -1, nullptr};
    const CatalogueRow& row = kRows[index];
    // The field may come back null, so a user of the entry has to test it, as getDisplayText does.
    return {index,       row.longName,    row.shortName, row.kind,
            row.integerMax, row.curve,   row.display,   row.displayText,
            row.syncIndex, ProgramRecordLayout::fieldForParameter(index)};
}

// Rows without a short name and numbers outside the table share a fallback made from the number,
// so 108 gives "Param 108" and the host is not left with an empty name.
void ParameterCatalogue::getShortName(int index, char* out, std::size_t size)
{
    DisplayTextWriter writer(out, size);
    if (isCatalogued(index) && kRows[index].shortName != nullptr)
        writer.text(kRows[index].shortName);
    else
        writer.text("Param ").integer(index);
}

// The bound is kLastNamedIndex and not the table's size, so a row past it gives an empty text here
// whatever its name column holds. That constant must stay inside kRows, since no other test guards
// the lookup. The pointer refers to constant storage, which the caller must not free.
const char* ParameterCatalogue::getLongName(int index)
{
    if (index < 0 || index > kLastNamedIndex)
        return kNoText;
    return kRows[index].longName;
}

const char* ParameterCatalogue::getLabel(int)
{
    return kLabel;
}

// Shows what the record holds for the parameter. Three cases add no text: a number outside the
// named range, a parameter without a record field, and a row whose rule is empty. The writer is
// set up before these tests, so out is handed to it on each path.
void ParameterCatalogue::getDisplayText(int index, const ProgramRecord& record, char* out,
                                        std::size_t size)
{
    DisplayTextWriter writer(out, size);
    if (index < 0 || index > kLastNamedIndex)
        return;
    const ParameterEntry e = entry(index);
    if (e.field == nullptr || e.display == D::empty)
        return;
    writeDisplay(e, record.getParameter(index), record, writer);
}

// Brings a value into the range its kind allows. A finite value moves to the nearest limit, while
// an infinity or NaN is replaced by a fallback, so the result for a preference or switch can be
// used without a further test.
float ParameterCatalogue::clampToRange(int index, float value)
{
    // Unknown numbers have no range here, so a finite value passes as it is and anything else
    // becomes 0.
    if (!isCatalogued(index))
        return std::isfinite(value) ? value : 0.0f;
    const CatalogueRow& row = kRows[index];
    if (!std::isfinite(value))
    {
        // Preferences fall back to 1 whatever default the record layout gives, so this test has to
        // come before the field lookup.
        if (row.kind == K::preference)
            return 1.0f;
        // An infinity is treated like NaN: it becomes the field's default, or 0 without one, and
        // not the upper or lower limit.
        const RecordField* field = ProgramRecordLayout::fieldForParameter(index);
        return field != nullptr && field->hasDefault ? field->defaultValue : 0.0f;
    }
    switch (row.kind)
    {
    // The fraction survives: with a largest value of 9, 12 becomes 9 but 3.7 stays 3.7. Truncation
    // is left to integerValue.
    case K::smallInteger:
    case K::sourceChoice:
        return std::clamp(value, 0.0f, static_cast<float>(row.integerMax));
    // These kinds are not held to 0..1, so a value such as 5 comes back unchanged. What the caller
    // can rely on is that a finite input stays as it was.
    case K::matrixMask:
    case K::editorOnly:
        return value;
    // Covers normalised values and the switches, and finite preferences too. A kind added to
    // ValueKind lands here unless it gets a case of its own.
    default:
        return std::clamp(value, 0.0f, 1.0f);
    }
}

// Corrects a record in place by passing its float parameter fields through clampToRange. It walks
// the layout's fields and not the parameter numbers, so it reads and writes each value by its
// offset in the record.
void ParameterCatalogue::clampRecordToRange(ProgramRecord& record)
{
    for (const RecordField& field : ProgramRecordLayout::fields())
    {
        // A negative parameter marks a field that belongs to no parameter and so has no range; a
        // field of another type must not be read as a float.
        if (field.parameter < 0 || field.type != RecordFieldType::floatField)
            continue;
        const float stored = record.getFloatAt(field.offset);
        // The record is written just when the value differs, so one already in range keeps its
        // contents.
        const float clamped = clampToRange(field.parameter, stored);
        // NaN compares unequal to itself, so it is replaced as well.
        if (!(clamped == stored))
            record.setFloatAt(field.offset, clamped);
    }
}

// Gives the whole number in a stored value: 3.7 becomes 3. For smallInteger rows the result is
// then held to 0..integerMax, so 20.9 for the MIDI channel, parameter 193, is cut to 20 and
// limited to 16. Other kinds and unknown numbers come back truncated without a range.
int ParameterCatalogue::integerValue(int index, float value)
{
    // The cast to int loses nothing, because truncated has already held its result to the int
    // range.
    const int whole = static_cast<int>(truncated(value));
    // isCatalogued has to be tested first, as it guards the access to kRows that follows.
    if (!isCatalogued(index) || kRows[index].kind != K::smallInteger)
        return whole;
    if (whole < 0)
        return 0;
    return whole > kRows[index].integerMax ? kRows[index].integerMax : whole;
}
