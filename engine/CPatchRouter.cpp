/*
 * Turns patch settings into connections and parameter values on the synth voices. Voice setters
 * fan out through forEachVoice, where -1 addresses all voices. For routing, a record per voice
 * remembers both what is wanted and what is connected now, so a repeated call makes no second
 * connection and a mode change can take out what was made. setSynthMode tears the old chain down
 * and builds the Van5, VS or Hybrid one from the stored values. The voice engine must be set
 * before anything touches a voice, and initVoicePatches belongs before setSynthMode; the chorus
 * and delay setters need setEngine instead.
 */
#include "engine/CPatchRouter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/CSynthEngine.h"
#include "engine/CVoiceEngine.h"
#include "engine/MatrixNames.h"

namespace
{
// Queued notes are held to this range. The lower bound also keeps a negated note, which is at most
// -21, apart from the bare -1 that queueNoteEvent stores for an event without a note.
constexpr int kLowestNote = 21;
constexpr int kHighestNote = 127;

// Sources.
constexpr int kOscAMix = 4;
constexpr int kOscBMix = 10;
constexpr int kOscBSync = 11;
constexpr int kOscBPolyMod = 12;
// First of four consecutive sources, 55 to 58; applyAudioRouting reaches them as kWaveA plus 0 to
// 3.
constexpr int kWaveA = 55;
constexpr int kVan5FilterOut = 59;
constexpr int kVsFilterOut = 60;
constexpr int kAmpEnvelope = 62;
constexpr int kFilterEnvelope = 63;
constexpr int kVsFilterEnvelope = 70;
constexpr int kVsAmpEnvelope = 71;
constexpr int kVsAmpOut = 73;
constexpr int kVan5Lfo = 95;
constexpr int kGlobalWhite = 98;
constexpr int kGlobalPink = 99;
constexpr int kKeyPitch = 100;
constexpr int kGate = 102;
constexpr int kPitchBend = 107;
constexpr int kMixerOut = 111;

// Destinations.
constexpr int kOscAPitch = 0;
constexpr int kOscAWidth = 1;
constexpr int kOscASyncIn = 2;
constexpr int kOscBPitch = 4;
constexpr int kOscBWidth = 5;
// Pitch inputs of the four wave oscillators. They are the first four matrix destinations too, so a
// pitch here can be driven by fixed and matrix connections at once.
constexpr int kWavePitch[4] = { 29, 31, 33, 35 };
constexpr int kVan5FilterIn = 37;
constexpr int kVan5Cutoff = 38;
constexpr int kVsFilterIn = 40;
constexpr int kVsCutoff = 41;
constexpr int kAmpEnvGate = 46;
constexpr int kFilterEnvGate = 51;
constexpr int kVsFilterEnvGate = 86;
constexpr int kVsAmpEnvGate = 88;
constexpr int kVan5AmpIn = 90;
constexpr int kVan5AmpLevel = 92;
constexpr int kVsAmpIn = 94;
constexpr int kVsAmpLevel = 96;
constexpr int kPanIn = 97;
// Equal to the source kMixerOut without a clash, because sources and destinations are numbered
// separately. Input n is at 111 + n, so inputs 0 to 3 end just below kMixGate.
constexpr int kMixerInputA = 111;
constexpr int kMixGate = 115;
// Destinations up to this number belong to a single voice. Higher ones, such as the matrix ports
// 119 to 123, go through the voice engine; the three port helpers decide by this limit.
constexpr int kLastVoiceDestination = 117;

constexpr int kVsFilter = 1;
constexpr int kVan5Amp = 0;
constexpr int kVsAmp = 1;
constexpr int kOscA = 0;
constexpr int kOscB = 1;
constexpr int kVsFilterSubmode = 5;
constexpr int kPatchSubmode = 4;
constexpr int kOscillatorType = 15;
constexpr int kKeyboardFrequencyMode = 3;

constexpr float kKeyPitchAmount = 48.0f;
// Starting depth of the bend connections; setPitchBendRange later replaces it on the same six
// pitch inputs.
constexpr float kBendAmount = 7.0f;
// This connection depth stays fixed. setVsFilterEnvAmount works on the output level of the
// envelope instead.
constexpr float kVsFilterEnvDepth = 108.0f;
// Used when a Van5 or Hybrid chain is built before setFilterEnvAmount has stored another amount.
constexpr float kInitialVan5FilterEnvAmount = 192.0f;

// These are counts, so the highest accepted values are one less: filter type 3, loop mode 6 and
// repeat setting 7.
constexpr int kFilterTypeCount = 4;
constexpr int kLoopModeCount = 7;
constexpr int kLoopRepeatCount = 8;

// Wheel modulation targets: oscillator A pitch, oscillator B pitch, the two widths, the cutoff.
constexpr int kWheelDestination[CPatchRouter::kWheelTargets] = { kOscAPitch, kOscBPitch, kOscAWidth,
                                                                 kOscBWidth, kVan5Cutoff };
// Both depth tables run parallel to kWheelDestination, so a change of target order must be made in
// all three and in the wanted list of applyWheelModDestinations.
constexpr float kWheelLfoDepth[CPatchRouter::kWheelTargets] = { 9.0f, 9.0f, 1.5f, 1.5f, 108.0f };
constexpr float kWheelNoiseDepth[CPatchRouter::kWheelTargets] = { 12.0f, 12.0f, 1.5f, 1.5f, 108.0f };

// Poly-mod targets: oscillator A pitch, oscillator A width, the cutoff.
constexpr int kPolyModDestination[CPatchRouter::kPolyModTargets] = { kOscAPitch, kOscAWidth,
                                                                     kVan5Cutoff };
// Parallel to kPolyModDestination: an envelope amount of 0.5 gives 18 at the pitch, 2.5 at the
// width and 50 at the cutoff.
constexpr float kPolyModEnvelopeDepth[CPatchRouter::kPolyModTargets] = { 36.0f, 5.0f, 100.0f };
constexpr float kPolyModOscBDepth[CPatchRouter::kPolyModTargets] = { 8.0f, 2.0f, 45.0f };

// Matrix lines and destinations live in VS mode: the first 8 lines and 15 destinations.
constexpr int kVsMatrixLines = 8;
constexpr int kVsMatrixDestinations = 15;

// Chorus type thresholds of the type parameter and the fixed chorus settings.
constexpr float kChorusType1 = 0.23333333f;
constexpr float kChorusType2 = 0.56666666f;
constexpr float kChorusCenterMs = 20.0f;
constexpr float kChorusOffsetRate = 0.02f;
constexpr float kChorusOffsetDepth = 0.2f;

// Switches are compared for equality in setSwitch, so any nonzero value must become exactly 1; a
// raw 5 would look like a change from a stored 1.
int toSwitch(int on)
{
    return on != 0 ? 1 : 0;
}

// Integer part of a stored value, kept inside 0..count-1; stored values arrive unchecked from
// chunks and preset files, NaN included.
float clampedWhole(float value, int count)
{
    // Written as a negated comparison because NaN fails every ordering test and so lands here with
    // the negative values.
    if (!(value >= 0.0f))
    {
        return 0.0f;
    }
    // With a count of 7, 3.8 becomes 3, while 7.9 is cut to 7 and then held at 6. The limit is
    // applied as a float, so a huge value never goes through an integer conversion.
    return std::min(std::trunc(value), static_cast<float>(count - 1));
}

// The all-voices value -1 is not an index and fails here, so forEachVoice tests for it first.
constexpr bool isVoiceIndex(int voice)
{
    return voice >= 0 && voice < kVoiceCount;
}
}

// Lines and names are matched by position; these checks stop the build when one table grows
// without the other.
static_assert(std::size(kMatrixSourceNames) == CPatchRouter::kMatrixLines, "a name per matrix line");
static_assert(std::size(kMatrixDestinationNames) == CPatchRouter::kMatrixDestinations, "a name per matrix destination");

