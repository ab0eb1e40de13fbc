/*
 * Stores parameter values in the program record and carries them to the engine in a separate step.
 * A live change is clamped, stored, marked in pending and echoed to the editor;
 * applyPendingParameters later takes the marks and turns the stored values into router and engine
 * calls. As that step reads the record, parameters that share one engine call can be sent together
 * whichever of them changed. Preferences, echo-only indices, the MIDI channel and the selectors
 * 206 to 208 leave this path early. A preset chosen by MIDI replaces the record as a whole in
 * applyChosenPreset, where presetPathLock and selectionVersion settle conflicts with other
 * threads.
 */
#include "plugin/VanthorV.h"

#include "plugin/VanthorEditorInterface.h"
#include "plugin/ParameterCatalogue.h"
#include "plugin/jucePreferencesManagerImplementation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{

// Looked up with the integer value of parameter 192, so the table needs an entry for each value
// the catalogue can give: 7 means 8 voices, 8 means 16.
constexpr int kPolyphonyChoices[] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 32};
constexpr int kAllVoices = -1;

// For these indices only the side of 0.5 counts: setParameterInternal drops a live change that
// stays on the same side.
bool isSwitchType(int index)
{
    return (index >= 108 && index <= 115) || (index >= 122 && index <= 129);
}

// The parameters of a preset's sound: the record's fields up to the matrix lines, but the MIDI
// channel and what the player moves while playing (the wheels, aftertouch, the foot switch).
bool isSoundParameter(int index)
{
    return index >= 0 && index <= VanthorV::kLastMatrixLine && (index < 103 || index > 105) && index != 193
           && ProgramRecord::hasField(index);
}

// Values of these indices go to the editor and nowhere else: they are neither stored in the record
// nor marked for the engine.
bool isEchoOnly(int index)
{
    return index == 205 || (index >= 209 && index <= 215) || index == 221;
}

// A null result means that the index is no preference; callers use it as the test. Index 221 is
// left out because isEchoOnly covers it.
const char* preferenceKey(int index)
{
    switch (index)
    {
    case 217:
        return "AnimOn";
    case 218:
        return "ResizeOn";
    case 219:
        return "PopupWhenClick";
    case 220:
        return "PopupWhenOver";
    case 222:
        return "AdaptProgramOn";
    default:
        return nullptr;
    }
}

// A stored value as the engine takes it: a NaN (from a damaged chunk, say) plays as 0.
float withoutNaN(float value)
{
    // NaN is the one value that does not equal itself, so the comparison fails for it alone.
    return value == value ? value : 0.0f;
}

// Depth of a matrix line from its stored amount: the two LFO lines take their depth from the
// LFO itself, lines 6..8 are one-sided, the others run from -1 to 1.
float matrixLineAmount(int line, float amount)
{
    if (line <= 1)
        return 1.0f;
    if (line >= 6 && line <= 8)
        return amount;
    // A stored 0.5 gives depth 0, and 0.25 gives -0.5.
    return 2.0f * amount - 1.0f;
}

// Mixer-input routing code of a source selector: its own code at exactly 0, the alternative
// (when it has one) at exactly 1, nothing in between.
int routingChoice(float selector, int atZero, int atOne)
{
    // With codes 2 and 0, a selector of 0 gives 2, 1 gives 0 and 0.5 gives 6. A negative atOne
    // means there is no alternative, so 1 gives 6 as well.
    constexpr int kNothing = 6;
    if (selector == 0.0f)
        return atZero;
    if (atOne >= 0 && selector == 1.0f)
        return atOne;
    return kNothing;
}

// Allocator mode of the play-mode value; only the exact integers 0..3 pick a mode of their own.
int playModeFor(float value)
{
    if (value == 0.0f)
        return 1;
    if (value == 1.0f)
        return 0;
    if (value == 2.0f)
        return 3;
    if (value == 3.0f)
        return 4;
    // Anything between the integers, such as 1.5, ends here.
    return 5;
}

// Index of a selector value for a count: trunc(count x value + 0.5), kept inside 0..count-1.
int selectedIndex(int count, float value)
{
    // An empty level yields index 0, so callers must look at the count to tell it from a first
    // entry. A NaN is caught here because clamp would let it through to the int conversion.
    if (count <= 0 || !(value == value))
        return 0;
    // With four entries, 0.5 gives trunc(2.5) = 2, while 1.0 gives trunc(4.5) = 4 and is clamped
    // to 3.
    const double wanted = std::trunc((double)count * value + 0.5);
    return (int)std::clamp(wanted, 0.0, (double)(count - 1));
}

} // namespace

