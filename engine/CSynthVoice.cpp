/*
 * Runs one voice: it owns the oscillators, filters, envelopes, amplifiers, mixer and pan, renders
 * part of them and wires them together by number. renderSources() must come first in each block,
 * because it advances the envelopes and decides from them whether the voice is active;
 * prepareFilter(), activeAmplifier() and renderPans() then do nothing for an idle voice. A
 * connection acquires a numbered source and hands its port to a numbered destination under a key,
 * which later finds the same connection again for amount changes and removal. Pitch setters store
 * their part and recompute the frequency at once, so they can arrive in any order. init() must run
 * before all of this, since it supplies the engine pointer and the buffer pool.
 */
#include "engine/CSynthVoice.h"

#include <algorithm>
#include <cmath>

#include "engine/CVoiceEngine.h"
#include "engine/DestinationRoute.h"
#include "engine/SourceRoute.h"

namespace
{
// Entry i of an oscillator range covers semitone floor((i + 1) * 3 / 8): two or three neighbouring
// entries per semitone, so the coarse knob moves in even steps.
int coarseSemitone(int i)
{
    // Integer division does the flooring: entries 0 and 1 give semitone 0, entries 2 to 4 give 1,
    // entries 5 and 6 give 2.
    return (i + 1) * 3 / 8;
}

// Turns semitones into frequency ratios, shifted by the offset. With an offset of -24, entry 0 is
// two octaves down (0.25) and entry 31, which covers semitone 12, is one octave down (0.5).
std::array<float, kOscCoarseTableSize> makeOscCoarse(int semitoneOffset)
{
    std::array<float, kOscCoarseTableSize> table {};
    for (int i = 0; i < kOscCoarseTableSize; ++i)
    {
        table[i] = static_cast<float>(std::pow(2.0, (coarseSemitone(i) + semitoneOffset) / 12.0));
    }
    return table;
}

std::array<float, kWaveCoarseTableSize> makeWaveCoarse()
{
    std::array<float, kWaveCoarseTableSize> table {};
    for (int k = 0; k < kWaveCoarseTableSize; ++k)
    {
        // One entry per semitone, with entry 36 as ratio 1: entry 0 gives 0.125 and entry 24 gives
        // 0.5.
        table[k] = static_cast<float>(std::pow(2.0, (k - 36) / 12.0));
    }
    return table;
}

// Truncates a table position and keeps it inside the table; coarse values arrive unchecked from
// stored programs.
int tableIndex(float position, int size)
{
    // Written as a negation so that NaN lands here as well as negative values. Both range tests
    // come before the cast, because converting NaN or a float too large for an int is undefined.
    if (!(position >= 0.0f))
    {
        return 0;
    }
    if (position >= static_cast<float>(size - 1))
    {
        return size - 1;
    }
    return static_cast<int>(position);
}

constexpr float kBaseFrequency = 261.62f;
constexpr float kOscCoarseSplit = 0.503937f;
constexpr float kOscCoarseScale = 127.00009f;
constexpr float kDriftFactorScale = 0.0001f;
constexpr float kDetuneDriftScale = 0.00025f;
constexpr float kDetuneStaticScale = 0.01f;
constexpr float kDetuneDriftSmoothing = 0.00002f;
}

// Two tables that meet at ratio 1: the low one starts at 0.25 and the high one at 1. They are
// filled during static initialisation, so static initialisers in other source files must not rely
// on them.
const std::array<float, kOscCoarseTableSize> gOscCoarseLow = makeOscCoarse(-24);
const std::array<float, kOscCoarseTableSize> gOscCoarseHigh = makeOscCoarse(0);
const std::array<float, kWaveCoarseTableSize> gWaveCoarseRatio = makeWaveCoarse();

CSynthVoice::CSynthVoice()
    : active(0),
      voiceEngine(nullptr),
      envelopeCount(0),
      loopEnvelopeCount(0),
      amplifierCount(0),
      waveOscillatorCount(0),
      oscillatorCount(0),
      filterCount(0),
      mixerCount(0),
      panCount(0),
      oscFrequencyMode {},
      oscCoarse {},
      oscFine {},
      driftFactor(0.0f),
      tuneScale(0.0f),
      baseFrequency(0.0f),
      driftValue(0.0f),
      semitoneStep(0.0),
      waveFrequencyMode {},
      waveCoarse {},
      waveFine {},
      voiceIndex(0),
      submode(0),
      scratch {}
{
}

