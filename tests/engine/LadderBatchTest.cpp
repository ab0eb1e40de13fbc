#include "engine/LadderBatch.h"

#include "engine/CFilter.h"
#include "engine/EngineGlobals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace
{

struct LadderCase
{
    const char* label;
    int model;
    float cutoff;
    float resonance;
    float cutoffModulation; // semitones of audio-rate cutoff modulation; 0 for none
    int warmUpBlocks;       // blocks rendered alone first, so the filters' history rings differ
    float inputLevel = 1.0f; // peak of the noise input
    float rate = kDefaultSampleRate;
};

// One filter with its own noise input and, when asked, an audio-rate cutoff modulation.
struct Rig
{
    Rig(const LadderCase& c, SignalBufferPool& pool, unsigned seed)
        : random(seed),
          inputLevel(c.inputLevel)
    {
        filter.init(kDefaultSampleRate, &pool);
        if (c.rate != kDefaultSampleRate)
        {
            filter.setSampleRate(c.rate);
        }
        filter.setModel(c.model);
        filter.setType(CFilter::kLowPass);
        filter.setCutoff(c.cutoff);
        filter.setResonance(c.resonance);
        filter.acquireOutput();
        audio.acquire(pool);
        filter.connectInput(CFilter::kAudioList, &audio, 1);
        filter.setInputAmount(1, 1.0f, CFilter::kAudioList);
        if (c.cutoffModulation != 0.0f)
        {
            modulation.acquire(pool);
            filter.connectInput(CFilter::kCutoffList, &modulation, 2);
            filter.setInputAmount(2, c.cutoffModulation, CFilter::kCutoffList);
        }
        filter.handleEvent(CFilter::kRunning);
    }

    void feed()
    {
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        for (int n = 0; n < kBlockSize; ++n)
        {
            audio.write(n, inputLevel * noise(random));
            modulation.write(n, noise(random));
        }
    }

    CFilter filter;
    OutputPort audio;
    OutputPort modulation;
    float scratch[256] = {};
    std::mt19937 random;
    float inputLevel;
};

} // namespace

// Filters rendered side by side in one batch give, bit for bit, what each gives rendered alone,
// whatever their models, settings, modulation and history, and whether or not their levels
// allow the stages' series (the driven filter's do not).
TEST(LadderBatch, BatchedFiltersRenderExactlyAsAlone)
{
    const LadderCase cases[] = {
        {"Van5 open", CFilter::kVan5Model, 8000.0f, 1.0f, 0.0f, 0},
        {"Van5 resonant", CFilter::kVan5Model, 700.0f, 3.2f, 0.0f, 1},
        {"Van5 self-oscillating", CFilter::kVan5Model, 1200.0f, 4.4f, 0.0f, 2},
        {"Van5 audio-rate cutoff", CFilter::kVan5Model, 2000.0f, 2.0f, 12.0f, 3},
        {"VS", CFilter::kVsModel, 3000.0f, 1.5f, 0.0f, 4},
        {"VS resonant", CFilter::kVsModel, 400.0f, 3.9f, 0.0f, 5},
        {"VS audio-rate cutoff", CFilter::kVsModel, 5000.0f, 0.5f, 24.0f, 7},
        {"Van5 driven far beyond audio levels", CFilter::kVan5Model, 3000.0f, 2.0f, 0.0f, 2, 2000.0f},
        // Above 48 kHz the compensation and the input level follow the ladder at 44.1 kHz.
        {"VS resonant at 96 kHz", CFilter::kVsModel, 400.0f, 3.9f, 0.0f, 6, 1.0f, 96000.0f},
        {"Van5 audio-rate cutoff at 192 kHz", CFilter::kVan5Model, 2000.0f, 2.0f, 12.0f, 3, 1.0f, 192000.0f},
    };
    // The filters at other rates set the engine's rate; later tests expect the default.
    struct DefaultRateAfterwards
    {
        ~DefaultRateAfterwards() { setEngineRate(kDefaultSampleRate); }
    } defaultRateAfterwards;
    auto alonePool = std::make_unique<SignalBufferPool>();
    auto batchPool = std::make_unique<SignalBufferPool>();
    std::vector<std::unique_ptr<Rig>> alone;
    std::vector<std::unique_ptr<Rig>> batched;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        alone.push_back(std::make_unique<Rig>(cases[i], *alonePool, 100 + (unsigned)i));
        batched.push_back(std::make_unique<Rig>(cases[i], *batchPool, 100 + (unsigned)i));
        for (int b = 0; b < cases[i].warmUpBlocks; ++b)
            for (Rig* rig : {alone.back().get(), batched.back().get()})
            {
                rig->feed();
                rig->filter.process(rig->scratch);
            }
    }

    LadderBatch batch;
    for (int block = 0; block < 200; ++block)
    {
        batch.clear();
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            alone[i]->feed();
            alone[i]->filter.process(alone[i]->scratch);
            batched[i]->feed();
            ASSERT_TRUE(batched[i]->filter.prepare(batched[i]->scratch)) << cases[i].label;
            batch.add(batched[i]->filter);
        }
        batch.run();
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            const float* expected = alone[i]->filter.output.samples();
            const float* actual = batched[i]->filter.output.samples();
            for (int n = 0; n < kBlockSize; ++n)
                ASSERT_EQ(std::bit_cast<uint32_t>(actual[n]), std::bit_cast<uint32_t>(expected[n]))
                    << cases[i].label << " block " << block << " sample " << n;
        }
    }
}
