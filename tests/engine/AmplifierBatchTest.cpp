#include "engine/AmplifierBatch.h"

#include "engine/CVca.h"
#include "tests/engine/ModuleTestPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// One amplifier of a voice: an audio input, an envelope-like gain input, its own first gain.
struct Amplifier
{
    CVca vca;
    OutputPort* audio = nullptr;
    OutputPort* gain = nullptr;
};

void wire(Amplifier& a, ModuleTestPool& pool, int k)
{
    a.vca.init(&pool.get());
    a.vca.setSubmode(4);
    a.audio = &pool.source(0.0f, OutputPort::kAudio);
    a.gain = &pool.source(0.0f, OutputPort::kControl);
    a.vca.connectInput(a.audio);
    a.vca.connectGainInput(a.gain, 1);
    a.vca.setGainInputAmount(1, 0.5f + 0.03f * static_cast<float>(k));
    a.vca.setFirstGain(0.25f + 0.1f * static_cast<float>(k));
    a.vca.acquireOutput();
    a.vca.handleEvent(CVca::kRunning);
}

// Amplifier k's inputs at block b: a sine with a DC offset (k's own pitch and offset) and a
// gain rising toward a level.
void feed(Amplifier& a, int k, int b)
{
    for (int n = 0; n < kBlockSize; ++n)
    {
        const float t = static_cast<float>(b * kBlockSize + n);
        a.audio->write(n, 0.3f * static_cast<float>(k) + std::sin(t * (0.01f + 0.007f * static_cast<float>(k))));
        a.gain->write(n, 1.0f - std::exp(-t * 0.002f * static_cast<float>(k + 1)));
    }
}
} // namespace

// Batches of one, a few and every voice, with amplifiers that stop, lose their input or sit out
// blocks in between: each output is bit for bit what the amplifier renders on its own.
TEST(AmplifierBatch, BatchedAmplifiersRenderExactlyAsAlone)
{
    for (const int count : {1, 5, 12, kVoiceCount})
    {
        SCOPED_TRACE(count);
        ModuleTestPool alonePool;
        ModuleTestPool batchPool;
        auto alone = std::make_unique<Amplifier[]>(count);
        auto batched = std::make_unique<Amplifier[]>(count);
        for (int k = 0; k < count; ++k)
        {
            wire(alone[k], alonePool, k);
            wire(batched[k], batchPool, k);
        }
        auto batch = std::make_unique<AmplifierBatch>();
        float scratch[kBlockSize];
        for (int b = 0; b < 40; ++b)
        {
            batch->clear();
            for (int k = 0; k < count; ++k)
            {
                feed(alone[k], k, b);
                feed(batched[k], k, b);
                if (b == 20 && k % 3 == 1)
                {
                    alone[k].vca.handleEvent(CVca::kStopped);
                    batched[k].vca.handleEvent(CVca::kStopped);
                }
                if (b == 25 && k % 4 == 2)
                {
                    alone[k].vca.disconnectInput();
                    batched[k].vca.disconnectInput();
                }
                // Every fifth amplifier sits out odd blocks, as a voice between notes does.
                if (k % 5 == 3 && b % 2 == 1)
                {
                    continue;
                }
                alone[k].vca.process(scratch);
                batch->add(batched[k].vca);
            }
            batch->run();
            for (int k = 0; k < count; ++k)
            {
                ASSERT_EQ(std::memcmp(alone[k].vca.output.samples(), batched[k].vca.output.samples(),
                                      sizeof(float) * kBlockSize),
                          0)
                    << "amplifier " << k << " block " << b;
                ASSERT_EQ(alone[k].vca.dcState, batched[k].vca.dcState);
            }
        }
    }
}