void VanthorV::setParameter(int index, float value)
{
    setParameterInternal(index, value, nullptr);
}

float VanthorV::getParameter(int index)
{
    return getParameterInternal(index, nullptr);
}

void VanthorV::setParameterAutomated(int index, float value)
{
    // Stored before the host is told, so a host that reads the parameter back from inside the
    // callback finds the new value.
    setParameter(index, value);
    if (index >= 0 && index < kNumParams)
        callHost(vst::audioMasterAutomate, index, 0, nullptr, value);
}

float VanthorV::storedValue(int index) const
{
    // Reads the record field directly, without the preference and matrix-line handling of
    // getParameterInternal.
    return programs[curProgram].getParameter(index);
}

// A null record means a live change to the current program, with marks, editor echo and the
// modified flag. With a record given, an ordinary value is only stored there. The special indices
// must be sorted out before the general store at the end, which would treat them as plain fields.
void VanthorV::setParameterInternal(int index, float value, ProgramRecord* record)
{
    jucePreferencesManagerImplementation& preferences = jucePreferencesManagerImplementation::getInstance();
    if (index < 0)
        return;
    value = ParameterCatalogue::clampToRange(index, value);
    // Indices above the last parameter have no place in a record, so only the editor hears of
    // them.
    if (index > kLastParameterIndex)
    {
        if (record == nullptr)
            echoToEditor(index, value);
        return;
    }

    ProgramRecord& target = record != nullptr ? *record : getCurrentRecord();

    if (index == 193)
    {
        if (record != nullptr)
            return;
        // The channel takes effect at once through setMidiChannel instead of waiting in pending.
        setMidiChannel(ParameterCatalogue::integerValue(index, value));
        echoToEditor(index, value);
        return;
    }
    if (index >= kFirstMatrixLine && index <= kLastMatrixLine)
    {
        setIntParameter(index, ParameterCatalogue::integerValue(index, value));
        echoToEditor(index, value);
        return;
    }
    if (const char* key = preferenceKey(index))
    {
        if (record != nullptr)
            return;
        // Exactly 0.5 is saved as off here, unlike the engine switches, which turn on from 0.5.
        preferences.setValue(key, value > 0.5f ? 1 : 0);
        echoToEditor(index, value);
        return;
    }
    if (isEchoOnly(index))
    {
        if (record == nullptr)
            echoToEditor(index, value);
        return;
    }

    // Only a live selector change moves the selection; with a record given, the value falls
    // through to the plain store below.
    if (index >= 206 && index <= 208 && record == nullptr)
    {
        moveSelection(index, value);
        return;
    }

    // Going from 0.2 to 0.4 stays off and stores nothing, while 0.2 to 0.5 passes. During a
    // re-apply the test must be skipped, since every value then equals the stored one and the
    // switch would not reach the engine.
    if (isSwitchType(index) && reapply.load() == 0 && (target.getParameter(index) < 0.5f) == (value < 0.5f))
    {
        if (record == nullptr)
            echoToEditor(index, value);
        return;
    }

    // Kept from before the store so that the modified flag compares what the record held with what
    // it holds now, not with the value asked for.
    const float before = target.getParameter(index);
    target.storeParameter(index, value);
    if (record != nullptr)
        return;
    if (reapply.load() == 0 && isSoundParameter(index) && !(target.getParameter(index) == before))
        presetModified = true;

    // Marked only after the store, so whoever takes the mark finds the new value in the record.
    pending.mark(index);
    echoToEditor(index, value);
}

float VanthorV::getParameterInternal(int index, const ProgramRecord* record)
{
    jucePreferencesManagerImplementation& preferences = jucePreferencesManagerImplementation::getInstance();
    if (index >= kFirstMatrixLine && index <= kLastMatrixLine)
        return (float)getIntParameter(index);
    // A preference that was never saved reads as on, because the fallback is 1.
    if (const char* key = preferenceKey(index))
        return preferences.getIntValue(key, 1) != 0 ? 1.0f : 0.0f;
    const ProgramRecord& source = record != nullptr ? *record : programs[curProgram];
    if (ProgramRecord::hasField(index))
        return source.getParameter(index);
    // An index without a field reads as 0 rather than failing.
    return 0.0f;
}