// Puts the voice into its starting state and hands the engine's shared buffer pool to its modules.
// The engine must not be null and has to outlive the voice, which keeps the pointer for the global
// LFOs, the global noise and the hub.
void CSynthVoice::init(float sampleRate, int index, float drift, CVoiceEngine* engine)
{
    voiceIndex = index;
    // The render and event loops run up to these counts and not to the array sizes, so at zero the
    // voice renders no oscillator, filter, mixer or pan. The envelopes are processed regardless.
    envelopeCount = loopEnvelopeCount = amplifierCount = waveOscillatorCount = 0;
    oscillatorCount = filterCount = mixerCount = panCount = 0;
    driftValue = drift;
    voiceEngine = engine;
    SignalBufferPool* pool = &engine->bufferPool;

    for (int i = 0; i < kOscillators; ++i)
    {
        oscillators[i].init(index, i + 1, pool);
        // The coarse and fine values are ratios, not knob positions. Mode 4 doubles the base, so
        // 261.62 * 2 * 0.5 * 1 comes back to 261.62. The wave oscillators below use mode 3, which
        // takes the base as it is, and so start an octave lower.
        oscFrequencyMode[i] = 4;
        oscCoarse[i] = 0.5f;
        oscFine[i] = 1.0f;
    }
    for (int i = 0; i < kWaveOscillators; ++i)
    {
        waveOscillators[i].init(i + 1, pool);
        waveFrequencyMode[i] = 3;
        waveCoarse[i] = 0.5f;
        waveFine[i] = 1.0f;
    }
    tuneScale = 1.0f;
    // The voice's own small detuning, a factor close to 1: a drift of 1 gives 1.0001. setDetune()
    // later replaces it with a value scaled by the detune amount.
    driftFactor = drift * kDriftFactorScale + 1.0f;

    noise.init(pool);
    pans[0].init(pool);
    for (CVca& amplifier : amplifiers)
    {
        amplifier.init(pool);
    }
    for (CEnvelope& envelope : envelopes)
    {
        envelope.init(pool);
    }
    for (CLoopEnvelope& envelope : loopEnvelopes)
    {
        envelope.init(pool);
    }
    for (CFilter& filter : filters)
    {
        filter.init(sampleRate, pool);
    }
    mixers[0].init(pool);

    semitoneStep = std::pow(2.0, 1.0 / 12.0);
    baseFrequency = kBaseFrequency;
}

// Passes a start or stop event to the oscillators, amplifiers and filters within their counts.
// With onlyInUse set, modules whose output nobody uses are skipped; amplifiers are asked through
// isActive() instead.
void CSynthVoice::sendEvent(int event, bool onlyInUse)
{
    for (int i = 0; i < oscillatorCount; ++i)
    {
        if (!onlyInUse || oscillators[i].isOutputInUse() != 0)
        {
            oscillators[i].handleEvent(event);
        }
    }
    for (int i = 0; i < waveOscillatorCount; ++i)
    {
        if (!onlyInUse || waveOscillators[i].isOutputInUse() != 0)
        {
            waveOscillators[i].handleEvent(event);
        }
    }
    for (int i = 0; i < amplifierCount; ++i)
    {
        if (!onlyInUse || amplifiers[i].isActive() != 0)
        {
            amplifiers[i].handleEvent(event);
        }
    }
    for (int i = 0; i < filterCount; ++i)
    {
        if (!onlyInUse || filters[i].isOutputInUse() != 0)
        {
            filters[i].handleEvent(event);
        }
    }
}

// First stage of a voice's block. The envelopes run even while the voice is idle, since their
// states are what wakes it. Signal modules run only afterwards and only when the voice is active.
void CSynthVoice::renderSources()
{
    const int amplifierState = envelopes[0].process();
    // Processed for its output only: the state returned by this envelope and by the first loop
    // envelope has no say in whether the voice lives on.
    envelopes[1].process();
    loopEnvelopes[0].process();
    const int vsAmplifierState = loopEnvelopes[1].process();

    // Only the two amplifier envelopes keep a voice alive.
    const int sounding =
        (amplifierState != CEnvelope::kIdle && amplifierState != CEnvelope::kOutputReleased ? 1 : 0)
        + (vsAmplifierState != CLoopEnvelope::kFinished
                   && vsAmplifierState != CLoopEnvelope::kOutputReleased
               ? 1
               : 0);

    if (sounding != 0)
    {
        if (active == 0)
        {
            // Sent only on the change from idle to active and before the oscillators render below,
            // so the modules see the start ahead of their first block. It goes to every counted
            // module, in use or not.
            sendEvent(kStartEvent, false);
        }
        active = 1;
    }
    else
    {
        if (active == 1)
        {
            // Sent once, on the change from active to idle, because active is cleared right after.
            sendEvent(kStopEvent, true);
        }
        active = 0;
    }

    // An idle voice leaves its signal buffers as they were. That is harmless to the mix because
    // CSynthEngine::renderBlock() skips voices whose active is 0.
    if (active == 0)
    {
        return;
    }

    for (int i = 0; i < oscillatorCount; ++i)
    {
        if (oscillators[i].isOutputInUse() != 0)
        {
            oscillators[i].process();
        }
    }
    for (int i = 0; i < waveOscillatorCount; ++i)
    {
        if (waveOscillators[i].isOutputInUse() != 0)
        {
            waveOscillators[i].process();
        }
    }
    if (noise.isActive() != 0)
    {
        noise.process(voiceIndex);
    }
    // Mixers come after the oscillators and noise, so that what they take from those modules
    // belongs to the current block.
    for (int i = 0; i < mixerCount; ++i)
    {
        mixers[i].process();
    }
}

