#include "engine/CLoopEnvelope.h"

CLoopEnvelope::CLoopEnvelope()
    : levels {},
      times {},
      loopMode(0),
      repeats(0),
      state(0),
      level(0.0f),
      alternateRelease(0),
      keyboardHold(0),
      releasePending(0),
      refresh(0),
      gateInput(nullptr),
      active(0),
      pool(nullptr)
{
}

int CLoopEnvelope::init(SignalBufferPool* bufferPool)
{
    pool = bufferPool;
    const float initialLevels[5] = { 0.0f, 1.0f, 1.0f, 1.0f, 0.0f };
    const float initialTimes[5] = { 10.0f, 1.0f, 1.0f, 10.0f, 10.0f };
    for (int i = 0; i < 5; ++i)
    {
        levels[i] = initialLevels[i];
        times[i] = initialTimes[i];
    }
    loopMode = 0;
    repeats = 0;
    state = kFinished;
    level = 1.0f;
    alternateRelease = 0;
    keyboardHold = 0;
    releasePending = 0;
    refresh = 0;
    gateInput = nullptr;
    levelInputs.reset();
    output.rateKind = OutputPort::kControl;
    output.clear();
    active = 0;
    return 0;
}

void CLoopEnvelope::setTime(int index, float ms)
{
    if (index >= 1 && index <= 5)
    {
        times[index - 1] = ms < 1.0f ? 1.0f : ms;
    }
}

void CLoopEnvelope::setLevel(int index, float value)
{
    if (index >= 0 && index <= 4)
    {
        levels[index] = value;
        if (index == 4)
        {
            refresh = 1;
        }
    }
}

void CLoopEnvelope::setLoopMode(float value)
{
    loopMode = static_cast<int>(value);
}

void CLoopEnvelope::setRepeats(float value)
{
    repeats = static_cast<int>(value);
}

void CLoopEnvelope::setOutputLevel(float value)
{
    level = value;
}

void CLoopEnvelope::setSampleRate()
{
}

void CLoopEnvelope::setAlternateRelease(int on)
{
    alternateRelease = on;
}

void CLoopEnvelope::setKeyboardHold(int on)
{
    keyboardHold = on;
}

void CLoopEnvelope::finishIfHeld()
{
    if (keyboardHold != 0)
    {
        state = kFinished;
        releasePending = 0;
    }
}

void CLoopEnvelope::stop()
{
    output.clear();
    state = kFinished;
}

void CLoopEnvelope::setGateInput(const OutputPort* gate)
{
    gateInput = gate;
}

void CLoopEnvelope::clearGateInput()
{
    gateInput = nullptr;
}

int CLoopEnvelope::connectInput(const OutputPort* source, int key)
{
    return levelInputs.add(key, source);
}

void CLoopEnvelope::disconnectInput(int key)
{
    levelInputs.remove(key);
}

void CLoopEnvelope::setInputAmount(int key, float amount)
{
    levelInputs.setAmount(key, amount);
}

OutputPort* CLoopEnvelope::acquireOutput()
{
    output.acquire(*pool);
    active = 1;
    return &output;
}

void CLoopEnvelope::releaseOutput()
{
    output.release(*pool);
    active = output.inUse;
}

int CLoopEnvelope::process()
{
    if (active == 0)
    {
        state = kOutputReleased;
        return state;
    }
    output.clear();
    return state;
}