const int CPatchRouter::kMatrixSource[kMatrixLines] = { 96, 97, 105, 104, 100, 70, 71, 106, 95, 63, 62 };

// Bit i of a line's mask selects entry i. Stored masks therefore depend on this order, and new
// destinations can only go at the end without changing what existing masks mean.
const int CPatchRouter::kMatrixPort[kMatrixDestinations] = { 29, 31, 33, 35, 116, 117, 41, 87,
                                                             120, 119, 122, 121, 96, 89, 98, 0,
                                                             4, 3, 7, 1, 5, 123, 38, 92 };

namespace
{
// Semitones per unit at the pitch destinations, 48 at the two cutoffs, 1 elsewhere; the two loop
// envelope lines (5 and 6) reach the pitches two octaves deep.
constexpr std::array<std::array<float, CPatchRouter::kMatrixDestinations>, CPatchRouter::kMatrixLines>
makeMatrixScale()
{
    // Same order as kMatrixPort: entries 0 to 3 are the wave pitches, 6 and 22 the VS and Van5
    // cutoffs, 15 and 16 the pitches of oscillators A and B.
    constexpr float base[CPatchRouter::kMatrixDestinations] = { 7, 7, 7, 7, 1, 1, 48, 1, 1, 1, 1, 1,
                                                                1, 1, 1, 12, 12, 1, 1, 1, 1, 1, 48, 1 };
    constexpr int loopEnvelopeLines[2] = { 5, 6 };
    // Positions in kMatrixPort, not port numbers: ports 29, 31, 33, 35, 0 and 4.
    constexpr int pitchDestinations[6] = { 0, 1, 2, 3, 15, 16 };
    std::array<std::array<float, CPatchRouter::kMatrixDestinations>, CPatchRouter::kMatrixLines> table {};
    for (auto& row : table)
    {
        for (int i = 0; i < CPatchRouter::kMatrixDestinations; ++i)
        {
            row[i] = base[i];
        }
    }
    // Runs after the plain copy, since it overwrites the base values of these two rows.
    for (int line : loopEnvelopeLines)
    {
        for (int i : pitchDestinations)
        {
            table[line][i] = 24.0f;
        }
    }
    return table;
}
}

// The initializer is a constant expression, so the table is ready before any dynamic
// initialization runs.
const std::array<std::array<float, CPatchRouter::kMatrixDestinations>, CPatchRouter::kMatrixLines>
    CPatchRouter::kMatrixScale = makeMatrixScale();

CPatchRouter::CPatchRouter()
    : voiceEngine(nullptr),
      engine(nullptr),
      records {}
{
}

// Puts the records into the state of voices with nothing connected: -1 marks an empty slot and 0
// an open switch. It touches no voice and disconnects nothing, so it must not be used to reset
// voices that already carry connections, or the records would no longer match them.
void CPatchRouter::init()
{
    for (VoiceRecord& r : records)
    {
        r.mode = kNoMode;
        r.chainBuilt = 0;
        r.filterKeyboard = r.oscBKeyboard = r.oscASync = 0;
        std::fill(std::begin(r.wheelLfo), std::end(r.wheelLfo), 0);
        std::fill(std::begin(r.wheelNoise), std::end(r.wheelNoise), 0);
        std::fill(std::begin(r.polyModEnvelope), std::end(r.polyModEnvelope), 0);
        std::fill(std::begin(r.polyModOscB), std::end(r.polyModOscB), 0);
        r.noiseAtVan5 = r.oscAAtVan5 = r.oscBAtVan5 = r.mixerAtVan5 = -1;
        r.vsFilterAtVan5 = r.noiseAtVs = r.mixerAtVs = -1;
        // With no routing, pads or noise stored, a Hybrid chain built from these defaults feeds
        // neither filter, and so neither filter is linked to its amplifier.
        std::fill(std::begin(r.routing), std::end(r.routing), static_cast<int>(kRouteNothing));
        r.padToVan5 = r.padToVs = 0;
        std::fill(std::begin(r.mixerInput), std::end(r.mixerInput), -1);
        r.noiseToVan5 = r.noiseToVs = r.vsToVan5 = 0;
        r.van5Link = r.vsLink = 0;
        r.levelOscA = r.levelOscB = r.levelNoise = 0.0f;
        r.vsFilterEnvAmount = 0.0f;
        r.van5FilterEnvAmount = kInitialVan5FilterEnvAmount;
        for (auto& line : r.matrixState)
        {
            std::fill(std::begin(line), std::end(line), -1);
        }
        std::fill(std::begin(r.matrixMask), std::end(r.matrixMask), 0);
        // The masks are empty, so the amount of 1 has no effect until a line gets a destination.
        std::fill(std::begin(r.matrixAmount), std::end(r.matrixAmount), 1.0f);
    }
}

// Only the pointer is kept. voiceAt and the port helpers dereference it unchecked, so it must be
// set before the first call that reaches a voice.
void CPatchRouter::setVoiceEngine(CVoiceEngine* newVoiceEngine)
{
    voiceEngine = newVoiceEngine;
}

// Needed by the chorus and delay setters only; the voice routing goes through voiceEngine.
void CPatchRouter::setEngine(CSynthEngine* newEngine)
{
    engine = newEngine;
}

// Runs the action at once, for all voices on -1 or for one valid index. Any other number, such as
// -2 or kVoiceCount, does nothing, which is why the setters built on it need no voice check of
// their own.
template <typename F>
void CPatchRouter::forEachVoice(int voice, F&& action)
{
    if (voice == -1)
    {
        for (int v = 0; v < kVoiceCount; ++v)
        {
            action(v);
        }
    }
    else if (isVoiceIndex(voice))
    {
        action(voice);
    }
}

// Does no range check; the index is expected to come from forEachVoice or an equal test.
CSynthVoice& CPatchRouter::voiceAt(int v)
{
    return voiceEngine->voices[v];
}

// The mode whose connections exist right now. The recorded mode can outlive its chain, so code
// that is about to touch connections asks here instead of reading the mode field.
int CPatchRouter::liveMode(int v) const
{
    return records[v].chainBuilt != 0 ? records[v].mode : static_cast<int>(kNoMode);
}

// ---- Port helpers -------------------------------------------------------------------------------

void CPatchRouter::connectPort(int v, int source, int offset, int destination)
{
    // Connecting takes source, offset, destination, whereas disconnecting and setting an amount
    // take the destination first. All are plain integers, so the compiler will not notice a swap.
    if (destination > kLastVoiceDestination)
    {
        voiceEngine->connectGlobal(v, source, offset, destination);
    }
    else
    {
        voiceAt(v).connect(source, offset, destination);
    }
}

void CPatchRouter::disconnectPort(int v, int destination, int source, int offset)
{
    if (destination > kLastVoiceDestination)
    {
        voiceEngine->disconnectGlobal(v, destination, source, offset);
    }
    else
    {
        voiceAt(v).disconnect(destination, source, offset);
    }
}

// The amount belongs to one connection, named by destination, source and offset. The same three
// values must be used as when it was connected.
void CPatchRouter::setPortAmount(int v, int destination, int source, int offset, float amount)
{
    if (destination > kLastVoiceDestination)
    {
        voiceEngine->setGlobalAmount(v, destination, source, offset, amount);
    }
    else
    {
        voiceAt(v).setAmount(destination, source, offset, amount, 0, 0);
    }
}

void CPatchRouter::setSwitch(int v, int& stored, int on, int source, int offset, int destination)
{
    // Acts only on a change, so repeated calls never connect twice. The stored field is a
    // reference into the voice record and is updated here. The connection gets no depth from this
    // method; callers follow up with setPortAmount.
    const int s = toSwitch(on);
    if (s == stored)
    {
        return;
    }
    stored = s;
    if (s != 0)
    {
        connectPort(v, source, offset, destination);
    }
    else
    {
        disconnectPort(v, destination, source, offset);
    }
}