// Returns true when filter i is to be run for this block. The tests stop at the first failure, so
// an idle voice or a filter beyond the count is never prepared. All filters of the voice get the
// same scratch memory, so whatever one leaves there lasts only until the next is prepared.
bool CSynthVoice::prepareFilter(int i)
{
    return active != 0 && i < filterCount && filters[i].prepare(scratch);
}

// Returns null for an idle voice, an index beyond the count or an inactive amplifier, so the
// caller has to test the result before using it.
CVca* CSynthVoice::activeAmplifier(int i)
{
    return active != 0 && i < amplifierCount && amplifiers[i].isActive() != 0 ? &amplifiers[i] : nullptr;
}

// Last stage of the block. The pan takes its input from a connected source, so that source must
// have been rendered before this call.
void CSynthVoice::renderPans()
{
    if (active == 0)
    {
        return;
    }
    for (int i = 0; i < panCount; ++i)
    {
        pans[i].process();
    }
}

// Acts on all envelopes and oscillators whatever the counts say. It does not touch active; the
// next renderSources() derives that from the envelope states and sends the stop event if the voice
// has gone idle.
void CSynthVoice::stop()
{
    for (CEnvelope& envelope : envelopes)
    {
        envelope.requestStop();
    }
    for (CLoopEnvelope& envelope : loopEnvelopes)
    {
        envelope.stop();
    }
    for (COscillator& oscillator : oscillators)
    {
        oscillator.stop();
    }
}

// Unlike stop(), this addresses envelopes that are held and leaves the oscillators alone. The
// mixer's pending release is dropped as well, so that it does not fire later.
void CSynthVoice::releaseAll()
{
    for (CEnvelope& envelope : envelopes)
    {
        envelope.cutIfHeld();
    }
    for (CLoopEnvelope& envelope : loopEnvelopes)
    {
        envelope.finishIfHeld();
    }
    mixers[0].dropPendingRelease();
}

// Covers whole arrays and not just the counted modules, so that one brought into use later already
// has the right rate. gSampleRate must be up to date before this call because the filters are
// given its value.
void CSynthVoice::setSampleRate()
{
    for (COscillator& oscillator : oscillators)
    {
        oscillator.setSampleRate();
    }
    for (CWaveOscillator& oscillator : waveOscillators)
    {
        oscillator.setSampleRate();
    }
    for (CVca& amplifier : amplifiers)
    {
        amplifier.setSampleRate();
    }
    for (CEnvelope& envelope : envelopes)
    {
        envelope.setSampleRate();
    }
    for (CLoopEnvelope& envelope : loopEnvelopes)
    {
        envelope.setSampleRate();
    }
    for (CFilter& filter : filters)
    {
        filter.setSampleRate(gSampleRate);
    }
    pans[0].setSampleRate();
    mixers[0].setSampleRate();
}

void CSynthVoice::freeBuffers()
{
    for (COscillator& oscillator : oscillators)
    {
        oscillator.releaseBuffers();
    }
}