void VanthorV::echoToEditor(int index, float value)
{
    if (editorNotification.load() == 0)
        return;
    if (VanthorEditorInterface* vanthorEditor = getVanthorEditor())
        vanthorEditor->setParameter(index, value);
}

void VanthorV::applyPendingParameters()
{
    // While applyProgram holds the marks back, they stay in place for a later call, so the engine
    // does not get half of a program.
    if (pending.heldBack())
        return;
    pending.take([this](int index) { applyParameter(index); });
}

void VanthorV::applyParameter(int index)
{
    // The value is read now, not when the mark was made, so after several quick changes the engine
    // gets the latest one.
    applyEngineParameter(index, withoutNaN(storedValue(index)));
}

// Regular index blocks are computed first, the rest goes through the switch. The x passed in is
// already free of NaN, and the helpers below filter the other stored values the same way, so no
// case should read the record directly.
void VanthorV::applyEngineParameter(int index, float x)
{
    CPatchRouter& r = *router;
    const auto on = [](float value) { return value >= 0.5f ? 1 : 0; };
    const auto stored = [this](int i) { return withoutNaN(storedValue(i)); };
    const auto storedOn = [&stored, &on](int i) { return on(stored(i)); };

    // One pan per voice: 64 is voice 0 and 95 is voice 31, which matches the largest polyphony
    // choice.
    if (index >= 64 && index <= 95)
    {
        r.setVoicePan(index - 64, 0, x);
        return;
    }
    if (index >= 147 && index <= 155)
    {
        const int line = index - 145;
        r.setMatrixLine(kAllVoices, line, getIntParameter(kFirstMatrixLine + line), matrixLineAmount(line, x), 1);
        return;
    }
    if (index >= kFirstMatrixLine && index <= kLastMatrixLine)
    {
        const int line = index - kFirstMatrixLine;
        r.setMatrixLine(kAllVoices, line, getIntParameter(index), matrixLineAmount(line, stored(145 + line)), 1);
        return;
    }
    if (index >= 170 && index <= 179)
    {
        // Each point owns two neighbouring indices: 175 gives point 2, which sends 174 and 175
        // together.
        const int point = (index - 170) / 2;
        r.setMixEnvelopePoint(kAllVoices, 0, point, stored(170 + 2 * point), stored(171 + 2 * point));
        return;
    }
    if (index >= 180 && index <= 184)
    {
        r.setMixEnvelopeTime(kAllVoices, 0, index - 180, ParamCurve::mixEnvTime(x));
        return;
    }

    switch (index)
    {
    case 0:
    case 2:
        r.setOscShape(index / 2, 0, kAllVoices, ParamCurve::pulseWidth(x));
        break;
    case 1:
    case 4:
        r.setOscFrequency(index == 1 ? 0 : 1, 0, kAllVoices, x);
        break;
    case 3:
        r.setOscFineTune(1, 0, kAllVoices, ParamCurve::fineTuneFactor(x));
        break;
    // The parameters of these four oscillators repeat every three indices: shape, fine tune,
    // frequency. Index 12 is thus the fine tune of oscillator (12 - 6) / 3 = 2.
    case 5:
    case 8:
    case 11:
    case 14:
        r.setOscShape((index - 5) / 3, 1, kAllVoices, x);
        break;
    case 6:
    case 9:
    case 12:
    case 15:
        r.setOscFineTune((index - 6) / 3, 1, kAllVoices, ParamCurve::fineTuneFactor(x));
        break;
    case 7:
    case 10:
    case 13:
    case 16:
        r.setOscFrequency((index - 7) / 3, 1, kAllVoices, x);
        break;
    case 17:
        r.setFilterCutoff(0, kAllVoices, ParamCurve::van5Cutoff(x));
        break;
    case 18:
        r.setFilterCutoff(0, kAllVoices, ParamCurve::van5Cutoff(stored(17)) * ParamCurve::fineTuneFactor(x));
        break;
    case 19:
        r.setFilterResonance(0, kAllVoices, ParamCurve::van5Resonance(x));
        break;
    case 20:
        r.setFilterEnvAmount(kAllVoices, ParamCurve::filterEnvAmount(x));
        break;
    case 21:
        r.setFilterKeyboard(kAllVoices, ParamCurve::filterKeyboard(x));
        break;
    case 22:
        r.setFilterCutoff(1, kAllVoices, ParamCurve::vsCutoff(x));
        break;
    case 23:
        r.setFilterResonance(1, kAllVoices, ParamCurve::vsResonance(x));
        break;
    // The numbering runs against the index order: 24 to 27 belong to envelope 1, and 28 to 31 to
    // envelope 0.
    case 24:
    case 28:
        r.setEnvelopeAttack(index == 24 ? 1 : 0, kAllVoices, ParamCurve::attackTime(x));
        break;
    case 25:
    case 29:
        r.setEnvelopeDecay(index == 25 ? 1 : 0, kAllVoices, ParamCurve::decayTime(x) * 0.25f);
        break;
    case 26:
    case 30:
        r.setEnvelopeSustain(index == 26 ? 1 : 0, kAllVoices, x);
        break;
    case 27:
    case 31:
        r.setEnvelopeRelease(index == 27 ? 1 : 0, kAllVoices, ParamCurve::releaseTime(x) * 0.25f);
        break;
    case 32:
    case 34:
    case 36:
    case 38:
    case 40:
        r.setVsEnvelopeLevel(0, kAllVoices, (index - 32) / 2, x);
        break;
    // Levels and times alternate, but times count from 1: level 32 is number 0, time 33 is number
    // 1 and time 41 is number 5.
    case 33:
    case 35:
    case 37:
    case 39:
    case 41:
        r.setVsEnvelopeTime(0, kAllVoices, (index - 31) / 2, ParamCurve::loopEnvTime(x));
        break;
    case 42:
    case 44:
    case 46:
    case 48:
        r.setVsEnvelopeLevel(1, kAllVoices, (index - 42) / 2, x);
        break;
    case 43:
    case 45:
    case 47:
    case 49:
        r.setVsEnvelopeTime(1, kAllVoices, (index - 41) / 2, ParamCurve::loopEnvTime(x));
        break;
    // Stands apart because the alternation ends at 49: the formula above would give 4 again for
    // index 50, the number 49 already has.
    case 50:
        r.setVsEnvelopeTime(1, kAllVoices, 5, ParamCurve::loopEnvTime(x));
        break;
    case 51:
    case 52:
    case 53:
        r.setLfoRate(index - 51, ParamCurve::lfoRate(x), (float)ParamCurve::tempoRatio(x));
        break;
    case 54:
        r.setWheelModAmounts(kAllVoices, x, stored(104));
        break;
    // The router takes all five values in one call, so a change to any of them sends the whole
    // group from the record.
    case 55:
    case 56:
    case 127:
    case 128:
    case 129:
        r.setPolyMod(kAllVoices, storedOn(127), storedOn(128), storedOn(129), stored(55), stored(56));
        break;
    case 57:
    case 58:
        r.setMixerPad(kAllVoices, 0, stored(57), stored(58));
        break;
    case 59:
        r.setVsFilterEnvAmount(kAllVoices, x, 1);
        break;
    case 60:
        r.setMixerOscA(x, kAllVoices);
        break;
    case 61:
        r.setMixerOscB(x, kAllVoices);
        break;
    case 62:
        r.setMixerNoise(x, kAllVoices);
        break;
    case 63:
        r.setVsVcaLevel(kAllVoices, x);
        break;
    case 96:
    case 97:
    case 98:
    case 131:
        r.setChorus(stored(131), stored(98), ParamCurve::chorusDepth(stored(97)), ParamCurve::chorusRate(stored(96)));
        break;
    case 99:
    case 100:
        r.setDelayFeedback(index - 99, x);
        break;
    case 101:
        r.setDelayMix(x);
        break;
    case 102:
        r.setGlideTime(0, ParamCurve::glideTime(x));
        break;
    case 103:
        r.setPitchBend(2.0f * x - 1.0f);
        break;
    case 104:
        // The wheel position enters both the modulation amounts, together with parameter 54, and
        // the wheel itself, so both calls are needed.
        r.setWheelModAmounts(kAllVoices, stored(54), x);
        r.setModWheel(x);
        break;
    case 105:
        r.setAftertouch(kAllVoices, x);
        break;
    case 106:
        engine.setVolume(ParamCurve::volume(x));
        break;
    case 107:
        r.setMasterTune(kAllVoices, ParamCurve::masterTune(x));
        break;
    case 108:
    case 109:
        // The switches are passed in the order 109, 108, not by index; the second oscillator
        // likewise takes 112 before 111.
        r.setOscWaveforms(0, kAllVoices, storedOn(109), storedOn(108), 0);
        break;
    case 110:
        r.setOscASync(kAllVoices, on(x));
        break;
    case 111:
    case 112:
    case 113:
        r.setOscWaveforms(1, kAllVoices, storedOn(112), storedOn(111), storedOn(113));
        break;
    case 114:
        r.setOscFrequencyMode(1, 0, kAllVoices, oscBFrequencyMode());
        break;
    case 115:
        r.setOscBKeyboard(kAllVoices, on(x));
        // Keyboard tracking also decides the frequency mode, so the mode has to be sent again
        // after the switch.
        r.setOscFrequencyMode(1, 0, kAllVoices, oscBFrequencyMode());
        break;
    case 116:
        r.setLfoMidiSync(0, on(x), tempo);
        break;
    case 117:
    case 118:
    case 119:
        r.setLfoWaveforms(0, storedOn(117), storedOn(118), storedOn(119));
        break;
    case 120:
    case 121:
        r.setLfoTempoSync(index - 119, on(x), tempo);
        break;
    case 122:
    case 123:
    case 124:
    case 125:
    case 126:
        r.setWheelModDestinations(kAllVoices, storedOn(122), storedOn(123), storedOn(124), storedOn(125), storedOn(126),
                                  stored(54), stored(104));
        break;
    case 130:
        r.setChorusOn(on(x));
        break;
    case 132:
    case 133:
        applyDelayTime(index - 132, stored(index));
        break;
    case 134:
        // The sync switch changes how both stored times are read, so both lines are worked out
        // anew.
        applyDelayTime(0, stored(132));
        applyDelayTime(1, stored(133));
        break;
    case 135:
        r.setDelayOn(on(x));
        break;
    case 136:
        r.setVoiceDetune(kAllVoices, x);
        break;
    case 137:
        r.setKeyboardHold(kAllVoices, on(x));
        break;
    case 138:
        r.setReleaseSwitch(kAllVoices, on(x));
        break;
    case 139:
    {
        // Three equal zones: 0.3 gives 0, 0.5 gives 1 and 0.7 gives 2. Compared as double, a float
        // holding one third lies just above 1.0 / 3.0 and falls in the middle zone.
        const double value = x;
        r.setGlideOn(0, value < 1.0 / 3.0 ? 0 : (value < 2.0 / 3.0 ? 1 : 2));
        break;
    }
    case 140:
        r.setLegato(0, on(x));
        break;
    case 141:
        engine.setUnison(on(x));
        break;
    case 142:
        engine.setA440(on(x));
        break;
    case 144:
        // Gives whole steps from 1 to 12: 0 gives 1, 0.5 gives trunc(5.6) + 1 = 6 and 1 gives 12.
        // The 0.1 keeps a value rounded slightly below a step from dropping to the one beneath.
        r.setPitchBendRange(kAllVoices, std::trunc(11.0f * x + 0.1f) + 1.0f);
        break;
    case 145:
    case 146:
        r.setLfoAmount(index - 144, x);
        break;
    case 156:
        r.setSynthMode(ParameterCatalogue::integerValue(index, x), kAllVoices);
        break;
    case 157:
    case 158:
    case 159:
    case 160:
    case 161:
    case 162:
        // All six settings go out together; the last two are on/off switches and are passed with
        // 162 before 161.
        r.setAudioRouting(kAllVoices, routingChoice(stored(157), 2, 0), routingChoice(stored(158), 3, 1),
                          routingChoice(stored(159), 4, -1), routingChoice(stored(160), 5, -1), storedOn(162),
                          storedOn(161));
        break;
    case 163:
    case 164:
        r.setNoiseRouting(stored(164) > 0.5f ? 1 : 0, stored(163) > 0.5f ? 1 : 0, kAllVoices, 1);
        break;
    case 165:
        r.setVsFilterToVan5Filter(kAllVoices, on(x));
        break;
    case 166:
    case 168:
        r.setVsEnvelopeLoopMode(index == 166 ? 0 : 1, kAllVoices, (float)ParameterCatalogue::integerValue(index, x));
        break;
    case 167:
    case 169:
        r.setVsEnvelopeRepeats(index == 167 ? 0 : 1, kAllVoices, (float)ParameterCatalogue::integerValue(index, x));
        break;
    case 185:
        r.setMixEnvelopeOn(kAllVoices, 0, x > 0.5f ? 1 : 0);
        break;
    case 186:
        r.setMixEnvelopeLoopMode(kAllVoices, 0, (float)ParameterCatalogue::integerValue(index, x));
        break;
    case 187:
        r.setMixEnvelopeRepeats(kAllVoices, 0, (float)ParameterCatalogue::integerValue(index, x));
        break;
    case 188:
    case 189:
        r.setLfoShape(index - 187, (float)ParameterCatalogue::integerValue(index, x));
        break;
    case 190:
        r.setFilterType(1, kAllVoices, ParameterCatalogue::integerValue(index, x));
        break;
    case 191:
        engine.setPlayMode(playModeFor(x));
        break;
    case 192:
        engine.setPolyphony(kPolyphonyChoices[ParameterCatalogue::integerValue(index, x)]);
        break;
    case 216:
        r.setSustainPedal(x > 0.5f ? 1 : 0);
        break;
    // An index without a case, such as 143, stays in the record and changes nothing in the engine.
    default:
        break;
    }
}

