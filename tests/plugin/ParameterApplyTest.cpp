/*
 * Checks that setting a plugin parameter has the same effect on the synth engine as the engine
 * call written in its table row. The tested instance takes the parameter, a twin receives the call
 * directly, and snapshots of both engines must then agree. Rows run in sequence on the same two
 * instances, so both are kept in step throughout. Further tests cover what happens on the way in:
 * switches that stay on their side, values outside their range, and indices that must reach
 * neither the record, the engine nor the host.
 */
#include "tests/plugin/EngineStateSnapshot.h"
#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/NonFiniteFloats.h"

#include "plugin/ParamCurve.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

using plugintest::EngineStateSnapshot;
using plugintest::HostedInstance;
using plugintest::ScratchFolders;
namespace curve = ParamCurve;

namespace
{

constexpr int kAll = -1;

// One setParameter call, with the value as a caller would pass it, before any limiting. Steps run
// in the order of their list, which matters where one parameter resets the effect of another.
struct Step
{
    int index;
    float value;
};

using Stored = std::function<float(int)>;
using Expected = std::function<void(CPatchRouter&, CSynthEngine&, const Stored&)>;

// A row runs in three stages: the prelude on both instances, then index and value on the tested
// one alone, then expected on the twin. Only after the engines have been compared does the twin
// take the parameter as well.
struct Case
{
    const char* label;
    // Sets up whatever the result depends on besides the parameter itself. It may supply a partner
    // value, as 17 = 0.45 does for the row of 18, whose cutoff is the product of both. It may also
    // put the parameter on its other side first, as 108 = 0 does before 108 = 0.7, since otherwise
    // the row might change nothing and fail for that reason.
    std::vector<Step> prelude;
    int index;
    // Passed on unlimited, so that rows can go out of range: 168 at 9 has to act as 6, 169 at 20
    // as 7, 187 at -3 as 0, and NaN for 192 as a polyphony of 1.
    float value;
    Expected expected;
};

// The threshold belongs to the upper side, so exactly 0.5 is on. Not every switch works this way:
// the rows of 163 and 185 expect off at 0.5, and therefore write their 0 or 1 out instead of
// calling this.
int on(float value)
{
    return value >= 0.5f ? 1 : 0;
}

// Stores every step first and applies them together, so a snapshot taken after the call already
// contains their effect. With an empty list it still applies whatever is pending, which makes a
// row without a prelude start from a settled engine.
void set(VanthorV& plugin, const std::vector<Step>& steps)
{
    for (const Step& step : steps)
        plugin.setParameter(step.index, step.value);
    plugin.applyPendingParameters();
}

// Each row sets one parameter on the instance under test, and makes on a twin instance the engine
// call that the parameter stands for; afterwards both engines must hold the same settings.
std::vector<Case> applyTable()
{
    // Several rows carry rules that are easy to break. Decay and release times are a quarter of
    // their curve, attack times are not. Setting 17 drops the fine factor left by 18, whereas
    // setting 18 multiplies the stored 17. Oscillator B's frequency mode is 0 while 114 is on;
    // with 114 off it is 3 with the keyboard on and 1 with it off. In the audio routing, 157 at
    // 1.0 gives code 0 and at 0.5 code 6, and the last two arguments come from 162 and then 161.
    // The tempo of 120.0 must match the one the plugin runs at.
    return {
        {"0 pulse width A", {}, 0, 0.3f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setOscShape(0, 0, kAll, curve::pulseWidth(0.3f)); }},
        {"1 coarse A", {}, 1, 0.7f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setOscFrequency(0, 0, kAll, 0.7f); }},
        {"2 pulse width B", {}, 2, 0.8f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setOscShape(1, 0, kAll, curve::pulseWidth(0.8f)); }},
        {"3 fine B", {}, 3, 0.4f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setOscFineTune(1, 0, kAll, curve::fineTuneFactor(0.4f)); }},
        {"4 coarse B", {}, 4, 0.2f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setOscFrequency(1, 0, kAll, 0.2f); }},
        {"8 wave B", {}, 8, 0.61f, [](CPatchRouter& r, CSynthEngine&, const Stored& s) { r.setOscShape(1, 1, kAll, s(8)); }},
        {"12 fine wave C", {}, 12, 0.9f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setOscFineTune(2, 1, kAll, curve::fineTuneFactor(0.9f)); }},
        {"16 coarse wave D", {}, 16, 0.1f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setOscFrequency(3, 1, kAll, 0.1f); }},
        {"17 after 18 drops the fine factor", {{18, 0.5f}}, 17, 0.6f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setFilterCutoff(0, kAll, curve::van5Cutoff(0.6f)); }},
        {"18 multiplies the stored 17", {{17, 0.45f}}, 18, 0.7f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setFilterCutoff(0, kAll, curve::van5Cutoff(0.45f) * curve::fineTuneFactor(0.7f)); }},
        {"19 resonance", {}, 19, 0.8f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setFilterResonance(0, kAll, curve::van5Resonance(0.8f)); }},
        {"20 envelope amount", {}, 20, 0.9f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setFilterEnvAmount(kAll, curve::filterEnvAmount(0.9f)); }},
        {"21 filter keyboard", {}, 21, 0.7f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setFilterKeyboard(kAll, curve::filterKeyboard(0.7f)); }},
        {"22 VS cutoff", {}, 22, 0.3f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setFilterCutoff(1, kAll, curve::vsCutoff(0.3f)); }},
        {"23 VS resonance", {}, 23, 0.6f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setFilterResonance(1, kAll, curve::vsResonance(0.6f)); }},
        {"24 filter attack", {}, 24, 0.4f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setEnvelopeAttack(1, kAll, curve::attackTime(0.4f)); }},
        {"25 filter decay", {}, 25, 0.4f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setEnvelopeDecay(1, kAll, curve::decayTime(0.4f) * 0.25f); }},
        {"26 filter sustain", {}, 26, 0.35f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setEnvelopeSustain(1, kAll, 0.35f); }},
        {"27 filter release", {}, 27, 0.65f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setEnvelopeRelease(1, kAll, curve::releaseTime(0.65f) * 0.25f); }},
        {"28 amp attack", {}, 28, 0.2f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setEnvelopeAttack(0, kAll, curve::attackTime(0.2f)); }},
        {"31 amp release", {}, 31, 0.8f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setEnvelopeRelease(0, kAll, curve::releaseTime(0.8f) * 0.25f); }},
        {"33 loop env 0 stage 1", {}, 33, 0.3f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setVsEnvelopeTime(0, kAll, 1, curve::loopEnvTime(0.3f)); }},
        {"40 loop env 0 level 4", {}, 40, 0.15f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setVsEnvelopeLevel(0, kAll, 4, 0.15f); }},
        {"41 loop env 0 alternate time", {}, 41, 0.55f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setVsEnvelopeTime(0, kAll, 5, curve::loopEnvTime(0.55f)); }},
        {"42 loop env 1 level 0", {}, 42, 0.85f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setVsEnvelopeLevel(1, kAll, 0, 0.85f); }},
        {"50 loop env 1 alternate time", {}, 50, 0.25f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setVsEnvelopeTime(1, kAll, 5, curve::loopEnvTime(0.25f)); }},
        {"52 LFO 1 rate", {}, 52, 0.4f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setLfoRate(1, curve::lfoRate(0.4f), (float)curve::tempoRatio(0.4f)); }},
        {"54 wheel mix", {{122, 1.0f}, {104, 0.6f}}, 54, 0.3f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setWheelModAmounts(kAll, 0.3f, 0.6f); }},
        {"55 poly-mod envelope", {{127, 1.0f}, {129, 1.0f}, {56, 0.4f}}, 55, 0.7f, [](CPatchRouter& r, CSynthEngine&, const Stored& s) { r.setPolyMod(kAll, 1, on(s(128)), 1, 0.7f, 0.4f); }},
        {"56 at 0 drops the B paths", {}, 56, 0.0f, [](CPatchRouter& r, CSynthEngine&, const Stored& s) { r.setPolyMod(kAll, on(s(127)), on(s(128)), on(s(129)), s(55), 0.0f); }},
        {"58 pad y", {{57, 0.2f}}, 58, 0.9f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setMixerPad(kAll, 0, 0.2f, 0.9f); }},
        {"59 VS filter envelope amount", {}, 59, 0.45f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setVsFilterEnvAmount(kAll, 0.45f, 1); }},
        {"61 mixer B", {}, 61, 0.35f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setMixerOscB(0.35f, kAll); }},
        {"62 mixer noise", {}, 62, 0.55f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setMixerNoise(0.55f, kAll); }},
        {"63 VS amplifier level", {}, 63, 0.3f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setVsVcaLevel(kAll, 0.3f); }},
        {"64 pan of voice 0", {}, 64, 0.1f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setVoicePan(0, 0, 0.1f); }},
        {"95 pan of voice 31", {}, 95, 0.95f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setVoicePan(31, 0, 0.95f); }},
        {"102 glide time", {}, 102, 0.8f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setGlideTime(0, curve::glideTime(0.8f)); }},
        {"103 pitch bend", {}, 103, 0.75f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setPitchBend(0.5f); }},
        {"104 wheel", {{123, 1.0f}, {54, 0.25f}}, 104, 0.8f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setWheelModAmounts(kAll, 0.25f, 0.8f); r.setModWheel(0.8f); }},
        {"105 aftertouch", {}, 105, 0.6f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setAftertouch(kAll, 0.6f); }},
        {"106 volume", {}, 106, 0.3f, [](CPatchRouter&, CSynthEngine& e, const Stored&) { e.setVolume(curve::volume(0.3f)); }},
        {"107 master tune", {}, 107, 0.2f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setMasterTune(kAll, curve::masterTune(0.2f)); }},
        {"108 square A on", {{108, 0.0f}}, 108, 0.7f, [](CPatchRouter& r, CSynthEngine&, const Stored& s) { r.setOscWaveforms(0, kAll, on(s(109)), 1, 0); }},
        {"108 square A off", {{108, 0.7f}}, 108, 0.2f, [](CPatchRouter& r, CSynthEngine&, const Stored& s) { r.setOscWaveforms(0, kAll, on(s(109)), 0, 0); }},
        {"110 sync", {}, 110, 0.8f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setOscASync(kAll, 1); }},
        {"113 triangle B", {{111, 1.0f}, {112, 0.0f}}, 113, 0.9f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setOscWaveforms(1, kAll, 0, 1, 1); }},
        {"114 low frequency B", {{115, 1.0f}}, 114, 0.9f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setOscFrequencyMode(1, 0, kAll, 0); }},
        {"115 keyboard B off", {{114, 0.0f}, {115, 1.0f}}, 115, 0.1f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setOscBKeyboard(kAll, 0); r.setOscFrequencyMode(1, 0, kAll, 1); }},
        {"115 keyboard B on", {{114, 0.0f}, {115, 0.0f}}, 115, 0.6f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setOscBKeyboard(kAll, 1); r.setOscFrequencyMode(1, 0, kAll, 3); }},
        {"116 LFO 0 MIDI sync", {}, 116, 0.9f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setLfoMidiSync(0, 1, 120.0); }},
        {"118 LFO 0 square", {{117, 1.0f}, {119, 0.0f}}, 118, 0.9f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setLfoWaveforms(0, 1, 1, 0); }},
        {"121 LFO 2 tempo sync", {}, 121, 0.9f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setLfoTempoSync(2, 1, 120.0); }},
        {"124 wheel to PW A", {{54, 0.5f}, {104, 0.5f}}, 124, 0.9f, [](CPatchRouter& r, CSynthEngine&, const Stored& s) { r.setWheelModDestinations(kAll, on(s(122)), on(s(123)), 1, on(s(125)), on(s(126)), 0.5f, 0.5f); }},
        {"130 chorus on", {{130, 0.0f}}, 130, 0.6f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setChorusOn(1); }},
        {"135 delay on", {{135, 0.0f}}, 135, 0.6f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setDelayOn(1); }},
        {"136 detune", {}, 136, 0.4f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setVoiceDetune(kAll, 0.4f); }},
        {"137 hold", {}, 137, 0.7f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setKeyboardHold(kAll, 1); }},
        {"138 release switch", {}, 138, 0.3f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setReleaseSwitch(kAll, 0); }},
        {"139 at 0.3 glide mode 0", {{139, 0.9f}}, 139, 0.3f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setGlideOn(0, 0); }},
        {"139 at 0.5 glide mode 1", {}, 139, 0.5f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setGlideOn(0, 1); }},
        {"139 at 0.7 glide mode 2", {}, 139, 0.7f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setGlideOn(0, 2); }},
        {"140 legato", {}, 140, 0.7f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setLegato(0, 1); }},
        {"141 unison", {}, 141, 0.7f, [](CPatchRouter&, CSynthEngine& e, const Stored&) { e.setUnison(1); }},
        {"142 reference tone", {}, 142, 0.7f, [](CPatchRouter&, CSynthEngine& e, const Stored&) { e.setA440(1); }},
        {"144 at 0.5 six semitones", {}, 144, 0.5f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setPitchBendRange(kAll, 6.0f); }},
        {"144 at 0 one semitone", {}, 144, 0.0f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setPitchBendRange(kAll, 1.0f); }},
        {"144 at 1 twelve semitones", {}, 144, 1.0f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setPitchBendRange(kAll, 12.0f); }},
        {"145 LFO 1 amount", {}, 145, 0.35f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setLfoAmount(1, 0.35f); }},
        {"147 line 2 amount", {{156, 1.0f}, {196, 5.0f}}, 147, 0.75f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setMatrixLine(kAll, 2, 5, 0.5f, 1); }},
        {"151 line 6 amount", {{156, 1.0f}, {200, 3.0f}}, 151, 0.4f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setMatrixLine(kAll, 6, 3, 0.4f, 1); }},
        {"156 VS", {{156, 0.0f}}, 156, 1.0f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setSynthMode(1, kAll); }},
        {"156 Hybrid", {}, 156, 2.0f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setSynthMode(2, kAll); }},
        {"156 far out of range", {{156, 0.0f}}, 156, 1.0e9f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setSynthMode(2, kAll); }},
        {"157 codes", {{156, 2.0f}, {157, 0.5f}, {158, 0.0f}, {159, 0.0f}, {160, 0.5f}, {161, 1.0f}, {162, 0.0f}}, 157, 1.0f,
         [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setAudioRouting(kAll, 0, 3, 4, 6, 0, 1); }},
        {"157 between the codes", {{158, 1.0f}, {159, 1.0f}, {160, 0.0f}, {162, 0.6f}}, 157, 0.5f,
         [](CPatchRouter& r, CSynthEngine&, const Stored& s) { r.setAudioRouting(kAll, 6, 1, 6, 5, 1, on(s(161))); }},
        {"163 at 0.5 leaves noise off", {{156, 2.0f}, {164, 0.0f}, {163, 0.6f}}, 163, 0.5f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setNoiseRouting(0, 0, kAll, 1); }},
        {"163 above 0.5", {{164, 0.0f}}, 163, 0.6f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setNoiseRouting(0, 1, kAll, 1); }},
        {"165 at 0.5", {{165, 0.0f}}, 165, 0.5f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setVsFilterToVan5Filter(kAll, 1); }},
        {"166 loop mode", {}, 166, 3.0f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setVsEnvelopeLoopMode(0, kAll, 3.0f); }},
        {"168 loop mode clamped", {}, 168, 9.0f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setVsEnvelopeLoopMode(1, kAll, 6.0f); }},
        {"169 repeats clamped", {}, 169, 20.0f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setVsEnvelopeRepeats(1, kAll, 7.0f); }},
        {"167 repeats NaN", {{167, 3.0f}}, 167, kNaN, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setVsEnvelopeRepeats(0, kAll, 0.0f); }},
        {"173 mix point 1 y", {{172, 0.2f}}, 173, 0.8f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setMixEnvelopePoint(kAll, 0, 1, 0.2f, 0.8f); }},
        {"178 mix point 4 x", {{179, 0.3f}}, 178, 0.6f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setMixEnvelopePoint(kAll, 0, 4, 0.6f, 0.3f); }},
        {"182 mix time 2", {}, 182, 0.4f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setMixEnvelopeTime(kAll, 0, 2, curve::mixEnvTime(0.4f)); }},
        {"185 at 0.5 off", {{185, 1.0f}}, 185, 0.5f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setMixEnvelopeOn(kAll, 0, 0); }},
        {"186 loop mode clamped", {}, 186, 9.0f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setMixEnvelopeLoopMode(kAll, 0, 6.0f); }},
        {"187 repeats clamped", {{187, 5.0f}}, 187, -3.0f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setMixEnvelopeRepeats(kAll, 0, 0.0f); }},
        {"189 LFO 2 shape", {}, 189, 3.0f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setLfoShape(2, 3.0f); }},
        {"190 filter type", {}, 190, 2.0f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setFilterType(1, kAll, 2); }},
        {"190 NaN", {}, 190, kNaN, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setFilterType(1, kAll, 0); }},
        {"191 at 0", {{191, 2.0f}}, 191, 0.0f, [](CPatchRouter&, CSynthEngine& e, const Stored&) { e.setPlayMode(1); }},
        {"191 at 0.5", {}, 191, 0.5f, [](CPatchRouter&, CSynthEngine& e, const Stored&) { e.setPlayMode(5); }},
        {"191 at 3", {}, 191, 3.0f, [](CPatchRouter&, CSynthEngine& e, const Stored&) { e.setPlayMode(4); }},
        {"192 at 8", {}, 192, 8.0f, [](CPatchRouter&, CSynthEngine& e, const Stored&) { e.setPolyphony(16); }},
        {"192 far out of range", {{192, 0.0f}}, 192, 1.0e9f, [](CPatchRouter&, CSynthEngine& e, const Stored&) { e.setPolyphony(32); }},
        {"192 NaN", {}, 192, kNaN, [](CPatchRouter&, CSynthEngine& e, const Stored&) { e.setPolyphony(1); }},
        {"194 mask of line 0", {{156, 1.0f}}, 194, 3.0f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setMatrixLine(kAll, 0, 3, 1.0f, 1); }},
        {"197 mask of line 3", {{148, 0.25f}}, 197, 6.0f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setMatrixLine(kAll, 3, 6, -0.5f, 1); }},
        {"200 mask of line 6", {{151, 0.3f}}, 200, 1.0f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setMatrixLine(kAll, 6, 1, 0.3f, 1); }},
        {"216 sustain pedal", {}, 216, 0.75f, [](CPatchRouter& r, CSynthEngine&, const Stored&) { r.setSustainPedal(1); }},
    };
}

} // namespace

