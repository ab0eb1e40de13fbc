#include "engine/CPanoramic.h"

CPanoramic::CPanoramic()
    : pool(nullptr),
      basePosition(0.0f),
      targetPosition(0.0f),
      smoothedPosition(0.0f),
      audioInput(nullptr),
      inputPresent(0),
      inputGain(0.0f)
{
}

CPanoramic::~CPanoramic() = default;

void CPanoramic::init(SignalBufferPool* bufferPool)
{
    pool = bufferPool;
    basePosition = 0.5f;
    targetPosition = 0.5f;
    smoothedPosition = 0.5f;
    audioInput = nullptr;
    inputPresent = 0;
    positionInputs.reset();
}

void CPanoramic::setSampleRate()
{
}

void CPanoramic::setPosition(float position)
{
    basePosition = position;
}

void CPanoramic::connectInput(const OutputPort* source)
{
    audioInput = source;
    inputPresent = 1;
}

void CPanoramic::disconnectInput()
{
    audioInput = nullptr;
    inputPresent = 0;
}

void CPanoramic::setInputGain(float gain)
{
    inputGain = gain;
}

int CPanoramic::connectPositionInput(const OutputPort* source, int key)
{
    return positionInputs.add(key, source);
}

void CPanoramic::disconnectPositionInput(int key)
{
    positionInputs.remove(key);
}

void CPanoramic::setPositionInputAmount(int key, float amount)
{
    positionInputs.setAmount(key, amount);
}

OutputPort& CPanoramic::port(int output)
{
    return output == 2 ? output2 : output1;
}

OutputPort* CPanoramic::acquireOutput(int output)
{
    OutputPort& p = port(output);
    p.acquire(*pool);
    if (p.holders == 1)
    {
        p.clear();
    }
    return &p;
}

void CPanoramic::releaseOutput(int output)
{
    port(output).release(*pool);
}

void CPanoramic::process()
{
    output1.clear();
    output2.clear();
}
