/*
 * Drives the voices block by block and feeds modulation into the global LFOs and noise. init comes
 * before any rendering, since it sets the engine rate and hands the buffer pool to the global
 * modules. For each block dispatchNotes turns queued notes into hub events and advances the global
 * modules, then renderVoices takes the voices through sources, filters, amplifiers and pans. The
 * connect, disconnect and amount calls find an input by the same key, source + offset, together
 * with the voice.
 */
#include "engine/CVoiceEngine.h"

namespace
{
constexpr int kLfo1Amount = 119;
constexpr int kLfo1Rate = 120;
constexpr int kLfo2Rate = 122;
constexpr int kNoiseGain = 123;

// Destinations 119..122: amount and rate modulation of global LFOs 1 and 2.
bool globalLfoInput(int destination, int& lfo, int& kind)
{
    if (destination < kLfo1Amount || destination > kLfo2Rate)
    {
        return false;
    }
    // Numbers run in amount, rate pairs: 121 is past 120, so LFO 2, and (121 - 119) % 2 is 0, its
    // amount. 120 gives LFO 1 and its rate.
    lfo = destination <= kLfo1Rate ? 1 : 2;
    kind = (destination - kLfo1Amount) % 2 == 0 ? CLfo::kAmountInput : CLfo::kRateInput;
    return true;
}
}

CVoiceEngine::CVoiceEngine()
    : globalLfoCount(0),
      globalNoiseOn(0)
{
}

int CVoiceEngine::init()
{
    // Must come first: gSampleRate is read below for the hub and the voices.
    setEngineRate(kDefaultSampleRate);
    noteRing.reset();
    bufferPool.relink();
    hub.init(voices, gSampleRate, this);
    for (CLfo& lfo : globalLfos)
    {
        lfo.init(&bufferPool);
    }
    globalLfoCount = 0;
    globalNoise.init(&bufferPool);
    globalNoiseOn = 0;
    for (int i = 0; i < kVoiceCount; ++i)
    {
        voices[i].init(gSampleRate, i, gVoiceDrift[i], this);
    }
    return 0;
}

void CVoiceEngine::setSampleRate(float rate)
{
    // The voice and LFO calls below are given no rate, so the shared values must already hold the
    // new one.
    setEngineRate(rate);
    for (CSynthVoice& voice : voices)
    {
        voice.setSampleRate();
    }
    for (CLfo& lfo : globalLfos)
    {
        lfo.updateSampleRate();
    }
    hub.setSampleRate(rate);
}

void CVoiceEngine::dispatchNotes()
{
    int note = 0;
    int velocity = 0;
    // Empties the ring, so whatever is queued takes effect in this block. A positive number is a
    // note on; -60 is routed as note 60 with isOn left at 0.
    while (noteRing.pop(note, velocity))
    {
        NoteEvent event { note, 0, velocity, 0 };
        if (note > 0)
        {
            event.isOn = 1;
        }
        else if (note == -1)
        {
            // The -1 marker releases the voices here and still goes on to the hub, unnegated.
            for (CSynthVoice& voice : voices)
            {
                voice.releaseAll();
            }
        }
        else
        {
            event.note = -note;
        }
        hub.routeNote(event);
    }

    hub.processBlock();
    for (int i = 0; i < globalLfoCount; ++i)
    {
        globalLfos[i].processBlock(hub.lastVoice);
    }
    if (globalNoiseOn != 0)
    {
        globalNoise.process(hub.lastVoice);
    }
}

void CVoiceEngine::queueAllNotesOff()
{
    // The voices are released at once below; the marker makes dispatchNotes release them again
    // when it is popped.
    noteRing.push(-1, 0);
    for (CSynthVoice& voice : voices)
    {
        voice.releaseAll();
    }
}

void CVoiceEngine::renderVoices()
{
    for (CSynthVoice& voice : voices)
    {
        voice.renderSources();
    }
    // Filter by filter, so a later filter of a voice may take an earlier one's output.
    for (int i = 0; i < CSynthVoice::kFilters; ++i)
    {
        // The batch is reused, so each round starts empty and takes only the voices whose
        // prepareFilter accepts filter i.
        ladders.clear();
        for (CSynthVoice& voice : voices)
        {
            if (voice.prepareFilter(i))
            {
                ladders.add(voice.filters[i]);
            }
        }
        ladders.run();
    }
    for (int i = 0; i < CSynthVoice::kAmplifiers; ++i)
    {
        amplifierBatch.clear();
        for (CSynthVoice& voice : voices)
        {
            if (CVca* amplifier = voice.activeAmplifier(i))
            {
                amplifierBatch.add(*amplifier);
            }
        }
        amplifierBatch.run();
    }
    for (CSynthVoice& voice : voices)
    {
        voice.renderPans();
    }
}

void CVoiceEngine::freeBuffers()
{
    for (CSynthVoice& voice : voices)
    {
        voice.freeBuffers();
    }
}

int CVoiceEngine::connectGlobal(int voice, int source, int offset, int destination)
{
    if (voice < 0 || voice >= kVoiceCount)
    {
        return 0;
    }
    int lfo = 0;
    int kind = 0;
    const bool toLfo = globalLfoInput(destination, lfo, kind);
    if (!toLfo && destination != kNoiseGain)
    {
        return 0;
    }
    // Acquired only after voice and destination have passed, so a refused call holds no source.
    const OutputPort* port = voices[voice].acquireSource(source);
    if (port == nullptr)
    {
        return 0;
    }
    if (toLfo)
    {
        globalLfos[lfo].addInput(kind, port, source + offset, voice);
    }
    else
    {
        globalNoise.connectGainInput(port, source + offset, voice);
    }
    return 0;
}

void CVoiceEngine::disconnectGlobal(int voice, int destination, int source, int offset)
{
    if (destination < 0 || source < 0 || voice < 0 || voice >= kVoiceCount)
    {
        return;
    }
    int lfo = 0;
    int kind = 0;
    if (globalLfoInput(destination, lfo, kind))
    {
        globalLfos[lfo].removeInput(kind, source + offset, voice);
    }
    else if (destination == kNoiseGain)
    {
        globalNoise.disconnectGainInput(source + offset, voice);
    }
    else
    {
        return;
    }
    // Balances acquireSource in connectGlobal, and runs after the input is removed. An unknown
    // destination has returned above, as connectGlobal acquires nothing for it.
    voices[voice].releaseSource(source);
}

void CVoiceEngine::setGlobalAmount(int voice, int destination, int source, int offset, float amount)
{
    if (voice < 0 || voice >= kVoiceCount)
    {
        return;
    }
    int lfo = 0;
    int kind = 0;
    if (globalLfoInput(destination, lfo, kind))
    {
        globalLfos[lfo].setInputAmount(source + offset, amount, kind, voice);
    }
    else if (destination == kNoiseGain)
    {
        globalNoise.setGainInputAmount(source + offset, amount, voice);
    }
}