void VanthorV::applyDelayTime(int line, float value)
{
    // With sync on, the value is read as a tempo ratio, otherwise as a time; the router is told
    // which of the two it gets.
    const int sync = withoutNaN(storedValue(134)) >= 0.5f ? 1 : 0;
    const float time = sync != 0 ? (float)ParamCurve::tempoRatio(value) : ParamCurve::delayTime(value);
    router->setDelayTime(line, sync, time, tempo);
}

// Oscillator B's frequency mode: low-frequency switch first, then keyboard tracking.
int VanthorV::oscBFrequencyMode() const
{
    // The low-frequency switch wins: with it on the mode is 0 whatever the keyboard switch says;
    // with it off, tracking picks 3 over 1.
    if (withoutNaN(storedValue(114)) >= 0.5f)
        return 0;
    return withoutNaN(storedValue(115)) >= 0.5f ? 3 : 1;
}

// The selection set from outside MIDI (a control map, a host) moves without loading, as a choice of
// its own: a preset MIDI chose before it is not put in place. The audio thread never waits for the
// library, which a save holds while it writes: there the move is taken with MIDI's, under the
// program's lock that thread only tries.
void VanthorV::moveSelection(int index, float value)
{
    if (audioThread.load() == std::this_thread::get_id())
    {
        // The value is stored before its bit is set, so a reader that sees the bit finds the
        // value. Selector 207 uses slot 1 and mask 2.
        movedSelectors[index - 206].store(value);
        movedSelectorLevels.fetch_or(1 << (index - 206));
        return;
    }
    {
        // The library lock is taken before the program's lock; code that needs both must keep this
        // order, or two threads could block each other.
        const LibraryLock lock(*this);
        // The record does not hold the new value yet, so the moved level uses the argument and the
        // other levels their stored selectors.
        const auto selector = [&](int level) { return level == index ? value : storedValue(level); };
        ProgramSelection at = selectionInside(bankIndex, subBankIndex, presetIndex);
        // A move also re-derives the levels below it, since their counts depend on the choice
        // above: 206 redoes bank, sub-bank and preset, 207 the last two, 208 only the preset.
        if (index == 206)
            at = selectionInside(selectedIndex(at.bankCount, selector(206)), at.subBank, at.preset);
        if (index <= 207)
            at = selectionInside(at.bank, selectedIndex(at.subBankCount, selector(207)), at.preset);
        at.preset = selectedIndex(at.presetCount, selector(208));
        const std::lock_guard<PresetPathLock> program(presetPathLock);
        storeBoundSelector(getCurrentRecord(), index, value);
        writeSelection(at);
        // Raised under the lock that applyChosenPreset holds while it compares versions, so a
        // choice made earlier is recognised as outdated.
        ++selectionVersion;
    }
    // Both locks are released by now, so the editor is not called while they are held.
    echoToEditor(index, value);
}