void CPatchRouter::setSlot(int v, int& slot, int source, int destination)
{
    // A slot holds the source now connected to one input, or -1. Going from source 4 to 55
    // disconnects 4, then connects 55; asking for 55 again does nothing.
    if (slot == source)
    {
        return;
    }
    // The old source goes first and is taken from the slot, since the caller only knows the new
    // one.
    if (slot != -1)
    {
        disconnectPort(v, destination, slot, 0);
        slot = -1;
    }
    if (source != -1)
    {
        connectPort(v, source, 0, destination);
        slot = source;
    }
}

// Input is 0 to 3. The level is separate and is set with setMixerInputLevel.
void CPatchRouter::setMixerInputSource(int v, int input, int source)
{
    setSlot(v, records[v].mixerInput[input], source, kMixerInputA + input);
}

// ---- Fixed patch ---------------------------------------------------------------------------------

void CPatchRouter::initVoicePatches(int voice)
{
    forEachVoice(voice, [this](int v) { initVoicePatch(v); });
}

// Makes the connections that stay in place in all modes: gate, key pitch and bend. The audio chain
// is left to setSynthMode. Connections are made without looking at the records, so it is meant to
// run once per voice and not on one already patched.
void CPatchRouter::initVoicePatch(int v)
{
    CSynthVoice& voice = voiceAt(v);
    voice.envelopeCount = 2;
    voice.loopEnvelopeCount = 2;
    voice.amplifierCount = 2;
    voice.oscillatorCount = 2;
    voice.waveOscillatorCount = 4;
    voice.filterCount = 2;
    voice.mixerCount = 1;
    voice.panCount = 1;
    // These two belong to the engine and not to a voice; patching several voices just writes the
    // same values again.
    voiceEngine->globalLfoCount = CVoiceEngine::kGlobalLfoCount;
    voiceEngine->globalNoiseOn = 1;

    voice.setSubmode(kPatchSubmode);
    voice.filters[kVsFilter].setModel(kVsFilterSubmode);

    voice.connect(kGate, 0, kMixGate);

    voice.connect(kKeyPitch, 0, kOscAPitch);
    voice.setAmount(kOscAPitch, kKeyPitch, 0, kKeyPitchAmount, 0, 0);
    voice.connect(kPitchBend, 0, kOscAPitch);
    voice.setAmount(kOscAPitch, kPitchBend, 0, kBendAmount, 0, 0);
    VoiceRecord& r = records[v];
    r.oscASync = 0;
    // Oscillator B gets the bend but no key pitch here, unlike A and the wave oscillators.
    // setOscBKeyboard adds that connection on request, which matches the zero in oscBKeyboard.
    voice.connect(kPitchBend, 0, kOscBPitch);
    voice.setAmount(kOscBPitch, kPitchBend, 0, kBendAmount, 0, 0);

    for (int destination : kWavePitch)
    {
        voice.connect(kKeyPitch, 0, destination);
        voice.setAmount(destination, kKeyPitch, 0, kKeyPitchAmount, 0, 0);
        voice.connect(kPitchBend, 0, destination);
        voice.setAmount(destination, kPitchBend, 0, kBendAmount, 0, 0);
    }

    r.filterKeyboard = 0;
    r.oscBKeyboard = 0;

    voice.setOscillatorType(kOscillatorType);
    voice.setFrequencyMode(kOscA, 0, kKeyboardFrequencyMode);
    voice.setFrequencyMode(kOscB, 0, kKeyboardFrequencyMode);

    // The Van5 LFO's ramp and square run from 0 up; the VS LFOs swing around 0.
    CLfo* lfos = voiceEngine->globalLfos;
    lfos[0].setSymmetry(0.5f);
    lfos[0].setUnipolar(1, 1);
    lfos[1].setUnipolar(0, 0);
    lfos[2].setUnipolar(0, 0);

    // The records are zeroed without disconnecting. If such a route were still connected, the next
    // setSwitch would take it for open and connect it a second time.
    std::fill(std::begin(r.wheelLfo), std::end(r.wheelLfo), 0);
    std::fill(std::begin(r.wheelNoise), std::end(r.wheelNoise), 0);
    std::fill(std::begin(r.polyModEnvelope), std::end(r.polyModEnvelope), 0);
    std::fill(std::begin(r.polyModOscB), std::end(r.polyModOscB), 0);
    std::fill(std::begin(r.mixerInput), std::end(r.mixerInput), -1);
}

// ---- Synthesis modes -----------------------------------------------------------------------------

void CPatchRouter::setSynthMode(int mode, int voice)
{
    forEachVoice(voice, [this, mode](int v) {
        VoiceRecord& r = records[v];
        // The recorded mode alone is not enough: after an unknown mode the chain is gone but the
        // old mode is still recorded, and asking for that mode again must rebuild it.
        if (mode == r.mode && r.chainBuilt != 0)
        {
            return;
        }
        // Must finish before a build starts, as the build reuses the same slots and links. A voice
        // without a chain passes kNoMode, which skips the mode-specific disconnects.
        tearDown(v, liveMode(v));
        switch (mode)
        {
        case kVan5:
            buildVan5(v);
            break;
        case kVs:
            buildVs(v);
            break;
        case kHybrid:
            buildHybrid(v);
            break;
        default:
            // Not a mode: the voice stays silent and keeps its recorded mode.
            break;
        }
    });
}

// Takes out the mode's connections but keeps the stored routing, levels, matrix masks and amounts,
// from which the next build restores the sound. Emptying a slot that is already empty costs
// nothing, so all slots are cleared whatever the old mode was.
void CPatchRouter::tearDown(int v, int oldMode)
{
    VoiceRecord& r = records[v];
    setSlot(v, r.oscAAtVan5, -1, kVan5FilterIn);
    setSlot(v, r.oscBAtVan5, -1, kVan5FilterIn);
    setSlot(v, r.noiseAtVan5, -1, kVan5FilterIn);
    setSlot(v, r.noiseAtVs, -1, kVsFilterIn);
    for (int input = 0; input < kMixerInputs; ++input)
    {
        setMixerInputSource(v, input, -1);
    }
    setSlot(v, r.mixerAtVan5, -1, kVan5FilterIn);
    setSlot(v, r.mixerAtVs, -1, kVsFilterIn);
    if (oldMode == kHybrid)
    {
        // The pad and noise feeds are gone, so the VS filter is unlinked here; the Van5 filter may
        // still be fed by the VS filter and is settled by the second call below.
        updateHybridFilterOutputs(v);
    }
    setSlot(v, r.vsFilterAtVan5, -1, kVan5FilterIn);
    if (oldMode == kHybrid)
    {
        updateHybridFilterOutputs(v);
    }
    clearMatrix(v);

    CSynthVoice& voice = voiceAt(v);
    // In Hybrid the calls above have normally cleared both flags. In Van5 and VS mode this is
    // where the filter is taken off its amplifier.
    if (r.van5Link != 0)
    {
        voice.disconnect(kVan5AmpIn, kVan5FilterOut, 0);
    }
    if (r.vsLink != 0)
    {
        voice.disconnect(kVsAmpIn, kVsFilterOut, 0);
    }
    r.van5Link = 0;
    r.vsLink = 0;

    // These pairs mirror connectVan5Modulation and connectVsModulation. A connection added there
    // needs its disconnect here, or it would be made again at each rebuild.
    if (oldMode == kVan5 || oldMode == kHybrid)
    {
        voice.disconnect(kVan5AmpLevel, kAmpEnvelope, 0);
        voice.disconnect(kVan5Cutoff, kFilterEnvelope, 0);
        voice.disconnect(kFilterEnvGate, kGate, 0);
        voice.disconnect(kAmpEnvGate, kGate, 0);
    }
    if (oldMode == kVs || oldMode == kHybrid)
    {
        voice.disconnect(kVsCutoff, kVsFilterEnvelope, 0);
        voice.disconnect(kVsAmpLevel, kVsAmpEnvelope, 0);
        voice.disconnect(kVsFilterEnvGate, kGate, 0);
        voice.disconnect(kVsAmpEnvGate, kGate, 0);
        voice.disconnect(kPanIn, kVsAmpOut, 0);
    }
    // From here on liveMode reports no mode, and routing setters only store their values until a
    // new chain is built.
    r.chainBuilt = 0;
}