// Looks up a port without acquiring it, so the caller gets no claim on the output. The LFOs,
// global noise and hub belong to the engine and are shared between voices; the hub also needs the
// voice index to choose the port. An unknown source gives null.
OutputPort* CSynthVoice::sourcePort(int source)
{
    const SourceRoute route = sourceRoute(source);
    switch (route.module)
    {
    case SourceModule::kOscillator:
        return &oscillators[route.index].outputs[route.output];
    case SourceModule::kWaveOscillator:
        return &waveOscillators[route.index].output;
    case SourceModule::kFilter:
        return &filters[route.index].output;
    case SourceModule::kEnvelope:
        return &envelopes[route.index].output;
    case SourceModule::kLoopEnvelope:
        return &loopEnvelopes[route.index].output;
    case SourceModule::kAmplifier:
        return &amplifiers[route.index].output;
    case SourceModule::kPan:
        // Output number 2 selects the second port; any other number falls back to the first.
        return route.output == 2 ? &pans[0].output2 : &pans[0].output1;
    case SourceModule::kVoiceNoise:
        return &noise.white;
    case SourceModule::kGlobalLfo:
        return &voiceEngine->globalLfos[route.index].output;
    case SourceModule::kGlobalNoise:
        return route.output == CNoise::kPink ? &voiceEngine->globalNoise.pink
                                             : &voiceEngine->globalNoise.white;
    case SourceModule::kHub:
        return voiceEngine->hub.sourcePort(route.output, voiceIndex);
    case SourceModule::kMixer:
        return &mixers[0].output;
    case SourceModule::kNone:
        break;
    }
    return nullptr;
}

// Follows the same routing as sourcePort() but claims the output, to be given back through
// releaseSource(). CSynthEngine::init() uses it to hold the amplifier and pan outputs it mixes.
OutputPort* CSynthVoice::acquireSource(int source)
{
    const SourceRoute route = sourceRoute(source);
    switch (route.module)
    {
    case SourceModule::kOscillator:
        // The sync output has an acquire call of its own, while releaseSource() gives it back
        // through the common releaseOutput().
        return route.output == COscillator::kSync ? oscillators[route.index].acquireSyncOutput()
                                                  : oscillators[route.index].acquireOutput(route.output);
    case SourceModule::kWaveOscillator:
        return waveOscillators[route.index].acquireOutput();
    case SourceModule::kFilter:
        return filters[route.index].acquireOutput();
    case SourceModule::kEnvelope:
        return envelopes[route.index].acquireOutput();
    case SourceModule::kLoopEnvelope:
        return loopEnvelopes[route.index].acquireOutput();
    case SourceModule::kAmplifier:
        return amplifiers[route.index].acquireOutput();
    case SourceModule::kPan:
        return pans[0].acquireOutput(route.output);
    case SourceModule::kVoiceNoise:
        return noise.acquireOutput(CNoise::kWhite);
    case SourceModule::kGlobalLfo:
        return voiceEngine->globalLfos[route.index].acquireOutput();
    case SourceModule::kGlobalNoise:
        return voiceEngine->globalNoise.acquireOutput(route.output);
    case SourceModule::kHub:
        return voiceEngine->hub.acquireSource(route.output, voiceIndex);
    case SourceModule::kMixer:
        return mixers[0].acquireOutput();
    case SourceModule::kNone:
        break;
    }
    return nullptr;
}

// Counterpart of acquireSource(), to be called with the same source number. An input still reading
// the port has to be detached first, which is the order disconnect() follows.
void CSynthVoice::releaseSource(int source)
{
    const SourceRoute route = sourceRoute(source);
    switch (route.module)
    {
    case SourceModule::kOscillator:
        oscillators[route.index].releaseOutput(route.output);
        break;
    case SourceModule::kWaveOscillator:
        waveOscillators[route.index].releaseOutput();
        break;
    case SourceModule::kFilter:
        filters[route.index].releaseOutput();
        break;
    case SourceModule::kEnvelope:
        envelopes[route.index].releaseOutput();
        break;
    case SourceModule::kLoopEnvelope:
        loopEnvelopes[route.index].releaseOutput();
        break;
    case SourceModule::kAmplifier:
        amplifiers[route.index].releaseOutput();
        break;
    case SourceModule::kPan:
        pans[0].releaseOutput(route.output);
        break;
    case SourceModule::kVoiceNoise:
        noise.releaseOutput(CNoise::kWhite);
        break;
    case SourceModule::kGlobalLfo:
        voiceEngine->globalLfos[route.index].releaseOutput();
        break;
    case SourceModule::kGlobalNoise:
        voiceEngine->globalNoise.releaseOutput(route.output);
        break;
    case SourceModule::kHub:
        // Velocity, aftertouch and wheel stay with the hub once acquired.
        if (route.output == kHubKeyPitch || route.output == kHubGate || route.output == kHubBend)
        {
            voiceEngine->hub.releaseSource(route.output, voiceIndex);
        }
        break;
    case SourceModule::kMixer:
        mixers[0].releaseOutput();
        break;
    case SourceModule::kNone:
        break;
    }
}