// The selection moved from the given level with the counts of the snapshot: what a load does
// with the library's counts, with no lock and no file.
void VanthorV::moveSelectionOn(const PresetSnapshot& snapshot, int level)
{
    // An index that no longer fits its count falls back to the first entry, not to the last.
    const auto inside = [](int index, int count) { return index >= 0 && index < count ? index : 0; };
    // The order runs from the top down: each count is asked for with the index just settled above
    // it.
    bankCount = snapshot.getNumBanks();
    bankIndex = level == 206 ? selectedIndex(bankCount, storedValue(206)) : inside(bankIndex, bankCount);
    subBankCount = snapshot.getNumSubBanks(bankIndex);
    subBankIndex =
        level <= 207 ? selectedIndex(subBankCount, storedValue(207)) : inside(subBankIndex, subBankCount);
    presetCount = snapshot.getNumPresets(bankIndex, subBankIndex);
    presetIndex = selectedIndex(presetCount, storedValue(208));
}

// Puts the preset that MIDI chose in place at the start of a block walk, as a load does: the
// program's defaults, the preset's path and the fields its file sets, every parameter applied to
// the engine before the walk's first notes. The host and the editor hear of it from the loader
// thread. The record's path and locator are written whole or not at all: while another thread
// holds them, the preset waits for the next block.
void VanthorV::applyChosenPreset()
{
    if (!chosenPreset.ready)
        return;
    std::unique_lock<PresetPathLock> wholePath(presetPathLock, std::try_to_lock);
    if (!wholePath.owns_lock())
        return;
    // Cleared before the version test, so an outdated choice is dropped for good, whereas a missed
    // lock above leaves it ready for another try.
    chosenPreset.ready = false;
    // Another thread chose since (a preset the editor loaded, a host's chunk): that choice holds.
    if (chosenPreset.version != selectionVersion)
        return;
    if (chosenPreset.resetsEngine)
    {
        router->queueNoteEvent(4, -1, 0);
        engine.reset();
    }
    ProgramRecord next;
    // The new record is built aside from a copy of the current one, so the live record stays
    // intact for the comparison below.
    next.copyFrom(getCurrentRecord());
    resetProgramRecord(next);
    next.setIntAt(ProgramRecord::kControlMapIdOffset, 0);
    if (chosenPreset.hasEntry)
    {
        writeRecordText(next, ProgramRecord::kPresetPathOffset, ProgramRecord::kPresetPathSize, chosenPreset.path);
        storeEntryLocator(next, chosenPreset.locator);
        next.setFloatAt(ProgramRecord::kMidiChannelOffset, 0.0f);
        if (chosenPreset.hasFile)
            chosenPreset.image.applyTo(next);
        // Done after the file's values are in, so that none of them reaches the engine outside its
        // range.
        ParameterCatalogue::clampRecordToRange(next);
    }
    // The record now holds the sound of the chosen entry, the defaults where its file did not open,
    // as after a load; where the selection holds no preset, the defaults stay the sound of the
    // entry it had.
    sound = {sound.generation + 1, chosenPreset.hasEntry ? chosenPreset.entry : sound.entry, chosenPreset.version};
    // A preset that came late changes only what differs, so that the notes already sounding go
    // on (a change of voice count or play mode would release them).
    const ProgramRecord& current = getCurrentRecord();
    // The marks must be set before the copy below, which makes both records equal. After an engine
    // reset everything is marked, because the engine has lost its settings. Index 193 is left out,
    // as setMidiChannel handles it.
    for (int index = 0; index <= kLastMatrixLine; ++index)
        if (index != 193 && (chosenPreset.resetsEngine || !(next.getParameter(index) == current.getParameter(index))))
            pending.mark(index);
    getCurrentRecord().copyFrom(next);
    // Let go early: the path and locator are in place, and the remaining steps need no hold on
    // them.
    wholePath.unlock();
    setMidiChannel(ParameterCatalogue::integerValue(193, storedValue(193)));
    presetModified = false;
    announcedWithFile = chosenPreset.hasFile;
    // Tells an entry whose file gave nothing apart from a selection that holds no entry at all.
    announcedUnread = chosenPreset.hasEntry && !chosenPreset.hasFile;
    announceRequest = 1;
    // Requested only after the fields it announces are filled in, so the loader thread finds them
    // complete.
    presetLoader.request();
    hostToHearOfMidiPreset = true;
}

