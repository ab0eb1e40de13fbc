#include "engine/CNoise.h"

CNoise::CNoise()
    : baseWord(0),
      pool(nullptr),
      holderCount(0),
      active(0),
      clearPending(0),
      seed(0),
      gain(0.0f)
{
}

void CNoise::init(SignalBufferPool* bufferPool)
{
    pool = bufferPool;
    seed = 10000000u;
    white.rateKind = OutputPort::kControl;
    pink.rateKind = OutputPort::kControl;
    white.clear();
    pink.clear();
    holderCount = 0;
    active = 0;
    clearPending = 0;
    gain = 1.0f;
    sharedGainInputs.reset();
    for (InputList<kListSize>& l : voiceGainInputs)
    {
        l.reset();
    }
}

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
    holderCount += 1;
    active = 1;
    return &p;
}

void CNoise::releaseOutput(int output)
{
    port(output).release(*pool);
    holderCount -= 1;
    if (holderCount <= 0)
    {
        holderCount = 0;
        active = 0;
        clearPending = 1;
    }
}

int CNoise::isActive() const
{
    return active;
}

void CNoise::process(int)
{
    white.clear();
    pink.clear();
}