TEST(ParameterApply, EachParameterMakesItsEngineCall)
{
    // Declared before the instances, so that the folders exist when these start and are destroyed
    // only after both are gone.
    ScratchFolders folders;
    HostedInstance tested;
    HostedInstance twin;
    VanthorV& plugin = tested.plugin();
    VanthorV& reference = twin.plugin();
    // Both start from the whole default program in the same synth mode, whatever their new
    // records held there.
    for (VanthorV* instance : {&plugin, &reference})
    {
        instance->setParameter(156, 0.0f);
        instance->setProgram(0);
        instance->applyPendingParameters();
    }
    // An empty string from firstDifference means that the engines agree. This has to stop the
    // test, because with unlike starting points each later comparison could report a difference
    // that no row has caused.
    ASSERT_EQ(EngineStateSnapshot::take(plugin.getEngine())
                  .firstDifference(EngineStateSnapshot::take(reference.getEngine())),
              "");

    // Reads the tested plugin at the moment of the call, not when the lambda is made. In the row
    // of 8 the lookup therefore returns the 0.61 that has just been stored, after any limiting on
    // the way in.
    const Stored stored = [&plugin](int index) { return plugin.getParameter(index); };
    // Rows build on the state that earlier rows leave behind. The Hybrid row, for example, has no
    // prelude and counts on the VS row before it having left the mode at 1, and the row of 163
    // above 0.5 counts on the one before it having switched the noise off. When a row is moved,
    // inserted or removed, check the preludes of those that follow.
    for (const Case& c : applyTable())
    {
        SCOPED_TRACE(c.label);
        set(plugin, c.prelude);
        set(reference, c.prelude);

        // Taken after the prelude, so that only the row's own parameter can account for the change
        // demanded below.
        const EngineStateSnapshot prior = EngineStateSnapshot::take(plugin.getEngine());
        set(plugin, {{c.index, c.value}});
        // Guards against a row that proves nothing. If the parameter had no effect and the call on
        // the twin happened to have none either, the comparison of the two engines would succeed
        // all the same.
        EXPECT_NE(EngineStateSnapshot::take(plugin.getEngine()).firstDifference(prior), "") << "the row changes nothing";
        // Has to come before the twin takes the parameter. In the opposite order both engines
        // would already have gone through the same plugin code, and a wrong conversion would show
        // up on both sides alike.
        c.expected(*reference.getEngine().getPatchRouter(), reference.getEngine(), stored);
        // Compares whole engine states, so a parameter that also disturbs some unrelated setting
        // fails here, and the text of the failure names the first place where the two differ.
        EXPECT_EQ(EngineStateSnapshot::take(plugin.getEngine())
                      .firstDifference(EngineStateSnapshot::take(reference.getEngine())),
                  "");

        // The twin takes the same parameter so that both records stay alike for the next rows.
        set(reference, {{c.index, c.value}});
    }
}