void VanthorV::setIntParameter(int index, int value)
{
    if (index >= kFirstMatrixLine && index <= kLastMatrixLine)
    {
        ProgramRecord& record = getCurrentRecord();
        // Writing the same value again, or a re-apply, does not count as an edit of the preset.
        if (reapply.load() == 0 && record.getMatrixLine(index - kFirstMatrixLine) != value)
            presetModified = true;
        record.setMatrixLine(index - kFirstMatrixLine, value);
        pending.mark(index);
    }
    if (VanthorEditorInterface* vanthorEditor = getVanthorEditor())
        vanthorEditor->setIntParameter(index, value);
}

int VanthorV::getIntParameter(int index)
{
    if (index >= kFirstMatrixLine && index <= kLastMatrixLine)
        return programs[curProgram].getMatrixLine(index - kFirstMatrixLine);
    return 0;
}

void VanthorV::setProgram(int32_t program)
{
    // The host report is left to this caller, so applyProgram can also be used on its own without
    // calling the host.
    if (applyProgram(program))
        reportParametersToHost();
}

bool VanthorV::applyProgram(int32_t program)
{
    // The instance has one program record; other program numbers have nothing to re-apply.
    if (program < 0 || program >= programCount)
        return false;
    // Re-applying the current program (a preset load on the loader thread) leaves the number
    // alone: the audio thread reads it meanwhile.
    if (program != curProgram)
        curProgram = program;
    // The marks are held back before the first one is set. The reapply flag then lets unchanged
    // switches through and keeps the preset from counting as modified.
    pending.holdBack();
    reapply = 1;
    // Each value is written back onto itself; what matters is the mark for the engine and the echo
    // to the editor.
    for (int i = 0; i < kFirstMatrixLine; ++i)
        setParameter(i, getParameter(i));
    for (int j = kFirstMatrixLine; j <= kLastMatrixLine; ++j)
        setIntParameter(j, getIntParameter(j));
    reapply = 0;
    // Released last, so the next applyPendingParameters finds the complete program.
    pending.release();
    return true;
}