// Shared by the Van5 and Hybrid builds. The amp envelope opens the amplifier at full depth, and
// the filter envelope uses the stored amount so that a mode change does not lose it.
void CPatchRouter::connectVan5Modulation(int v)
{
    CSynthVoice& voice = voiceAt(v);
    voice.connect(kAmpEnvelope, 0, kVan5AmpLevel);
    voice.setLevelModAmount(kVan5Amp, kAmpEnvelope, 1.0f, 0);
    voice.connect(kFilterEnvelope, 0, kVan5Cutoff);
    voice.setAmount(kVan5Cutoff, kFilterEnvelope, 0, records[v].van5FilterEnvAmount, 0, 0);
    voice.connect(kGate, 0, kFilterEnvGate);
    voice.connect(kGate, 0, kAmpEnvGate);
}

// VS counterpart, also used by Hybrid. The cutoff depth is the constant one and not a stored
// amount.
void CPatchRouter::connectVsModulation(int v)
{
    CSynthVoice& voice = voiceAt(v);
    voice.connect(kVsFilterEnvelope, 0, kVsCutoff);
    voice.setAmount(kVsCutoff, kVsFilterEnvelope, 0, kVsFilterEnvDepth, 0, 0);
    voice.connect(kVsAmpEnvelope, 0, kVsAmpLevel);
    voice.setLevelModAmount(kVsAmp, kVsAmpEnvelope, 1.0f, 0);
    voice.connect(kGate, 0, kVsFilterEnvGate);
    voice.connect(kGate, 0, kVsAmpEnvGate);
}

// Both oscillators and the noise go straight into the Van5 filter; the mixer stays unused. The
// stored levels are applied after connecting because a level belongs to an existing connection.
void CPatchRouter::buildVan5(int v)
{
    VoiceRecord& r = records[v];
    r.mode = kVan5;
    r.chainBuilt = 1;
    setSlot(v, r.oscAAtVan5, kOscAMix, kVan5FilterIn);
    setPortAmount(v, kVan5FilterIn, kOscAMix, 0, r.levelOscA);
    setSlot(v, r.oscBAtVan5, kOscBMix, kVan5FilterIn);
    setPortAmount(v, kVan5FilterIn, kOscBMix, 0, r.levelOscB);
    setSlot(v, r.noiseAtVan5, kGlobalWhite, kVan5FilterIn);
    setPortAmount(v, kVan5FilterIn, kGlobalWhite, 0, r.levelNoise);

    connectVan5Modulation(v);

    CSynthVoice& voice = voiceAt(v);
    voice.connect(kVan5FilterOut, 0, kVan5AmpIn);
    r.van5Link = 1;
    // The two gains decide which amplifier is heard: 1 and 0 here, 0 and 1 in VS, and 1 on both in
    // Hybrid.
    voice.setAmplifierGain(kVan5Amp, 1.0f);
    voice.setAmplifierGain(kVsAmp, 0.0f);
}

void CPatchRouter::buildVs(int v)
{
    VoiceRecord& r = records[v];
    r.mode = kVs;
    r.chainBuilt = 1;
    // All four waves go through the mixer into the VS filter. The last argument is 0 so that this
    // fixed routing does not overwrite the one stored for Hybrid.
    applyAudioRouting(v, kRouteWaveA, kRouteWaveB, kRouteWaveC, kRouteWaveD, 0, 1, 0);

    connectVsModulation(v);

    CSynthVoice& voice = voiceAt(v);
    voice.connect(kVsFilterOut, 0, kVsAmpIn);
    r.vsLink = 1;
    voice.connect(kVsAmpOut, 0, kPanIn);
    voice.setAmplifierGain(kVan5Amp, 0.0f);
    voice.setAmplifierGain(kVsAmp, 1.0f);
    // The matrix needs the mode to be live, as applyMatrixBits takes its line and destination
    // limits from it.
    rebuildMatrix(v);
}

void CPatchRouter::buildHybrid(int v)
{
    VoiceRecord& r = records[v];
    // Mode and flag are set before the helpers run. The noise and VS filter helpers return early
    // unless liveMode is Hybrid, so setting these later would leave those routes unconnected.
    r.mode = kHybrid;
    r.chainBuilt = 1;
    // Passes the stored values with store off; the voice already holds them.
    applyAudioRouting(v, r.routing[0], r.routing[1], r.routing[2], r.routing[3], r.padToVan5,
                      r.padToVs, 0);

    connectVan5Modulation(v);
    connectVsModulation(v);

    // The store flag writes back the same two values. This step and the next each update the
    // filter links again, as both can start or stop feeding a filter.
    setNoiseRouting(r.noiseToVan5, r.noiseToVs, v, 1);
    applyVsFilterToVan5Filter(v, r.vsToVan5, 0);

    CSynthVoice& voice = voiceAt(v);
    voice.connect(kVsAmpOut, 0, kPanIn);
    voice.setAmplifierGain(kVan5Amp, 1.0f);
    voice.setAmplifierGain(kVsAmp, 1.0f);
    rebuildMatrix(v);
}

// Compares what feeds a filter with the link flag and acts only on a difference, so it can be
// called after any routing change. It must be called after the slots are up to date, since they
// are all it looks at.
void CPatchRouter::updateHybridFilterOutputs(int v)
{
    VoiceRecord& r = records[v];
    CSynthVoice& voice = voiceAt(v);
    // A Hybrid filter that receives nothing is not heard.
    const bool van5Fed = r.mixerAtVan5 != -1 || r.vsFilterAtVan5 != -1 || r.noiseAtVan5 != -1;
    if (!van5Fed && r.van5Link != 0)
    {
        voice.disconnect(kVan5AmpIn, kVan5FilterOut, 0);
        r.van5Link = 0;
    }
    else if (van5Fed && r.van5Link == 0)
    {
        voice.connect(kVan5FilterOut, 0, kVan5AmpIn);
        voice.setAmount(kVan5AmpIn, kVan5FilterOut, 0, 1.0f, 0, 0);
        r.van5Link = 1;
    }
    // The Van5 filter never feeds this one, so only mixer and noise count. The VS filter output
    // may go to its own amplifier and to the Van5 filter at the same time.
    const bool vsFed = r.mixerAtVs != -1 || r.noiseAtVs != -1;
    if (!vsFed && r.vsLink != 0)
    {
        voice.disconnect(kVsAmpIn, kVsFilterOut, 0);
        r.vsLink = 0;
    }
    else if (vsFed && r.vsLink == 0)
    {
        voice.connect(kVsFilterOut, 0, kVsAmpIn);
        voice.setAmount(kVsAmpIn, kVsFilterOut, 0, 1.0f, 0, 0);
        r.vsLink = 1;
    }
}

void CPatchRouter::setAudioRouting(int voice, int a, int b, int c, int d, int padToVan5, int padToVs)
{
    forEachVoice(voice, [=, this](int v) { applyAudioRouting(v, a, b, c, d, padToVan5, padToVs, 1); });
}

