#pragma once

#include "engine/EngineGlobals.h"

class CVca;

// Runs the DC blockers of many amplifiers side by side for one block. A blocker is a one-pole
// recurrence, one dependent multiply and add per sample; with the amplifiers of all voices in
// neighbouring lanes the arithmetic units work on all chains at once instead of waiting on each
// in turn. Every amplifier's result is exactly what it would be on its own.
class AmplifierBatch
{
public:
    void clear();
    void add(CVca& amplifier);
    // Renders every added amplifier's block.
    void run();

private:
    template <int Lanes>
    void runBlockers(int count);

    CVca* amplifiers[kVoiceCount] = {};
    int count = 0;
    // Amplifier-major: row k is amplifier k's drive and then its blocker's output.
    alignas(64) float signal[kVoiceCount][kBlockSize] = {};
    // Sample-major for the blockers: lane k of row n is amplifier k at sample n.
    alignas(64) float drive[kBlockSize][kVoiceCount] = {};
    alignas(64) float gain[kVoiceCount][kBlockSize] = {};
    float lastState[kVoiceCount] = {};
};