void VanthorV::setProgramName(char* name)
{
    writeRecordText(getCurrentRecord(), ProgramRecord::kProgramNameOffset, ProgramRecord::kProgramNameSize, name);
}

void VanthorV::getProgramName(char* name)
{
    readRecordText(getCurrentRecord(), ProgramRecord::kProgramNameOffset, ProgramRecord::kProgramNameSize, name, vst::kMaxProgNameLen + 1);
}

void VanthorV::getParameterName(int32_t index, char* text)
{
    ParameterCatalogue::getShortName(index, text, vst::kMaxParamStrLen + 1);
}

void VanthorV::getParameterLabel(int32_t index, char* label)
{
    std::strcpy(label, ParameterCatalogue::getLabel(index));
}

// Hosts show no value text; the editor asks for the display text instead.
void VanthorV::getParameterDisplay(int32_t /*index*/, char* text)
{
    text[0] = 0;
}

void VanthorV::getParameterDisplayText(int index, char* text, int size)
{
    ParameterCatalogue::getDisplayText(index, getCurrentRecord(), text, (size_t)size);
}

const char* VanthorV::getParameterLongName(int index)
{
    return ParameterCatalogue::getLongName(index);
}

bool VanthorV::isContinuousParameter(int index)
{
    // Decided by index range alone; 170 to 184 are the points and times of the mix envelope.
    return (index >= 0 && index < 156) || (index >= 170 && index < 185);
}