// Attaches a port to the input that a destination number stands for. Modulation inputs take the
// key under which setAmount() and disconnectInput() find the entry again. Sync, gate and audio
// inputs take none; they are addressed by the input alone.
void CSynthVoice::connectInput(int destination, const OutputPort* source, int key)
{
    const DestinationRoute route = destinationRoute(destination);
    const int i = route.index;
    switch (route.input)
    {
    case DestinationInput::kOscillatorPitch:
        oscillators[i].connectPitchInput(source, key);
        break;
    case DestinationInput::kOscillatorWidth:
        oscillators[i].connectWidthInput(source, key);
        break;
    case DestinationInput::kOscillatorSync:
        oscillators[i].setSyncInput(source);
        break;
    case DestinationInput::kOscillatorLevel:
        oscillators[i].connectLevelInput(source, key);
        break;
    case DestinationInput::kWavePitch:
        waveOscillators[i].connectInput(source, key);
        break;
    case DestinationInput::kWaveSecond:
        waveOscillators[i].connectSecondInput(source, key);
        break;
    case DestinationInput::kFilterList:
        // route.detail selects which of the filter's inputs is meant. The same value must be
        // passed again when the amount is changed or the input removed.
        filters[i].connectInput(route.detail, source, key);
        break;
    case DestinationInput::kEnvelopeGate:
        envelopes[i].setGateInput(source);
        break;
    case DestinationInput::kEnvelopeModulation:
        envelopes[i].connectInput(route.detail, source, key);
        break;
    case DestinationInput::kLoopEnvelopeGate:
        loopEnvelopes[i].setGateInput(source);
        break;
    case DestinationInput::kLoopEnvelopeModulation:
        loopEnvelopes[i].connectInput(source, key);
        break;
    case DestinationInput::kAmplifierInput:
        amplifiers[i].connectInput(source);
        break;
    case DestinationInput::kAmplifierSecondInput:
        amplifiers[i].connectSecondInput(source);
        break;
    case DestinationInput::kAmplifierLevel:
        amplifiers[i].connectGainInput(source, key);
        break;
    case DestinationInput::kPanInput:
        pans[0].connectInput(source);
        break;
    case DestinationInput::kPanPosition:
        pans[0].connectPositionInput(source, key);
        break;
    case DestinationInput::kMixerInput:
        mixers[0].connectInput(route.detail, source);
        break;
    case DestinationInput::kMixerGate:
        mixers[0].connectGate(source);
        break;
    case DestinationInput::kMixerX:
        mixers[0].connectXInput(source, key);
        break;
    case DestinationInput::kMixerY:
        mixers[0].connectYInput(source, key);
        break;
    case DestinationInput::kNone:
        break;
    }
}

// Mirrors connectInput() and needs the same destination and key. It does not release the source;
// disconnect() does that afterwards.
void CSynthVoice::disconnectInput(int destination, int key)
{
    const DestinationRoute route = destinationRoute(destination);
    const int i = route.index;
    switch (route.input)
    {
    case DestinationInput::kOscillatorPitch:
        oscillators[i].disconnectPitchInput(key);
        break;
    case DestinationInput::kOscillatorWidth:
        oscillators[i].disconnectWidthInput(key);
        break;
    case DestinationInput::kOscillatorSync:
        oscillators[i].clearSyncInput();
        break;
    case DestinationInput::kOscillatorLevel:
        oscillators[i].disconnectLevelInput(key);
        break;
    case DestinationInput::kWavePitch:
        waveOscillators[i].disconnectInput(key);
        break;
    case DestinationInput::kWaveSecond:
        waveOscillators[i].disconnectSecondInput(key);
        break;
    case DestinationInput::kFilterList:
        filters[i].disconnectInput(route.detail, key);
        break;
    case DestinationInput::kEnvelopeGate:
        envelopes[i].clearGateInput();
        break;
    case DestinationInput::kLoopEnvelopeGate:
        loopEnvelopes[i].clearGateInput();
        break;
    case DestinationInput::kLoopEnvelopeModulation:
        loopEnvelopes[i].disconnectInput(key);
        break;
    case DestinationInput::kAmplifierInput:
        amplifiers[i].disconnectInput();
        break;
    case DestinationInput::kAmplifierSecondInput:
        amplifiers[i].disconnectSecondInput();
        break;
    case DestinationInput::kAmplifierLevel:
        amplifiers[i].disconnectGainInput(key);
        break;
    case DestinationInput::kPanInput:
        pans[0].disconnectInput();
        break;
    case DestinationInput::kPanPosition:
        pans[0].disconnectPositionInput(key);
        break;
    case DestinationInput::kMixerInput:
        mixers[0].disconnectInput(route.detail);
        break;
    case DestinationInput::kMixerGate:
        mixers[0].disconnectGate();
        break;
    case DestinationInput::kMixerX:
        mixers[0].disconnectXInput(key);
        break;
    case DestinationInput::kMixerY:
        mixers[0].disconnectYInput(key);
        break;
    case DestinationInput::kEnvelopeModulation: // connect only
    case DestinationInput::kNone:
        break;
    }
}