// With store set, the request is remembered as the Hybrid routing and applied only if Hybrid is
// live. With store clear, it is applied as given, which lets buildVs use it with fixed routes.
void CPatchRouter::applyAudioRouting(int v, int a, int b, int c, int d, int padToVan5, int padToVs,
                                     int store)
{
    VoiceRecord& r = records[v];
    if (store != 0)
    {
        r.routing[0] = a;
        r.routing[1] = b;
        r.routing[2] = c;
        r.routing[3] = d;
        r.padToVan5 = toSwitch(padToVan5);
        r.padToVs = toSwitch(padToVs);
        // Sits inside the store branch on purpose: at the top it would also stop the call from
        // buildVs, whose live mode is VS.
        if (liveMode(v) != kHybrid)
        {
            return;
        }
    }

    // Input 0 carries oscillator A at its stored level or wave A at full level. The level is set
    // on both paths because the input keeps no separate level per source. Any other value empties
    // the input.
    if (a == kRouteOscA)
    {
        setMixerInputSource(v, 0, kOscAMix);
        setMixerInputLevel(v, 0, 0, r.levelOscA);
    }
    else if (a == kRouteWaveA)
    {
        setMixerInputSource(v, 0, kWaveA);
        setMixerInputLevel(v, 0, 0, 1.0f);
    }
    else
    {
        setMixerInputSource(v, 0, -1);
    }

    if (b == kRouteOscB)
    {
        setMixerInputSource(v, 1, kOscBMix);
        setMixerInputLevel(v, 0, 1, r.levelOscB);
    }
    else if (b == kRouteWaveB)
    {
        setMixerInputSource(v, 1, kWaveA + 1);
        setMixerInputLevel(v, 0, 1, 1.0f);
    }
    else
    {
        setMixerInputSource(v, 1, -1);
    }

    // Inputs 2 and 3 take a wave or nothing, so they never inherit an oscillator level and need
    // none set here.
    setMixerInputSource(v, 2, c == kRouteWaveC ? kWaveA + 2 : -1);
    setMixerInputSource(v, 3, d == kRouteWaveD ? kWaveA + 3 : -1);

    // The mixer output can feed both filters, either one or neither; each filter has its own slot.
    setSlot(v, r.mixerAtVan5, padToVan5 != 0 ? kMixerOut : -1, kVan5FilterIn);
    if (padToVan5 != 0)
    {
        setPortAmount(v, kVan5FilterIn, kMixerOut, 0, 1.0f);
    }
    setSlot(v, r.mixerAtVs, padToVs != 0 ? kMixerOut : -1, kVsFilterIn);
    if (padToVs != 0)
    {
        setPortAmount(v, kVsFilterIn, kMixerOut, 0, 1.0f);
    }

    // In VS mode buildVs makes the filter link itself, right after this call. Updating here as
    // well would connect it twice.
    if (liveMode(v) == kHybrid)
    {
        updateHybridFilterOutputs(v);
    }
}

void CPatchRouter::setNoiseRouting(int toVan5, int toVs, int voice, int store)
{
    // A call for all voices is always stored; only a call for one voice can be applied without
    // being remembered.
    const int storeFlag = voice == -1 ? 1 : store;
    forEachVoice(voice, [=, this](int v) {
        VoiceRecord& r = records[v];
        if (storeFlag != 0)
        {
            r.noiseToVan5 = toSwitch(toVan5);
            r.noiseToVs = toSwitch(toVs);
        }
        // Van5 mode has its own fixed noise connection in the same slot, so changing it here would
        // silence or double it.
        if (liveMode(v) != kHybrid)
        {
            return;
        }
        // Both noise inputs share one stored level, applied again whenever a route is switched on.
        setSlot(v, r.noiseAtVan5, toVan5 != 0 ? kGlobalWhite : -1, kVan5FilterIn);
        if (toVan5 != 0)
        {
            setPortAmount(v, kVan5FilterIn, kGlobalWhite, 0, r.levelNoise);
        }
        setSlot(v, r.noiseAtVs, toVs != 0 ? kGlobalWhite : -1, kVsFilterIn);
        if (toVs != 0)
        {
            setPortAmount(v, kVsFilterIn, kGlobalWhite, 0, r.levelNoise);
        }
        updateHybridFilterOutputs(v);
    });
}

void CPatchRouter::setVsFilterToVan5Filter(int voice, int on)
{
    forEachVoice(voice, [=, this](int v) { applyVsFilterToVan5Filter(v, on, 1); });
}

// Same pattern as the noise routing: remember if asked, then connect only while Hybrid is live.
// buildHybrid calls it with store off to bring the stored choice back.
void CPatchRouter::applyVsFilterToVan5Filter(int v, int on, int store)
{
    VoiceRecord& r = records[v];
    if (store != 0)
    {
        r.vsToVan5 = toSwitch(on);
    }
    if (liveMode(v) != kHybrid)
    {
        return;
    }
    setSlot(v, r.vsFilterAtVan5, on != 0 ? kVsFilterOut : -1, kVan5FilterIn);
    if (on != 0)
    {
        setPortAmount(v, kVan5FilterIn, kVsFilterOut, 0, 1.0f);
    }
    // The Van5 filter may have gained its first feed or lost its last one, so its amplifier link
    // has to follow.
    updateHybridFilterOutputs(v);
}

// ---- Van5 mixer levels ---------------------------------------------------------------------------

void CPatchRouter::setMixerOscA(float level, int voice)
{
    forEachVoice(voice, [=, this](int v) {
        VoiceRecord& r = records[v];
        // Stored in any mode, so the level is right when the oscillator is connected later by a
        // build or a routing change.
        r.levelOscA = level;
        const int mode = liveMode(v);
        if (mode == kVan5)
        {
            setPortAmount(v, kVan5FilterIn, kOscAMix, 0, level);
        }
        else if (mode == kHybrid && r.routing[0] == kRouteOscA)
        {
            setMixerInputLevel(v, 0, 0, level);
        }
    });
}

void CPatchRouter::setMixerOscB(float level, int voice)
{
    forEachVoice(voice, [=, this](int v) {
        VoiceRecord& r = records[v];
        // Mirrors setMixerOscA for mixer input 1, which oscillator B shares with wave B.
        r.levelOscB = level;
        const int mode = liveMode(v);
        if (mode == kVan5)
        {
            setPortAmount(v, kVan5FilterIn, kOscBMix, 0, level);
        }
        else if (mode == kHybrid && r.routing[1] == kRouteOscB)
        {
            setMixerInputLevel(v, 0, 1, level);
        }
    });
}

void CPatchRouter::setMixerNoise(float level, int voice)
{
    forEachVoice(voice, [=, this](int v) {
        VoiceRecord& r = records[v];
        r.levelNoise = level;
        const int mode = liveMode(v);
        // In Van5 mode the noise is always connected. In Hybrid each slot is checked, and both can
        // match, so one call may set two amounts.
        if (mode == kVan5 || (mode == kHybrid && r.noiseAtVan5 != -1))
        {
            setPortAmount(v, kVan5FilterIn, kGlobalWhite, 0, level);
        }
        if (mode == kHybrid && r.noiseAtVs != -1)
        {
            setPortAmount(v, kVsFilterIn, kGlobalWhite, 0, level);
        }
    });
}

// ---- Modulation matrix ---------------------------------------------------------------------------

void CPatchRouter::setMatrixLine(int voice, int line, int mask, float amount, int store)
{
    if (line < 0 || line >= kMatrixLines)
    {
        return;
    }
    // As with the noise routing, a call for all voices is always remembered, whatever the store
    // argument says.
    const int storeFlag = voice == -1 ? 1 : store;
    forEachVoice(voice, [=, this](int v) { applyMatrixLine(v, line, mask, amount, storeFlag); });
}

void CPatchRouter::applyMatrixLine(int v, int line, int mask, float amount, int store)
{
    if (!isVoiceIndex(v) || line < 0 || line >= kMatrixLines)
    {
        return;
    }
    // The line is recorded even when the current mode cannot play it; rebuildMatrix brings it in
    // when the mode changes.
    if (store != 0)
    {
        records[v].matrixMask[line] = mask;
        records[v].matrixAmount[line] = amount;
    }
    applyMatrixBits(v, line, mask, amount);
}