TEST(ParameterApply, SwitchOnTheSameSideIsNeitherStoredNorApplied)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    set(plugin, {{108, 0.7f}});
    // The reference for both halves of the test: the engine must still match it after 0.9, which
    // stays on the same side as 0.7, and must differ from it after 0.2, which crosses over.
    const EngineStateSnapshot before = EngineStateSnapshot::take(plugin.getEngine());

    set(plugin, {{108, 0.9f}});
    // The stored number itself has to stay at 0.7. A switch keeps the value with which it last
    // changed sides, so moving about on one side leaves no trace in the record.
    EXPECT_EQ(plugin.getParameter(108), 0.7f);
    EXPECT_EQ(EngineStateSnapshot::take(plugin.getEngine()).firstDifference(before), "");

    set(plugin, {{108, 0.2f}});
    EXPECT_EQ(plugin.getParameter(108), 0.2f);
    // Also confirms that the snapshot can see this switch at all; without that, the equality
    // checked after 0.9 would mean little.
    EXPECT_NE(EngineStateSnapshot::take(plugin.getEngine()).firstDifference(before), "");
}

// A value from outside is brought into its parameter's range before it is stored: numbers are
// held to the range, values that are not numbers take the parameter's default.
TEST(ParameterApply, ValuesAreBroughtIntoTheirRangeOnTheWayIn)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    const float kInf = std::numeric_limits<float>::infinity();
    struct Case
    {
        int index;
        float value;
        float stored;
    };
    // Infinity counts as not being a number: index 3 falls back to 0, although a finite value too
    // high for index 17 is held at 1. Values inside the range keep their fraction, so 0.5 for 191
    // is stored as it is, even though it selects one of several modes. The default of 144 is given
    // by its bit pattern because the comparison below is exact and leaves no room for a rounded
    // decimal.
    const Case cases[] = {{156, -7.0f, 0.0f},  {166, 1.0e30f, 6.0f}, {167, -1.0e30f, 0.0f}, {186, kNaN, 0.0f},
                          {187, 1.0e12f, 7.0f}, {188, -2.0f, 0.0f},  {189, 99.0f, 4.0f},    {190, 1.0e20f, 3.0f},
                          {191, kNaN, 1.0f},    {191, 0.5f, 0.5f},   {192, -1.0e9f, 0.0f},  {193, 1.0e9f, 16.0f},
                          {193, kNaN, 0.0f},    {139, kNaN, 0.0f},   {17, 2.5f, 1.0f},      {17, -1.0f, 0.0f},
                          {3, kInf, 0.0f},      {30, kInf, 1.0f},    {157, 5.0f, 2.0f},     {159, 5.0f, 1.0f},
                          {144, kNaN, std::bit_cast<float>(0x3F1745D1u)}};
    for (const Case& c : cases)
    {
        // The index alone would not identify a row, as 17, 191 and 193 each occur twice with
        // different values.
        SCOPED_TRACE("index " + std::to_string(c.index) + " value " + std::to_string(c.value));
        set(plugin, {{c.index, c.value}});
        EXPECT_EQ(plugin.getParameter(c.index), c.stored);
    }
}