// Acquires the source, then attaches it. With no port there is nothing to attach, and the result
// is 0 in that case too, so it tells the caller nothing about success.
int CSynthVoice::connect(int source, int offset, int destination)
{
    const OutputPort* port = acquireSource(source);
    if (port != nullptr)
    {
        // The offset lets one source be attached to the same destination more than once under
        // different keys. The sums have to stay distinct: source 72 with offset 1 and source 73
        // with offset 0 both give key 73.
        connectInput(destination, port, source + offset);
    }
    return 0;
}

// Takes its arguments in a different order from connect(), and since all are ints the compiler
// will not catch a mix-up. Negative numbers mean there is nothing to undo.
void CSynthVoice::disconnect(int destination, int source, int offset)
{
    if (destination < 0 || source < 0)
    {
        return;
    }
    // The input lets go of the port before the source is released, so no input is left reading an
    // output that has been given back.
    disconnectInput(destination, source + offset);
    releaseSource(source);
}

// Sets the strength of an existing connection, found by the same source plus offset that connect()
// used. The two unnamed parameters have no effect.
void CSynthVoice::setAmount(int destination, int source, int offset, float amount, int, int)
{
    const DestinationRoute route = destinationRoute(destination);
    const int i = route.index;
    const int key = source + offset;
    switch (route.input)
    {
    case DestinationInput::kOscillatorPitch:
        oscillators[i].setPitchInputAmount(key, amount);
        break;
    case DestinationInput::kOscillatorWidth:
        oscillators[i].setWidthInputAmount(key, amount);
        break;
    case DestinationInput::kOscillatorLevel:
        oscillators[i].setLevelInputAmount(key, amount);
        break;
    case DestinationInput::kWavePitch:
        waveOscillators[i].setInputAmount(key, amount);
        break;
    case DestinationInput::kWaveSecond:
        waveOscillators[i].setSecondInputAmount(key, amount);
        break;
    case DestinationInput::kFilterList:
        filters[i].setInputAmount(key, amount, route.detail);
        break;
    case DestinationInput::kLoopEnvelopeModulation:
        loopEnvelopes[i].setInputAmount(key, amount);
        break;
    case DestinationInput::kAmplifierInput:
        // For audio inputs the amount is a plain gain and the key plays no part. This is the same
        // value that setAmplifierGain() writes, so the later of the two calls wins.
        amplifiers[i].setFirstGain(amount);
        break;
    case DestinationInput::kAmplifierSecondInput:
        amplifiers[i].setSecondGain(amount);
        break;
    case DestinationInput::kAmplifierLevel:
        amplifiers[i].setGainInputAmount(key, amount);
        break;
    case DestinationInput::kPanInput:
        pans[0].setInputGain(amount);
        break;
    case DestinationInput::kPanPosition:
        pans[0].setPositionInputAmount(key, amount);
        break;
    case DestinationInput::kMixerInput:
        mixers[0].setInputLevel(route.detail, amount);
        break;
    case DestinationInput::kMixerX:
        mixers[0].setXInputAmount(key, amount);
        break;
    case DestinationInput::kMixerY:
        mixers[0].setYInputAmount(key, amount);
        break;
    // Sync and gates are either connected or not, so an amount for them is ignored.
    case DestinationInput::kOscillatorSync:
    case DestinationInput::kEnvelopeGate:
    case DestinationInput::kEnvelopeModulation:
    case DestinationInput::kLoopEnvelopeGate:
    case DestinationInput::kMixerGate:
    case DestinationInput::kNone:
        break;
    }
}

// Applies to envelopes, filters and amplifiers together so that they stay in the same submode. The
// oscillators are switched separately by setOscillatorType().
void CSynthVoice::setSubmode(int m)
{
    submode = m;
    for (CEnvelope& envelope : envelopes)
    {
        envelope.setMode(m);
    }
    for (CFilter& filter : filters)
    {
        filter.setModel(m);
    }
    for (CVca& amplifier : amplifiers)
    {
        amplifier.setSubmode(m);
    }
}

void CSynthVoice::setReleaseSwitch(int on)
{
    for (CEnvelope& envelope : envelopes)
    {
        envelope.setReleaseSwitch(on);
    }
}

// The pedal reaches each kind of module under a different name: the loop envelopes take it as an
// alternate release, the mixer as its own sustain.
void CSynthVoice::setSustain(int on)
{
    for (CEnvelope& envelope : envelopes)
    {
        envelope.setSustainPedal(on);
    }
    for (CLoopEnvelope& envelope : loopEnvelopes)
    {
        envelope.setAlternateRelease(on);
    }
    mixers[0].setSustain(on);
}