// Brings one line's connections in step with its mask. It reads no stored mask or amount, so a
// caller can apply values that are not remembered. Bits beyond the mode's destination count are
// ignored.
void CPatchRouter::applyMatrixBits(int v, int line, int mask, float amount)
{
    int lineCount = 0;
    int destinationCount = 0;
    switch (liveMode(v))
    {
    case kVs:
        lineCount = kVsMatrixLines;
        destinationCount = kVsMatrixDestinations;
        break;
    case kHybrid:
        lineCount = kMatrixLines;
        destinationCount = kMatrixDestinations;
        break;
    // Van5 mode and voices without a chain have no matrix. Nothing needs disconnecting here
    // because tearDown has already cleared it.
    default:
        return;
    }
    if (line >= lineCount)
    {
        return;
    }
    const int source = kMatrixSource[line];
    int* state = records[v].matrixState[line];
    // Unsigned, so bit tests do not depend on the sign of the mask. The shift reaches 23 at most,
    // as there are 24 destinations.
    const unsigned int bits = static_cast<unsigned int>(mask);
    for (int i = 0; i < destinationCount; ++i)
    {
        const int port = kMatrixPort[i];
        if ((bits & (1u << i)) != 0)
        {
            // Connects only a route that is not there yet. The key offset gives the matrix route
            // its own identity beside a fixed one with the same ends, such as the VS filter
            // envelope at the VS cutoff.
            if (state[i] == -1)
            {
                state[i] = source;
                connectPort(v, source, kMatrixKeyOffset, port);
            }
            setPortAmount(v, port, source, kMatrixKeyOffset, amount * kMatrixScale[line][i]);
        }
        else if (state[i] != -1)
        {
            disconnectPort(v, port, source, kMatrixKeyOffset);
            state[i] = -1;
        }
    }
}

// Walks all lines and destinations, not just those of the current mode. Stored masks and amounts
// are left alone so that rebuildMatrix can restore the grid.
void CPatchRouter::clearMatrix(int voice)
{
    forEachVoice(voice, [this](int v) {
        for (int line = 0; line < kMatrixLines; ++line)
        {
            int* state = records[v].matrixState[line];
            for (int i = 0; i < kMatrixDestinations; ++i)
            {
                if (state[i] != -1)
                {
                    disconnectPort(v, kMatrixPort[i], kMatrixSource[line], kMatrixKeyOffset);
                    state[i] = -1;
                }
            }
        }
    });
}

// Expects an empty or matching grid and a live mode. Lines the mode does not have are turned away
// inside applyMatrixBits.
void CPatchRouter::rebuildMatrix(int voice)
{
    forEachVoice(voice, [this](int v) {
        for (int line = 0; line < kMatrixLines; ++line)
        {
            applyMatrixBits(v, line, records[v].matrixMask[line], records[v].matrixAmount[line]);
        }
    });
}

// ---- Van5 modulation -----------------------------------------------------------------------------

void CPatchRouter::setOscASync(int voice, int on)
{
    const int s = toSwitch(on);
    forEachVoice(voice, [=, this](int v) {
        VoiceRecord& r = records[v];
        if (s == r.oscASync)
        {
            return;
        }
        r.oscASync = s;
        CSynthVoice& synthVoice = voiceAt(v);
        if (s != 0)
        {
            // The sync source is connected before sync is switched on and removed only after it is
            // switched off, so sync is never active without its input.
            synthVoice.connect(kOscBSync, 0, kOscASyncIn);
            synthVoice.setSyncOn(kOscA, 1);
        }
        else
        {
            synthVoice.setSyncOn(kOscA, 0);
            synthVoice.disconnect(kOscASyncIn, kOscBSync, 0);
        }
    });
}

void CPatchRouter::setOscBKeyboard(int voice, int on)
{
    forEachVoice(voice, [=, this](int v) {
        VoiceRecord& r = records[v];
        // Read first, because setSwitch updates the same field. The amount is needed only when the
        // connection has just been made, and it never changes after that.
        const int before = r.oscBKeyboard;
        setSwitch(v, r.oscBKeyboard, on, kKeyPitch, 0, kOscBPitch);
        if (before == 0 && r.oscBKeyboard != 0)
        {
            setPortAmount(v, kOscBPitch, kKeyPitch, 0, kKeyPitchAmount);
        }
    });
}

void CPatchRouter::setFilterKeyboard(int voice, float amount)
{
    forEachVoice(voice, [=, this](int v) {
        // The amount doubles as the switch: zero removes the connection, anything else connects it
        // if needed. Unlike the oscillator B version, the amount is set on each call since it can
        // vary.
        setSwitch(v, records[v].filterKeyboard, amount != 0.0f ? 1 : 0, kKeyPitch, 0, kVan5Cutoff);
        if (amount != 0.0f)
        {
            setPortAmount(v, kVan5Cutoff, kKeyPitch, 0, amount);
        }
    });
}

void CPatchRouter::setFilterEnvAmount(int voice, float amount)
{
    forEachVoice(voice, [=, this](int v) {
        // Kept for connectVan5Modulation, which restores it when the envelope is connected again
        // after a mode change.
        records[v].van5FilterEnvAmount = amount;
        setPortAmount(v, kVan5Cutoff, kFilterEnvelope, 0, amount);
    });
}

void CPatchRouter::setPolyMod(int voice, int toPitch, int toWidth, int toFilter, float envAmount,
                              float oscBAmount)
{
    forEachVoice(voice, [=, this](int v) {
        applyPolyMod(v, toPitch, toWidth, toFilter, envAmount, oscBAmount);
    });
}

// Six possible routes: filter envelope and oscillator B, each to three targets. Switches are
// brought up to date before the amounts, so a new route gets its depth in the same call.
void CPatchRouter::applyPolyMod(int v, int toPitch, int toWidth, int toFilter, float envAmount,
                                float oscBAmount)
{
    VoiceRecord& r = records[v];
    const int wanted[kPolyModTargets] = { toPitch, toWidth, toFilter };
    // A depth of zero takes its three routes out altogether.
    const bool envelopeOn = envAmount != 0.0f;
    // With an amount of zero the wanted flags are replaced by 0, and setSwitch disconnects
    // whatever was on. Raising the amount again reconnects the targets named in that call.
    const bool oscBOn = oscBAmount != 0.0f;
    const float e = envelopeOn ? envAmount : 0.0f;

    for (int i = 0; i < kPolyModTargets; ++i)
    {
        // The key offset keeps this route separate from the fixed envelope connection at the Van5
        // cutoff, which has the same source and destination and its own amount.
        setSwitch(v, r.polyModEnvelope[i], envelopeOn ? wanted[i] : 0, kFilterEnvelope,
                  kPolyModKeyOffset, kPolyModDestination[i]);
    }
    for (int i = 0; i < kPolyModTargets; ++i)
    {
        if (r.polyModEnvelope[i] != 0)
        {
            setPortAmount(v, kPolyModDestination[i], kFilterEnvelope, kPolyModKeyOffset,
                          e * kPolyModEnvelopeDepth[i]);
        }
    }
    for (int i = 0; i < kPolyModTargets; ++i)
    {
        setSwitch(v, r.polyModOscB[i], oscBOn ? wanted[i] : 0, kOscBPolyMod, kPolyModKeyOffset,
                  kPolyModDestination[i]);
    }
    for (int i = 0; i < kPolyModTargets; ++i)
    {
        if (r.polyModOscB[i] != 0)
        {
            setPortAmount(v, kPolyModDestination[i], kOscBPolyMod, kPolyModKeyOffset,
                          oscBAmount * kPolyModOscBDepth[i]);
        }
    }
}

void CPatchRouter::setWheelModDestinations(int voice, int oscAPitch, int oscBPitch, int oscAWidth,
                                           int oscBWidth, int filter, float mix, float wheel)
{
    forEachVoice(voice, [=, this](int v) {
        applyWheelModDestinations(v, oscAPitch, oscBPitch, oscAWidth, oscBWidth, filter, mix, wheel);
    });
}

