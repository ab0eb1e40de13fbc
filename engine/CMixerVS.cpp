#include "engine/CMixerVS.h"

#include <algorithm>

CMixerVS::CMixerVS()
    : pool(nullptr),
      sustain(0),
      keyboardHold(0),
      releasePending(0),
      padX(0.0f),
      padY(0.0f),
      envelopeOn(0),
      pointX {},
      pointY {},
      times {},
      loopMode(0),
      repeats(0),
      xCell(nullptr),
      yCell(nullptr),
      inputs {},
      inputPresent {},
      inputLevels {},
      level(0.0f),
      gateInput(nullptr)
{
    modulationListsToZero();
}

CMixerVS::~CMixerVS() = default;

void CMixerVS::modulationListsToZero()
{
    for (auto& e : xInputs.entries)
    {
        e.key = 0;
    }
    for (auto& e : yInputs.entries)
    {
        e.key = 0;
    }
}

int CMixerVS::init(SignalBufferPool* bufferPool)
{
    pool = bufferPool;
    xCell = pool->take();
    yCell = pool->take();
    for (int i = 0; i < kInputCount; ++i)
    {
        inputPresent[i] = 0;
        inputLevels[i] = 1.0f;
    }
    level = 1.0f;
    xInputs.reset();
    yInputs.reset();
    return 0;
}

void CMixerVS::setSampleRate()
{
}

void CMixerVS::setPad(float x, float y)
{
    padX = x;
    padY = y;
}

void CMixerVS::setEnvelopePoint(int index, float x, float y)
{
    if (index >= 0 && index < kPointCount)
    {
        pointX[index] = x;
        pointY[index] = y;
    }
}

void CMixerVS::setEnvelopeTime(int index, float ms)
{
    if (index >= 0 && index < kPointCount)
    {
        times[index] = ms;
    }
}

void CMixerVS::setEnvelopeOn(int on)
{
    envelopeOn = static_cast<unsigned char>(on & 0xff);
}

void CMixerVS::setLoopMode(float value)
{
    loopMode = std::clamp(static_cast<int>(value), 0, 6);
}

void CMixerVS::setRepeats(float value)
{
    repeats = std::clamp(static_cast<int>(value), 0, 7);
}

void CMixerVS::setSustain(int on)
{
    sustain = on;
}

void CMixerVS::setKeyboardHold(int on)
{
    keyboardHold = on;
}

void CMixerVS::dropPendingRelease()
{
    if (keyboardHold != 0)
    {
        releasePending = 0;
    }
}

void CMixerVS::connectInput(int input, const OutputPort* source)
{
    inputs[input] = source;
    inputPresent[input] = 1;
}

void CMixerVS::disconnectInput(int input)
{
    inputPresent[input] = 0;
}

void CMixerVS::setInputLevel(int input, float value)
{
    inputLevels[input] = value;
}

void CMixerVS::connectGate(const OutputPort* gate)
{
    gateInput = gate;
}

void CMixerVS::disconnectGate()
{
    gateInput = nullptr;
}

int CMixerVS::connectXInput(const OutputPort* source, int key)
{
    return xInputs.add(key, source);
}

int CMixerVS::connectYInput(const OutputPort* source, int key)
{
    return yInputs.add(key, source);
}

void CMixerVS::disconnectXInput(int key)
{
    xInputs.remove(key);
}

void CMixerVS::disconnectYInput(int key)
{
    yInputs.remove(key);
}

void CMixerVS::setXInputAmount(int key, float amount)
{
    for (auto& e : xInputs.entries)
    {
        if (e.key == key)
        {
            e.amount = amount;
        }
    }
}

void CMixerVS::setYInputAmount(int key, float amount)
{
    for (auto& e : yInputs.entries)
    {
        if (e.key == key)
        {
            e.amount = amount;
        }
    }
}

OutputPort* CMixerVS::acquireOutput()
{
    return output.acquire(*pool);
}

void CMixerVS::releaseOutput()
{
    output.release(*pool);
}

void CMixerVS::process()
{
    if (output.holders > 0)
    {
        output.clear();
    }
}