TEST(ParameterApply, NegativeAndUnknownIndicesReachNothing)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    // Settles what the start of the instance left pending. Otherwise the second apply further down
    // could change the engine, and the indices tried in between would get the blame.
    plugin.applyPendingParameters();
    // Copies the bytes instead of keeping the pointer, since the plugin's current record could
    // change underneath it and would then be compared with itself.
    const std::vector<unsigned char> record(plugin.getCurrentRecord().data(),
                                            plugin.getCurrentRecord().data() + ProgramRecord::kSize);
    const EngineStateSnapshot before = EngineStateSnapshot::take(plugin.getEngine());
    vsthost::HostRequestLog& log = instance.host.getRequestLog();
    // Requests made while the instance was starting are dropped, so that the log holds only what
    // the calls below cause.
    log.clear();

    // Covers both directions: values just below zero and far below it, down to the smallest int,
    // which cannot be negated without overflow, and values above the parameters in use.
    for (int index : {-1, -107, -100000, std::numeric_limits<int>::min(), 300, 100005})
    {
        SCOPED_TRACE(index);
        // The path that would normally also tell the host about the change, which is why the log
        // of automation requests is checked after the loop.
        plugin.setParameterAutomated(index, 0.75f);
        instance.host.dispatch(vst::effCanBeAutomated, index);
        // Reading such an index answers 0 rather than the 0.75 just passed in, so nothing was kept
        // under it.
        EXPECT_EQ(plugin.getParameter(index), 0.0f);
        char text[64];
        // Only has to return without harm to the record or the engine; the text it may write is
        // not checked.
        plugin.getParameterDisplayText(index, text, (int)sizeof(text));
        // Success is reported even though the host hears nothing, so a caller cannot tell from the
        // result whether a gesture was passed on.
        EXPECT_TRUE(plugin.beginEdit(index));
        EXPECT_TRUE(plugin.endEdit(index));
    }
    // A change that had been queued by mistake would stay invisible until now. Applying first is
    // what gives the comparison of the engine below its meaning.
    plugin.applyPendingParameters();
    EXPECT_TRUE(log.getRequests(vst::audioMasterAutomate).empty());
    EXPECT_TRUE(log.getRequests(vst::audioMasterBeginEdit).empty());
    EXPECT_TRUE(log.getRequests(vst::audioMasterEndEdit).empty());
    // Compares the record byte by byte, which also catches a write that landed in a neighbouring
    // field and that no parameter read above would have shown.
    EXPECT_EQ(0, std::memcmp(record.data(), plugin.getCurrentRecord().data(), ProgramRecord::kSize));
    EXPECT_EQ(EngineStateSnapshot::take(plugin.getEngine()).firstDifference(before), "");

    // Only the host's own indices reach it as gestures.
    for (int index : {0, 107, 108, 206, 5006, 5007})
    {
        // Of these six indices only 0 and 107 may get through. 107 is the last one the host knows
        // and 108 the first that is held back, although 108 is a working parameter of the plugin,
        // as the tests above show.
        plugin.beginEdit(index);
        plugin.endEdit(index);
    }
    const auto begins = log.getRequests(vst::audioMasterBeginEdit);
    const auto ends = log.getRequests(vst::audioMasterEndEdit);
    // Stops the test on a wrong count, because the lines below index into both lists. The log was
    // found empty of edit requests just before the loop, so the two entries can only stem from it.
    ASSERT_EQ(begins.size(), 2u);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(begins[0].index, 0);
    EXPECT_EQ(begins[1].index, 107);
    EXPECT_EQ(ends[1].index, 107);
}