void CPatchRouter::applyWheelModDestinations(int v, int oscAPitch, int oscBPitch, int oscAWidth,
                                             int oscBWidth, int filter, float mix, float wheel)
{
    VoiceRecord& r = records[v];
    // Order must match kWheelDestination, since the flags, targets and depths share one index.
    const int wanted[kWheelTargets] = { oscAPitch, oscBPitch, oscAWidth, oscBWidth, filter };
    for (int i = 0; i < kWheelTargets; ++i)
    {
        setSwitch(v, r.wheelLfo[i], wanted[i], kVan5Lfo, 0, kWheelDestination[i]);
    }
    // LFO and noise are connected to the same targets even if the mix silences one of them, so
    // moving the mix later changes amounts only and no connections.
    for (int i = 0; i < kWheelTargets; ++i)
    {
        setSwitch(v, r.wheelNoise[i], wanted[i], kGlobalPink, 0, kWheelDestination[i]);
    }
    // setSwitch gives a new connection no depth, so the amounts have to follow in the same call.
    setWheelModAmounts(v, mix, wheel);
}

void CPatchRouter::setWheelModAmounts(int voice, float mix, float wheel)
{
    // The LFO/noise mix splits the wheel between the two paths.
    const float lfoShare = (1.0f - mix) * wheel;
    // With mix 0.25 and wheel 0.8 the LFO share is 0.6 and the noise share 0.2. Oscillator A pitch
    // then gets 0.6 * 9 = 5.4 from the LFO and 0.2 * 12 = 2.4 from the noise.
    const float noiseShare = mix * wheel;
    forEachVoice(voice, [=, this](int v) {
        const VoiceRecord& r = records[v];
        for (int i = 0; i < kWheelTargets; ++i)
        {
            // Only connected routes have an amount to set. Destinations that are off get theirs
            // when applyWheelModDestinations turns them on.
            if (r.wheelLfo[i] != 0)
            {
                setPortAmount(v, kWheelDestination[i], kVan5Lfo, 0, lfoShare * kWheelLfoDepth[i]);
            }
        }
        for (int i = 0; i < kWheelTargets; ++i)
        {
            if (r.wheelNoise[i] != 0)
            {
                setPortAmount(v, kWheelDestination[i], kGlobalPink, 0, noiseShare * kWheelNoiseDepth[i]);
            }
        }
    });
}

void CPatchRouter::setPitchBendRange(int voice, float amount)
{
    // The bend range is shared by all voices; a call for a single voice is ignored.
    if (voice != -1)
    {
        return;
    }
    forEachVoice(voice, [=, this](int v) {
        setPortAmount(v, kOscAPitch, kPitchBend, 0, amount);
        setPortAmount(v, kOscBPitch, kPitchBend, 0, amount);
        for (int destination : kWavePitch)
        {
            setPortAmount(v, destination, kPitchBend, 0, amount);
        }
    });
}

void CPatchRouter::setVsFilterEnvAmount(int voice, float amount, int store)
{
    forEachVoice(voice, [=, this](int v) {
        if (store != 0)
        {
            records[v].vsFilterEnvAmount = amount;
        }
        voiceAt(v).loopEnvelopes[0].setOutputLevel(records[v].vsFilterEnvAmount);
    });
}

void CPatchRouter::setVsVcaLevel(int voice, float level)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).loopEnvelopes[1].setOutputLevel(level); });
}

void CPatchRouter::setSustainPedal(int on)
{
    const int s = toSwitch(on);
    forEachVoice(-1, [=, this](int v) { voiceAt(v).setSustain(s); });
    // Only voices with a live Van5 chain also get the keyboard hold, so the mode is checked voice
    // by voice.
    forEachVoice(-1, [=, this](int v) {
        if (liveMode(v) == kVan5)
        {
            setKeyboardHold(v, s);
        }
    });
}

// ---- Fan-out setters -----------------------------------------------------------------------------

void CPatchRouter::setOscShape(int index, int kind, int voice, float value)
{
    // The setters from here on pass a value to the voices and keep no copy in the records. Their
    // index arguments go through as they are and must be valid for the voice.
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setShape(index, kind, value); });
}

void CPatchRouter::setOscFrequency(int index, int kind, int voice, float value)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setCoarse(index, kind, value); });
}

void CPatchRouter::setOscFineTune(int index, int kind, int voice, float value)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setFineTune(index, kind, value); });
}

void CPatchRouter::setOscFrequencyMode(int index, int kind, int voice, int mode)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setFrequencyMode(index, kind, mode); });
}

void CPatchRouter::setOscWaveforms(int index, int voice, int saw, int square, int triangle)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setWaveforms(index, saw, square, triangle); });
}

void CPatchRouter::setFilterCutoff(int filter, int voice, float value)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setCutoff(filter, value); });
}

void CPatchRouter::setFilterResonance(int filter, int voice, float value)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setResonance(filter, value); });
}

void CPatchRouter::setFilterType(int filter, int voice, int type)
{
    // Limited here because the type goes straight to the filter object: 9 becomes 3 and -2 becomes
    // 0.
    const int t = std::clamp(type, 0, kFilterTypeCount - 1);
    forEachVoice(voice, [=, this](int v) { voiceAt(v).filters[filter].setType(t); });
}

void CPatchRouter::setEnvelopeAttack(int envelope, int voice, float value)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setAttack(envelope, value); });
}

void CPatchRouter::setEnvelopeDecay(int envelope, int voice, float value)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setDecay(envelope, value); });
}

void CPatchRouter::setEnvelopeSustain(int envelope, int voice, float value)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setSustainLevel(envelope, value); });
}

void CPatchRouter::setEnvelopeRelease(int envelope, int voice, float value)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setRelease(envelope, value); });
}

void CPatchRouter::setVsEnvelopeLevel(int envelope, int voice, int point, float value)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setLoopLevel(envelope, point, value); });
}

void CPatchRouter::setVsEnvelopeTime(int envelope, int voice, int stage, float value)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setLoopTime(envelope, stage, value); });
}

void CPatchRouter::setVsEnvelopeLoopMode(int envelope, int voice, float value)
{
    // Stays a float holding a whole number from 0 to 6; 2.7 selects mode 2.
    const float mode = clampedWhole(value, kLoopModeCount);
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setLoopMode(envelope, mode); });
}

void CPatchRouter::setVsEnvelopeRepeats(int envelope, int voice, float value)
{
    // Whole numbers from 0 to 7; the clamp happens once, before the fan-out, so all voices get the
    // same value.
    const float repeats = clampedWhole(value, kLoopRepeatCount);
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setLoopRepeats(envelope, repeats); });
}

void CPatchRouter::setKeyboardHold(int voice, int on)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setKeyboardHold(on); });
}

void CPatchRouter::setReleaseSwitch(int voice, int on)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setReleaseSwitch(on); });
}

// The middle argument is ignored.
void CPatchRouter::setVoicePan(int voice, int, float value)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setPan(value); });
}

void CPatchRouter::setMasterTune(int voice, float value)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).setTuneScale(value); });
}

void CPatchRouter::setVoiceDetune(int voice, float value)
{
    // Like the bend range, accepted for all voices only.
    if (voice != -1)
    {
        return;
    }
    forEachVoice(voice, [=, this](int v) {
        CSynthVoice& synthVoice = voiceAt(v);
        synthVoice.setDetune(value);
        // The same value also drives the drift of the voice's filters, so detune affects more than
        // pitch.
        for (int filter = 0; filter < CSynthVoice::kFilters; ++filter)
        {
            synthVoice.setFilterDrift(filter, value);
        }
    });
}

// The mixer argument is used as an array index. initVoicePatch enables one mixer per voice, and
// the routing code here uses number 0.
void CPatchRouter::setMixerPad(int voice, int mixer, float x, float y)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).mixers[mixer].setPad(x, y); });
}

