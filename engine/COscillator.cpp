#include "engine/COscillator.h"

COscillator::COscillator()
    : pool(nullptr),
      voiceIndex(0),
      oscillatorNumber(0),
      type(0),
      runState(0),
      outputInUse(0),
      totalHolders(0),
      resetPending(0),
      frequencyTarget(0.0f),
      frequencySmoothed(0.0f),
      frequencyFactor(0.0f),
      pulseWidth(0.0f),
      basePulseWidth(0.0f),
      wanderDepth(0.0f),
      wanderSmoothing(0.0f),
      sawtoothSign(0.0f),
      sawtoothEnabled(0),
      pulseEnabled(0),
      triangleEnabled(0),
      syncEnabled(0),
      syncInput(nullptr)
{
}

COscillator::~COscillator() = default;

int COscillator::init(int voice, int number, SignalBufferPool* bufferPool)
{
    pool = bufferPool;
    voiceIndex = voice;
    oscillatorNumber = number;
    type = 11;
    runState = kStopped;
    resetPending = 1;
    frequencyTarget = 100.0f;
    frequencySmoothed = 100.0f;
    frequencyFactor = 1.0f;
    pulseWidth = 0.1f;
    basePulseWidth = 0.1f;
    wanderDepth = 1.0f;
    wanderSmoothing = 0.000002f;
    sawtoothSign = 1.0f;
    pitchInputs.reset();
    levelInputs.reset();
    widthInputs.reset();
    syncInput = nullptr;
    syncEnabled = 0;
    for (OutputPort& port : outputs)
    {
        port.rateKind = OutputPort::kAudio;
    }
    return 0;
}

void COscillator::setSampleRate()
{
}

void COscillator::setType(int newType)
{
    type = newType;
    sawtoothSign = newType == 15 ? -1.0f : 1.0f;
    setSampleRate();
}

void COscillator::setFrequency(float frequency, int lowFrequency)
{
    frequencyTarget = frequency * frequencyFactor;
    for (int i = 0; i < kOutputCount; ++i)
    {
        if (i != kSync)
        {
            outputs[i].rateKind = lowFrequency == 1 ? OutputPort::kBlockValue : OutputPort::kAudio;
        }
    }
}

void COscillator::setFrequencyFactor(float factor)
{
    frequencyFactor = factor;
}

void COscillator::setDrift(float depth, float rate)
{
    wanderDepth = 0.25f * depth;
    wanderSmoothing = 0.125f * rate;
}

void COscillator::setWaveforms(int sawtooth, int pulse, int triangle)
{
    sawtoothEnabled = sawtooth;
    pulseEnabled = pulse;
    triangleEnabled = triangle;
}

void COscillator::setPulseWidth(float shape)
{
    pulseWidth = 1.0f - shape;
    basePulseWidth = pulseWidth;
}

void COscillator::setSyncEnabled(int on)
{
    syncEnabled = on;
}

int COscillator::connectPitchInput(const OutputPort* source, int key)
{
    return pitchInputs.add(key, source);
}

int COscillator::connectLevelInput(const OutputPort* source, int key)
{
    return levelInputs.add(key, source);
}

int COscillator::connectWidthInput(const OutputPort* source, int key)
{
    return widthInputs.add(key, source);
}

void COscillator::disconnectPitchInput(int key)
{
    pitchInputs.remove(key);
}

void COscillator::disconnectLevelInput(int key)
{
    levelInputs.remove(key);
}

void COscillator::disconnectWidthInput(int key)
{
    widthInputs.remove(key);
}

void COscillator::setPitchInputAmount(int key, float amount)
{
    pitchInputs.setFirstAmount(key, amount);
}

void COscillator::setLevelInputAmount(int key, float amount)
{
    levelInputs.setFirstAmount(key, amount);
}

void COscillator::setWidthInputAmount(int key, float amount)
{
    widthInputs.setAmount(key, amount * 0.5f);
}

void COscillator::setSyncInput(const OutputPort* source)
{
    syncInput = source;
}

void COscillator::clearSyncInput()
{
    syncInput = nullptr;
}

OutputPort* COscillator::acquireOutput(int output)
{
    OutputPort& port = outputs[output];
    const bool first = port.holders == 0;
    port.acquire(*pool);
    if (first && (output == kMix || output == kPolyMod))
    {
        port.clear();
    }
    totalHolders += 1;
    outputInUse = 1;
    return &port;
}

OutputPort* COscillator::acquireSyncOutput()
{
    OutputPort& port = outputs[kSync];
    port.acquire(*pool);
    port.clear();
    totalHolders += 1;
    outputInUse = 1;
    return &port;
}

void COscillator::releaseOutput(int output)
{
    outputs[output].release(*pool);
    totalHolders -= 1;
    if (totalHolders <= 0)
    {
        totalHolders = 0;
        outputInUse = 0;
    }
}

int COscillator::isOutputInUse() const
{
    return outputInUse;
}

void COscillator::handleEvent(int event)
{
    if (event == kRunning && runState == kStopped)
    {
        resetPending = 1;
    }
    runState = event;
}

void COscillator::stop()
{
    runState = kStopped;
    resetPending = 1;
}

void COscillator::process()
{
    for (OutputPort& port : outputs)
    {
        port.clear();
    }
}

void COscillator::releaseBuffers()
{
}
