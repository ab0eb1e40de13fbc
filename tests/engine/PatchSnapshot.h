/*
 * Flattens the wiring of one voice into a list that tests can compare whole or query for a single
 * connection. snapshot() walks the voice's modules and the engine-level lists and gives each input
 * a fixed destination number. addList() copies entries that already carry a key and an amount,
 * while addSingle() turns a port pointer back into a source number. The query helpers scan the
 * result linearly and do not depend on its order.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "engine/CSynthEngine.h"

// The live connections of one voice, read from every destination input of its modules and from
// its own entries in the engine-level lists: (destination, key) pairs, sorted, with amounts.
namespace patchtest
{
struct Connection
{
    int destination;
    int key;
    float amount;

    // Order and equality both leave the amount out, so comparing two snapshots with == checks the
    // wiring only; amounts have to be read through amountOf().
    bool operator<(const Connection& o) const
    {
        return std::tie(destination, key) < std::tie(o.destination, o.key);
    }
    bool operator==(const Connection& o) const
    {
        return destination == o.destination && key == o.key;
    }
};

using Snapshot = std::vector<Connection>;

// Stands in for the amount of a single input, which has none. Unlike the NaN from amountOf() it
// equals itself, so a test can compare against it.
inline constexpr float kNoAmount = -12345.0f;

template <int N>
void addList(Snapshot& out, int destination, const InputList<N>& list)
{
    for (int i = 0; i < list.count; ++i)
    {
        out.push_back({ destination, list.entries[i].key, list.entries[i].amount });
    }
}

// Single inputs hold a port; the key reported is the source number that owns the port.
inline void addSingle(Snapshot& out, CSynthVoice& voice, int destination, const OutputPort* port)
{
    if (port == nullptr)
    {
        return;
    }
    for (int source = 0; source < 112; ++source)
    {
        if (voice.sourcePort(source) == port)
        {
            out.push_back({ destination, source, kNoAmount });
            return;
        }
    }
    // A port that none of the 112 source numbers owns is still recorded, under key -1, so it shows
    // up in a comparison instead of vanishing.
    out.push_back({ destination, -1, kNoAmount });
}

// v selects both the voice and its slot in the per-voice lists of the global modules, so it must
// be a valid index for both.
inline Snapshot snapshot(CSynthEngine& engine, int v)
{
    CSynthVoice& voice = engine.voiceEngine.voices[v];
    Snapshot out;
    for (int k = 0; k < 2; ++k)
    {
        COscillator& osc = voice.oscillators[k];
        // Four numbers per oscillator: 0 to 3 for the first, 4 to 7 for the second.
        addList(out, 4 * k, osc.pitchInputs);
        addList(out, 4 * k + 1, osc.widthInputs);
        addSingle(out, voice, 4 * k + 2, osc.syncInput);
        addList(out, 4 * k + 3, osc.levelInputs);
    }
    for (int k = 0; k < 4; ++k)
    {
        addList(out, 29 + 2 * k, voice.waveOscillators[k].pitchInputs);
        addList(out, 30 + 2 * k, voice.waveOscillators[k].secondInputs);
    }
    for (int k = 0; k < 2; ++k)
    {
        // These modules share the loop only because there are two of each; their strides differ.
        // For k = 1 the filter takes 40 to 42, the envelope 51 and the amplifier 94 and 96.
        addList(out, 37 + 3 * k, voice.filters[k].audioInputs);
        addList(out, 38 + 3 * k, voice.filters[k].cutoffInputs);
        addList(out, 39 + 3 * k, voice.filters[k].resonanceInputs);
        addSingle(out, voice, 46 + 5 * k, voice.envelopes[k].gateInput);
        addSingle(out, voice, 86 + 2 * k, voice.loopEnvelopes[k].gateInput);
        addList(out, 87 + 2 * k, voice.loopEnvelopes[k].levelInputs);
        addSingle(out, voice, 90 + 4 * k, voice.amplifiers[k].audioInput);
        addList(out, 92 + 4 * k, voice.amplifiers[k].gainInputs);
    }
    CPanoramic& pan = voice.pans[0];
    // The pointer counts as a connection only while inputPresent is set; otherwise it is passed as
    // null, which adds nothing.
    addSingle(out, voice, 97, pan.inputPresent != 0 ? pan.audioInput : nullptr);
    addList(out, 98, pan.positionInputs);
    CMixerVS& mixer = voice.mixers[0];
    for (int j = 0; j < 4; ++j)
    {
        addSingle(out, voice, 111 + j, mixer.inputPresent[j] != 0 ? mixer.inputs[j] : nullptr);
    }
    addSingle(out, voice, 115, mixer.gateInput);
    addList(out, 116, mixer.xInputs);
    addList(out, 117, mixer.yInputs);

    CVoiceEngine& ve = engine.voiceEngine;
    addList(out, 119, ve.globalLfos[1].amountInputs[v]);
    addList(out, 120, ve.globalLfos[1].rateInputs[v]);
    addList(out, 121, ve.globalLfos[2].amountInputs[v]);
    addList(out, 122, ve.globalLfos[2].rateInputs[v]);
    addList(out, 123, ve.globalNoise.voiceGainInputs[v]);
    // Sorting makes the result independent of the order of the walk and of the entries within each
    // list.
    std::sort(out.begin(), out.end());
    return out;
}

// The amount of the connection (destination, key), or NaN when it is not live.
inline float amountOf(const Snapshot& s, int destination, int key)
{
    // With duplicates the first match wins. NaN never compares equal, so test for a missing
    // connection with std::isnan.
    for (const Connection& c : s)
    {
        if (c.destination == destination && c.key == key)
        {
            return c.amount;
        }
    }
    return std::nanf("");
}

inline int countKey(const Snapshot& s, int key)
{
    return static_cast<int>(std::count_if(s.begin(), s.end(), [key](const Connection& c) { return c.key == key; }));
}

inline int countDestination(const Snapshot& s, int destination)
{
    return static_cast<int>(
        std::count_if(s.begin(), s.end(), [destination](const Connection& c) { return c.destination == destination; }));
}
}