// Called by the routing code with a single voice and by outside callers with -1. A level set here
// for input 0 or 1 is not recorded, so the next routing change replaces it.
void CPatchRouter::setMixerInputLevel(int voice, int mixer, int input, float level)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).mixers[mixer].setInputLevel(input, level); });
}

void CPatchRouter::setMixEnvelopePoint(int voice, int mixer, int point, float x, float y)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).mixers[mixer].setEnvelopePoint(point, x, y); });
}

void CPatchRouter::setMixEnvelopeTime(int voice, int mixer, int index, float value)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).mixers[mixer].setEnvelopeTime(index, value); });
}

void CPatchRouter::setMixEnvelopeOn(int voice, int mixer, int on)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).mixers[mixer].setEnvelopeOn(on); });
}

void CPatchRouter::setMixEnvelopeLoopMode(int voice, int mixer, float value)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).mixers[mixer].setLoopMode(value); });
}

void CPatchRouter::setMixEnvelopeRepeats(int voice, int mixer, float value)
{
    forEachVoice(voice, [=, this](int v) { voiceAt(v).mixers[mixer].setRepeats(value); });
}

// ---- Global LFOs ---------------------------------------------------------------------------------

void CPatchRouter::setLfoRate(int lfo, float rate, float ratio)
{
    // Global LFOs are shared by all voices, so these setters have no voice argument; lfo must be a
    // valid index into globalLfos.
    voiceEngine->globalLfos[lfo].setRate(rate, ratio);
}

void CPatchRouter::setLfoWaveforms(int lfo, int saw, int square, int triangle)
{
    // The Van5 LFO's ramp is always the rising one.
    voiceEngine->globalLfos[lfo].setWaveforms(toSwitch(saw), 1, toSwitch(square), toSwitch(triangle), 0);
}

void CPatchRouter::setLfoShape(int lfo, float value)
{
    // Picks one waveform by exact comparison, so the value must be a whole number from 0 to 4.
    // Anything in between, such as 2.5, matches no case and ends up with all waveforms off.
    CLfo& target = voiceEngine->globalLfos[lfo];
    if (value == 0.0f)
    {
        target.setWaveforms(0, 0, 0, 1, 0);
    }
    else if (value == 1.0f)
    {
        target.setWaveforms(0, 0, 1, 0, 0);
    }
    else if (value == 2.0f)
    {
        target.setWaveforms(1, 0, 0, 0, 0);
    }
    else if (value == 3.0f)
    {
        // Values 2 and 3 both select the ramp and differ in the second argument, its direction.
        // The 1 used here is the rising one, as in setLfoWaveforms.
        target.setWaveforms(1, 1, 0, 0, 0);
    }
    else if (value == 4.0f)
    {
        target.setWaveforms(0, 0, 0, 0, 1);
    }
    else
    {
        target.setWaveforms(0, 0, 0, 0, 0);
    }
}

void CPatchRouter::setLfoMidiSync(int lfo, int on, double tempo)
{
    voiceEngine->globalLfos[lfo].setTempoSync(toSwitch(on), static_cast<float>(tempo));
}

void CPatchRouter::setLfoTempoSync(int lfo, int on, double tempo)
{
    // Has the same effect as setLfoMidiSync; whichever is called last decides the sync state and
    // tempo.
    voiceEngine->globalLfos[lfo].setTempoSync(toSwitch(on), static_cast<float>(tempo));
}

void CPatchRouter::setLfoAmount(int lfo, float value)
{
    voiceEngine->globalLfos[lfo].setAmount(value);
}

// ---- Control hub and allocators ------------------------------------------------------------------

void CPatchRouter::setModWheel(float value)
{
    // Wheel and bend are handed to the hub once for all voices, while aftertouch below goes to it
    // per voice.
    voiceEngine->hub.setWheelTarget(value);
}

void CPatchRouter::setPitchBend(float value)
{
    voiceEngine->hub.setBendTarget(value);
}

void CPatchRouter::setAftertouch(int voice, float value)
{
    forEachVoice(voice, [=, this](int v) { voiceEngine->hub.setAftertouchTarget(value, v); });
}

void CPatchRouter::setGlideTime(int allocator, float time)
{
    // Allocators are addressed like voices: -1 reaches every slot, a valid number one slot, and
    // any other number none, so no separate range check is needed. The next three setters follow
    // the same scheme.
    for (int slot = 0; slot < CControlHub::kSlotCount; ++slot)
    {
        if (allocator == -1 || allocator == slot)
        {
            voiceEngine->hub.allocators[slot].setGlideTime(time);
        }
    }
}

void CPatchRouter::setGlideOn(int allocator, int mode)
{
    for (int slot = 0; slot < CControlHub::kSlotCount; ++slot)
    {
        if (allocator == -1 || allocator == slot)
        {
            voiceEngine->hub.allocators[slot].setGlideMode(mode);
        }
    }
}

void CPatchRouter::setLegato(int allocator, int on)
{
    for (int slot = 0; slot < CControlHub::kSlotCount; ++slot)
    {
        if (allocator == -1 || allocator == slot)
        {
            voiceEngine->hub.allocators[slot].setLegato(toSwitch(on));
        }
    }
}

void CPatchRouter::setAssignMode(int allocator, int mode)
{
    for (int slot = 0; slot < CControlHub::kSlotCount; ++slot)
    {
        if (allocator == -1 || allocator == slot)
        {
            voiceEngine->hub.allocators[slot].setMode(mode);
        }
    }
}

// ---- Chorus and delay ----------------------------------------------------------------------------

void CPatchRouter::setChorus(float typeValue, float wet, float depth, float rate)
{
    // A value equal to a threshold belongs to the higher type.
    const int type = typeValue < kChorusType1 ? 0 : (typeValue < kChorusType2 ? 1 : 2);
    engine->chorus.setParams(wet, type, kChorusCenterMs, depth, rate, kChorusOffsetRate,
                             kChorusOffsetDepth);
}

void CPatchRouter::setChorusOn(int on)
{
    // Relaxed order is enough because the flag is a value of its own and publishes no other data.
    engine->chorusOn.store(toSwitch(on), std::memory_order_relaxed);
}

void CPatchRouter::setDelayOn(int on)
{
    // The engine clears the delay lines when the delay starts from fully off, so that a delay
    // fading out keeps its echoes to the end of the fade.
    engine->delayOn.store(toSwitch(on), std::memory_order_relaxed);
}

void CPatchRouter::setDelayFeedback(int line, float value)
{
    (line == 0 ? engine->delayLeft : engine->delayRight).setFeedback(value);
}

// The mix is common to both sides, while feedback and time are set per line.
void CPatchRouter::setDelayMix(float value)
{
    engine->delayLeft.setMix(value);
    engine->delayRight.setMix(value);
}

void CPatchRouter::setDelayTime(int line, int sync, float time, double tempo)
{
    (line == 0 ? engine->delayLeft : engine->delayRight).setTime(sync != 0, time, tempo);
}

// ---- Notes ---------------------------------------------------------------------------------------

void CPatchRouter::queueNoteEvent(int kind, int note, int velocity)
{
    // One signed number carries both the kind and the note: a positive value starts that note, a
    // value of -21 or below releases it, and -1 alone is an event that names no note.
    int stored = -1;
    if (kind == kNoteOn)
    {
        // The same clamp is used for start and release. A note 10 starts as 21 and is released as
        // -21, so the two still match.
        stored = std::clamp(note, kLowestNote, kHighestNote);
    }
    else if (note != -1)
    {
        // Note 60 is stored as -60. The test for -1 comes first, as the clamp would otherwise turn
        // that marker into note 21.
        stored = -std::clamp(note, kLowestNote, kHighestNote);
    }
    // A full ring refuses the event: unread notes are never overwritten.
    voiceEngine->noteRing.push(stored, velocity);
}
