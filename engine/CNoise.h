#pragma once

#include <cstdint>

#include "engine/EngineGlobals.h"
#include "engine/InputList.h"

// White and pink noise from one 32-bit linear congruential generator. The level is the product
// of the shared gain inputs and those of the voice given to process. With both outputs held the
// white block takes the first 32 steps of the generator and the pink block the next 32.
class CNoise
{
public:
    enum Output
    {
        kWhite = 0,
        kPink = 1
    };

    static constexpr int kListSize = 4;
    static constexpr int kPinkStages = 7;
    static constexpr std::uint32_t kInitialSeed = 10000000u;

    CNoise();

    void init(SignalBufferPool* pool);
    // voice < 0 addresses the shared list. Returns 1 when the list is full.
    int connectGainInput(const OutputPort* source, int key, int voice);
    void disconnectGainInput(int key, int voice);
    void setGainInputAmount(int key, float amount, int voice);

    OutputPort* acquireOutput(int output);
    // Releasing an output that nobody holds changes nothing.
    void releaseOutput(int output);
    int isActive() const;
    // One block with the gain lists of the given voice (-1: the shared list only).
    void process(int voice);

    int baseWord;
    SignalBufferPool* pool;
    OutputPort white;
    OutputPort pink;
    int holderCount;
    int active;
    int clearPending;
    std::uint32_t seed;
    float pinkState[kPinkStages];
    float gain;
    InputList<kListSize> sharedGainInputs;
    InputList<kListSize> voiceGainInputs[kVoiceCount];

private:
    InputList<kListSize>* list(int voice);
    OutputPort& port(int output);
    float nextWhite();
};
