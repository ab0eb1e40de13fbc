#include "engine/AmplifierBatch.h"

#include "engine/CVca.h"

void AmplifierBatch::clear()
{
    count = 0;
}

void AmplifierBatch::add(CVca& amplifier)
{
    if (count < kVoiceCount)
    {
        amplifiers[count++] = &amplifier;
    }
}

template <int Lanes>
void AmplifierBatch::runBlockers(int used)
{
    alignas(64) float state[Lanes];
    alignas(64) float inputGain[Lanes];
    alignas(64) float pole[Lanes];
    for (int k = 0; k < Lanes; ++k)
    {
        const bool inUse = k < used;
        state[k] = inUse ? amplifiers[k]->dcState : 0.0f;
        inputGain[k] = inUse ? amplifiers[k]->dcInputGain : 0.0f;
        pole[k] = inUse ? amplifiers[k]->dcPole : 0.0f;
    }
    for (int n = 0; n < kBlockSize; ++n)
    {
        for (int k = 0; k < Lanes; ++k)
        {
            state[k] = inputGain[k] * drive[n][k] + pole[k] * state[k];
            drive[n][k] -= state[k];
        }
    }
    for (int k = 0; k < used; ++k)
    {
        lastState[k] = state[k];
    }
}

void AmplifierBatch::run()
{
    // Amplifiers whose block ends early (stopped, silent or without input) take no lane.
    int used = 0;
    for (int k = 0; k < count; ++k)
    {
        if (amplifiers[k]->beginBlock(gain[used], &drive[0][used], kVoiceCount))
        {
            amplifiers[used++] = amplifiers[k];
        }
    }
    if (used == 0)
    {
        return;
    }
    // Unused lanes run on zeros, which stay zero.
    for (int n = 0; n < kBlockSize; ++n)
    {
        for (int k = used; k < kVoiceCount; ++k)
        {
            drive[n][k] = 0.0f;
        }
    }
    if (used <= 8)
    {
        runBlockers<8>(used);
    }
    else if (used <= 16)
    {
        runBlockers<16>(used);
    }
    else
    {
        runBlockers<kVoiceCount>(used);
    }
    for (int k = 0; k < used; ++k)
    {
        amplifiers[k]->endBlock(gain[k], &drive[0][k], kVoiceCount, lastState[k]);
    }
}
