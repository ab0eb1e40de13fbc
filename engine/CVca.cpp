#include "engine/CVca.h"

CVca::CVca()
    : pool(nullptr),
      audioInput(nullptr),
      secondInput(nullptr),
      active(0),
      resetPending(0),
      state(0),
      inputCount(0),
      firstGain(0.0f),
      secondGain(0.0f),
      submode(0)
{
}

void CVca::init(SignalBufferPool* bufferPool)
{
    pool = bufferPool;
    output.clear();
    audioInput = nullptr;
    secondInput = nullptr;
    gainInputs.reset();
    active = 0;
    resetPending = 0;
    state = kStopped;
    inputCount = 0;
    firstGain = 1.0f;
    secondGain = 0.0f;
    submode = 0;
}

void CVca::setSampleRate()
{
}

void CVca::setSubmode(int mode)
{
    submode = mode;
}

void CVca::handleEvent(int event)
{
    state = event;
}

void CVca::setFirstGain(float gain)
{
    firstGain = gain;
}

void CVca::connectInput(const OutputPort* source)
{
    if (audioInput == nullptr)
    {
        inputCount += 1;
    }
    audioInput = source;
}

void CVca::disconnectInput()
{
    if (audioInput != nullptr)
    {
        inputCount -= 1;
    }
    audioInput = nullptr;
}

void CVca::connectSecondInput(const OutputPort* source)
{
    secondInput = source;
}

void CVca::disconnectSecondInput()
{
    secondInput = nullptr;
}

void CVca::setSecondGain(float gain)
{
    secondGain = gain;
}

int CVca::connectGainInput(const OutputPort* source, int key)
{
    return gainInputs.add(key, source);
}

void CVca::disconnectGainInput(int key)
{
    gainInputs.remove(key);
}

void CVca::setGainInputAmount(int key, float amount)
{
    gainInputs.setAmount(key, amount);
}

OutputPort* CVca::acquireOutput()
{
    output.acquire(*pool);
    if (output.holders == 1)
    {
        output.clear();
    }
    active = 1;
    return &output;
}

void CVca::releaseOutput()
{
    output.release(*pool);
    active = output.inUse;
}

int CVca::isActive() const
{
    return active != 0 || resetPending != 0 ? 1 : 0;
}

void CVca::process(float*)
{
    output.clear();
}
