#pragma once

#include "engine/EngineGlobals.h"
#include "engine/InputList.h"

// White and pink noise source with per-voice gain modulation lists.
class CNoise
{
public:
    enum Output
    {
        kWhite = 0,
        kPink = 1
    };

    static constexpr int kListSize = 4;

    CNoise();

    void init(SignalBufferPool* pool);
    // voice < 0 addresses the shared list.
    int connectGainInput(const OutputPort* source, int key, int voice);
    void disconnectGainInput(int key, int voice);
    void setGainInputAmount(int key, float amount, int voice);

    OutputPort* acquireOutput(int output);
    void releaseOutput(int output);
    int isActive() const;
    void process(int voice);

    int baseWord;
    SignalBufferPool* pool;
    OutputPort white;
    OutputPort pink;
    int holderCount;
    int active;
    int clearPending;
    unsigned int seed;
    float gain;
    InputList<kListSize> sharedGainInputs;
    InputList<kListSize> voiceGainInputs[kVoiceCount];

private:
    InputList<kListSize>* list(int voice);
    OutputPort& port(int output);
};