void CSynthVoice::setKeyboardHold(int on)
{
    for (CEnvelope& envelope : envelopes)
    {
        envelope.setKeyboardHold(on);
    }
    for (CLoopEnvelope& envelope : loopEnvelopes)
    {
        envelope.setKeyboardHold(on);
    }
    mixers[0].setKeyboardHold(on);
}

// isWave chooses between the two oscillator banks, and i counts within the chosen bank. The index
// is not checked, so it must be below kWaveOscillators or kOscillators respectively.
void CSynthVoice::setFrequencyMode(int i, int isWave, int mode)
{
    if (isWave != 0)
    {
        waveFrequencyMode[i] = mode;
    }
    else
    {
        oscFrequencyMode[i] = mode;
    }
    updateFrequency(i, isWave);
}

// The factor multiplies the frequency directly, so 1 means no change.
void CSynthVoice::setFineTune(int i, int isWave, float factor)
{
    if (isWave != 0)
    {
        waveFine[i] = factor;
    }
    else
    {
        oscFine[i] = factor;
    }
    updateFrequency(i, isWave);
}

// Converts a knob position to a stored ratio. For a wave oscillator, 0.75 * 48 gives entry 36 and
// ratio 1. For the others, 0.25 falls in the low table at entry 31 and gives 0.5, while 0.75 falls
// in the high table, also at entry 31, and gives 2.
void CSynthVoice::setCoarse(int i, int isWave, float x)
{
    if (isWave != 0)
    {
        waveCoarse[i] = gWaveCoarseRatio[tableIndex(x * 48.0f, kWaveCoarseTableSize)];
    }
    else if (x < kOscCoarseSplit)
    {
        oscCoarse[i] = gOscCoarseLow[tableIndex(x * kOscCoarseScale, kOscCoarseTableSize)];
    }
    else
    {
        // The split is subtracted first, so the upper half of the knob starts again at entry 0 of
        // its own table.
        oscCoarse[i] =
            gOscCoarseHigh[tableIndex((x - kOscCoarseSplit) * kOscCoarseScale, kOscCoarseTableSize)];
    }
    updateFrequency(i, isWave);
}

// One control with two meanings: it selects the wave of a wave oscillator but sets the pulse width
// of an ordinary one.
void CSynthVoice::setShape(int i, int isWave, float x)
{
    if (isWave != 0)
    {
        waveOscillators[i].setWave(x);
    }
    else
    {
        oscillators[i].setPulseWidth(x);
    }
}

void CSynthVoice::setSyncOn(int i, int on)
{
    oscillators[i].setSyncEnabled(on);
}

void CSynthVoice::setWaveforms(int i, int a, int b, int c)
{
    oscillators[i].setWaveforms(a, b, c);
}

void CSynthVoice::setOscillatorType(int t)
{
    for (COscillator& oscillator : oscillators)
    {
        oscillator.setType(t);
    }
}

// Reaches the same amount as setAmount() on an amplifier level destination, but takes the finished
// key instead of source and offset.
void CSynthVoice::setLevelModAmount(int i, int key, float amount, int)
{
    amplifiers[i].setGainInputAmount(key, amount);
}

void CSynthVoice::setAmplifierGain(int i, float x)
{
    amplifiers[i].setFirstGain(x);
}

void CSynthVoice::setPan(float x)
{
    pans[0].setPosition(x);
}

// Takes the key already summed from source and offset, as setLevelModAmount() does.
void CSynthVoice::setPanModAmount(int key, float amount)
{
    pans[0].setPositionInputAmount(key, amount);
}

void CSynthVoice::setAttack(int i, float x)
{
    envelopes[i].setAttack(x);
}

void CSynthVoice::setDecay(int i, float x)
{
    envelopes[i].setDecay(x);
}

void CSynthVoice::setRelease(int i, float x)
{
    envelopes[i].setRelease(x);
}

void CSynthVoice::setSustainLevel(int i, float x)
{
    envelopes[i].setSustain(x);
}

void CSynthVoice::setLoopRepeats(int i, float x)
{
    loopEnvelopes[i].setRepeats(x);
}

void CSynthVoice::setLoopMode(int i, float x)
{
    loopEnvelopes[i].setLoopMode(x);
}

void CSynthVoice::setLoopTime(int i, int t, float x)
{
    // Times below 1 are raised to 1, so a stage never gets a zero or negative time.
    loopEnvelopes[i].setTime(t, x < 1.0f ? 1.0f : x);
}

