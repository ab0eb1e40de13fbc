/*
 * Fills blocks of white and pink noise for the outputs that currently have holders. Connected
 * inputs set the level: the shared list's product is multiplied by the chosen voice's product and
 * applied to every sample. init must run before an output is acquired, because it supplies the
 * buffer pool. Acquiring and releasing outputs keeps a common holder count, and process renders
 * only while that count is above zero. The generator seed and the pink filter state carry over
 * from block to block, and only init resets them.
 */
#include "engine/CNoise.h"

#include "engine/FlushTiny.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
constexpr std::uint32_t kGeneratorMultiplier = 196314165u;
constexpr std::uint32_t kGeneratorIncrement = 907633515u;
constexpr float kGeneratorScale = 1.0f / 2147483648.0f;
constexpr float kPinkOutputScale = 0.25f;

// An empty list gives 1, so it leaves the level alone, while a single zero input mutes the whole
// product. Sources 0.5 and 0.8 with amounts 1 and 0.5 give 0.2.
template <int N>
float gainProduct(const InputList<N>& inputs)
{
    float product = 1.0f;
    for (int i = 0; i < inputs.count; ++i)
    {
        product *= inputs.entries[i].source->valueAt(0) * inputs.entries[i].amount;
    }
    return product;
}
} // namespace

CNoise::CNoise()
    : baseWord(0),
      pool(nullptr),
      holderCount(0),
      active(0),
      clearPending(0),
      seed(0),
      pinkState {},
      gain(0.0f)
{
}

void CNoise::init(SignalBufferPool* bufferPool)
{
    // The ports are overwritten here, not released, so no output may be held when this runs.
    pool = bufferPool;
    white = OutputPort {};
    pink = OutputPort {};
    white.rateKind = OutputPort::kControl;
    pink.rateKind = OutputPort::kControl;
    holderCount = 0;
    active = 0;
    clearPending = 0;
    seed = kInitialSeed;
    std::fill(std::begin(pinkState), std::end(pinkState), 0.0f);
    gain = 1.0f;
    sharedGainInputs.reset();
    for (InputList<kListSize>& l : voiceGainInputs)
    {
        l.reset();
    }
}

// Null for a voice number past the last one; the callers then do nothing.
InputList<CNoise::kListSize>* CNoise::list(int voice)
{
    if (voice < 0)
    {
        return &sharedGainInputs;
    }
    return voice < kVoiceCount ? &voiceGainInputs[voice] : nullptr;
}

OutputPort& CNoise::port(int output)
{
    return output == kPink ? pink : white;
}

int CNoise::connectGainInput(const OutputPort* source, int key, int voice)
{
    InputList<kListSize>* target = list(voice);
    return target != nullptr ? target->add(key, source) : 0;
}

void CNoise::disconnectGainInput(int key, int voice)
{
    if (InputList<kListSize>* target = list(voice))
    {
        target->remove(key);
    }
}

void CNoise::setGainInputAmount(int key, float amount, int voice)
{
    if (InputList<kListSize>* target = list(voice))
    {
        target->setFirstAmount(key, amount);
    }
}

OutputPort* CNoise::acquireOutput(int output)
{
    OutputPort& p = port(output);
    p.acquire(*pool);
    // A new consumer of the pink output starts from a cleared block.
    if (output == kPink)
    {
        p.clear();
    }
    holderCount += 1;
    active = 1;
    clearPending = 1;
    return &p;
}

void CNoise::releaseOutput(int output)
{
    OutputPort& p = port(output);
    // Without this check, releasing pink while only white is held would take the count from 1 to 0
    // and silence white.
    if (p.holders <= 0)
    {
        return;
    }
    p.release(*pool);
    holderCount -= 1;
    if (holderCount <= 0)
    {
        holderCount = 0;
        active = 0;
    }
}

int CNoise::isActive() const
{
    return active;
}

float CNoise::nextWhite()
{
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. Read as signed and
    // scaled, the result lies in -1 to 1: the initial seed steps to 3200945131, which is
    // -1094022165 signed, or about -0.509.
    seed = seed * kGeneratorMultiplier + kGeneratorIncrement;
    return static_cast<float>(static_cast<std::int32_t>(seed)) * kGeneratorScale;
}

void CNoise::process(int voice)
{
    // Updated even when no output is held.
    gain = gainProduct(sharedGainInputs);
    if (voice >= 0 && voice < kVoiceCount)
    {
        gain *= gainProduct(voiceGainInputs[voice]);
    }

    if (active == 0)
    {
        if (clearPending != 0)
        {
            clearPending = 0;
            // Only outputs still held own their buffers; a released one has handed it back.
            for (OutputPort* p : { &white, &pink })
            {
                if (p->holders > 0)
                {
                    p->clear();
                }
            }
        }
        return;
    }

    if (white.holders > 0 && white.buffer != nullptr)
    {
        float* out = white.buffer->samples;
        for (int n = 0; n < kBlockSize; ++n)
        {
            out[n] = flushTiny(nextWhite() * gain);
        }
    }

    if (pink.holders > 0 && pink.buffer != nullptr)
    {
        float* out = pink.buffer->samples;
        float* b = pinkState;
        for (int n = 0; n < kBlockSize; ++n)
        {
            const float w = nextWhite();
            // Six one-pole filters run in parallel on the same white sample, each with its own
            // decay; their sum tilts the spectrum toward low frequencies.
            b[0] = 0.99886f * b[0] + 0.00555179f * w;
            b[1] = 0.99332f * b[1] + 0.0750759f * w;
            b[2] = 0.969f * b[2] + 0.153852f * w;
            b[3] = 0.8665f * b[3] + 0.3104856f * w;
            b[4] = 0.55f * b[4] + 0.5329522f * w;
            b[5] = -0.7616f * b[5] - 0.016898f * w;
            const float sum = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + 0.5362f * w;
            // The gain comes after the filters, so a level change never enters their state.
            out[n] = flushTiny(sum * kPinkOutputScale * gain);
            // Stored after the sum, so this term reaches the output one sample late; moving it up
            // would remove that delay and change the spectrum.
            b[6] = 0.115926f * w;
        }
    }
}
