#include "engine/CEnvelope.h"

CEnvelope::CEnvelope()
    : state(0),
      value(0.0),
      mode(0),
      attackTime(0.0f),
      decayTime(0.0f),
      releaseTime(0.0f),
      sustainLevel(0.0f),
      releaseSwitch(0),
      sustainPedal(0),
      keyboardHold(0),
      holdLatch(0),
      stopRequest(0),
      gateInput(nullptr),
      active(0),
      pool(nullptr)
{
}

void CEnvelope::init(SignalBufferPool* bufferPool)
{
    pool = bufferPool;
    state = kIdle;
    value = 0.0;
    mode = 0;
    attackTime = 1.0f;
    decayTime = 1.0f;
    releaseTime = 1.0f;
    sustainLevel = 0.0f;
    releaseSwitch = 1;
    sustainPedal = 0;
    keyboardHold = 0;
    holdLatch = 0;
    stopRequest = 0;
    attackInputs.reset();
    decayInputs.reset();
    sustainInputs.reset();
    levelInputs.reset();
    output.rateKind = OutputPort::kControl;
    output.clear();
    active = 0;
}

void CEnvelope::setSampleRate()
{
}

void CEnvelope::setMode(int newMode)
{
    mode = newMode;
}

void CEnvelope::setAttack(float ms)
{
    attackTime = ms < 0.1f ? 0.1f : ms;
}

void CEnvelope::setDecay(float ms)
{
    decayTime = ms < 0.1f ? 0.1f : ms;
}

void CEnvelope::setSustain(float level)
{
    sustainLevel = level;
}

void CEnvelope::setRelease(float ms)
{
    releaseTime = ms <= 0.45f ? 0.45f : ms;
}

void CEnvelope::setReleaseSwitch(int on)
{
    releaseSwitch = on;
}

void CEnvelope::setSustainPedal(int down)
{
    sustainPedal = down;
}

void CEnvelope::setKeyboardHold(int on)
{
    keyboardHold = on;
    if (on == 0)
    {
        holdLatch = 0;
    }
}

void CEnvelope::setGateInput(const OutputPort* gate)
{
    gateInput = gate;
}

void CEnvelope::clearGateInput()
{
    gateInput = nullptr;
}

void CEnvelope::requestStop()
{
    if (output.holders > 0)
    {
        stopRequest = 1;
    }
}

void CEnvelope::cutIfHeld()
{
    if (keyboardHold != 0)
    {
        state = kIdle;
    }
}

int CEnvelope::connectInput(int kind, const OutputPort* source, int key)
{
    switch (kind)
    {
    case kAttackKind:
        return attackInputs.add(key, source);
    case kDecayKind:
        return decayInputs.add(key, source);
    case kSustainKind:
        return sustainInputs.add(key, source);
    case kLevelKind:
        return levelInputs.add(key, source);
    default:
        return 0;
    }
}

OutputPort* CEnvelope::acquireOutput()
{
    output.acquire(*pool);
    active = 1;
    return &output;
}

void CEnvelope::releaseOutput()
{
    output.release(*pool);
    active = output.inUse;
}

int CEnvelope::process()
{
    if (active != 0)
    {
        output.clear();
    }
    return state;
}