void VanthorV::copyCurrentRecord(ProgramRecord& copy)
{
    // This waits for the lock, whereas applyChosenPreset only tries it, so a caller here may be
    // held up while another thread writes the path.
    const std::lock_guard<PresetPathLock> wholePath(presetPathLock);
    copy.copyFrom(getCurrentRecord());
}

void VanthorV::splitPresetPath(const ProgramRecord& record)
{
    // One byte longer than the field, so a path that fills the field still ends in a zero.
    char path[ProgramRecord::kPresetPathSize + 1] {};
    readRecordText(record, ProgramRecord::kPresetPathOffset, ProgramRecord::kPresetPathSize, path, sizeof(path));
    char* names[3] = {bankName, subBankName, presetName};
    // Cleared in full, so a part missing from the path reads as an empty name and each name stays
    // terminated.
    for (char* name : names)
        std::memset(name, 0, kNameSize);
    int part = 0;
    int length = 0;
    for (const char* c = path; *c != 0; ++c)
    {
        // Only the first two slashes divide: "A/B/C/D" gives "A", "B" and "C/D", while "A/B"
        // leaves the preset name empty.
        if (*c == '/' && part < 2)
        {
            ++part;
            length = 0;
            continue;
        }
        // A part that is too long is cut; its surplus characters are skipped, and the last byte
        // keeps its zero.
        if (length < kNameSize - 1)
            names[part][length++] = *c;
    }
}