void CSynthVoice::setLoopLevel(int i, int t, float x)
{
    loopEnvelopes[i].setLevel(t, x);
}

void CSynthVoice::setFilterDrift(int i, float x)
{
    filters[i].setDrift(x);
}

void CSynthVoice::setCutoff(int i, float x)
{
    // Keeps the cutoff at 6 or above; there is no upper limit at this point.
    filters[i].setCutoff(x < 6.0f ? 6.0f : x);
}

void CSynthVoice::setResonance(int i, float x)
{
    // Caps the resonance at 4.5 and passes lower values, including negative ones, unchanged.
    filters[i].setResonance(x > 4.5f ? 4.5f : x);
}

// Retunes the whole voice. The scale is stored first because updateFrequency() reads it for each
// oscillator, and the filters get the same factor so that they move with the pitch.
void CSynthVoice::setTuneScale(float x)
{
    tuneScale = x;
    for (int i = 0; i < kOscillators; ++i)
    {
        updateFrequency(i, 0);
    }
    for (int i = 0; i < kWaveOscillators; ++i)
    {
        updateFrequency(i, 1);
    }
    for (CFilter& filter : filters)
    {
        filter.setFrequencyFactor(x);
    }
}

// Spreads the oscillators apart in three ways: a factor for the whole voice, the depth of each
// oscillator's drift, and a fixed offset per oscillator. At an amount of 0 both factors become
// exactly 1, but the drift depth stays at its minimum.
void CSynthVoice::setDetune(float a)
{
    // With an amount of 0.4 the scale is 0.4 * 0.00025 = 0.0001, the same as init() applies.
    driftFactor = a * driftValue * kDetuneDriftScale + 1.0f;
    // The drift generators' depth follows the detune amount within 0.2..2.0.
    const float depth = std::clamp(5.0f * a, 0.2f, 2.0f);
    for (int i = 0; i < kOscillators; ++i)
    {
        oscillators[i].setDrift(depth, kDetuneDriftSmoothing);
        oscillators[i].setFrequencyFactor(
            1.0f + gVoiceDrift[(i + 9 * voiceIndex) % kVoiceCount] * a * kDetuneStaticScale);
    }
    for (int i = 0; i < kWaveOscillators; ++i)
    {
        waveOscillators[i].setDrift(depth, kDetuneDriftSmoothing);
        waveOscillators[i].setFrequencyFactor(
            1.0f + gVoiceDrift[(i + 9 * voiceIndex) % kVoiceCount] * a * kDetuneStaticScale);
    }
    // driftFactor is only a stored value, so each frequency has to be recomputed before the new
    // one is heard.
    for (int i = 0; i < kOscillators; ++i)
    {
        updateFrequency(i, 0);
    }
    for (int i = 0; i < kWaveOscillators; ++i)
    {
        updateFrequency(i, 1);
    }
}

// Modes 1 to 5 are octave ranges: with coarse and fine at 1 and a base of 261.62 they give 65.4,
// 130.8, 261.6, 523.2 and 1046.5. Mode 3 has no case of its own and shares the default with
// unknown modes.
float CSynthVoice::composeFrequency(int mode, float coarse, float fine, float base)
{
    switch (mode)
    {
    case 0:
        // Low range that ignores the base frequency. With fine at 1, a coarse ratio of 0.25 gives
        // about 0.07 and a ratio of 4 about 29.
        return coarse * 7.718f * fine - 1.8616f;
    case 1:
        return fine * base * 0.25f * coarse;
    case 2:
        return fine * base * 0.5f * coarse;
    case 4:
        return fine * base * 2.0f * coarse;
    case 5:
        return fine * base * 4.0f * coarse;
    default:
        return fine * base * coarse;
    }
}

// The one place where stored mode, coarse, fine, base, drift and tuning come together. Code that
// changes one of them has to call this afterwards, or the oscillator keeps its old frequency.
void CSynthVoice::updateFrequency(int i, int isWave)
{
    if (isWave != 0)
    {
        const float e = composeFrequency(waveFrequencyMode[i], waveCoarse[i], waveFine[i], baseFrequency);
        waveOscillators[i].setFrequency(e * driftFactor * tuneScale);
    }
    else
    {
        const float e = composeFrequency(oscFrequencyMode[i], oscCoarse[i], oscFine[i], baseFrequency);
        // The second argument tells the oscillator that it runs in the low range of mode 0. Wave
        // oscillators get no such flag.
        oscillators[i].setFrequency(e * driftFactor * tuneScale, oscFrequencyMode[i] == 0 ? 1 : 0);
    }
}
