#include "engine/CWaveOscillator.h"

CWaveOscillator::CWaveOscillator()
    : baseWord(0),
      pool(nullptr),
      index(0),
      currentFrequency(0.0f),
      baseFrequency(0.0f),
      targetFrequency(0.0f),
      waveSelection(0.0f),
      state(0),
      outputInUse(0),
      driftSmoothing(0.0f),
      driftDepth(0.0f),
      frequencyFactor(0.0f)
{
}

int CWaveOscillator::init(int oscillatorIndex, SignalBufferPool* bufferPool)
{
    pool = bufferPool;
    index = oscillatorIndex;
    currentFrequency = 100.0f;
    baseFrequency = 100.0f;
    targetFrequency = 100.0f;
    waveSelection = 0.1f;
    state = kStopped;
    driftSmoothing = 2e-6f;
    driftDepth = 0.1f;
    frequencyFactor = 1.0f;
    pitchInputs.reset();
    secondInputs.reset();
    output.clear();
    return 0;
}

void CWaveOscillator::handleEvent(int event)
{
    if (event == kRunning && state == kStopped)
    {
        currentFrequency = baseFrequency;
        targetFrequency = baseFrequency;
        output.clear();
    }
    state = event;
}

void CWaveOscillator::setFrequency(float frequency)
{
    baseFrequency = frequency * frequencyFactor;
}

void CWaveOscillator::setFrequencyFactor(float factor)
{
    frequencyFactor = factor;
}

void CWaveOscillator::setDrift(float depth, float smoothing)
{
    driftDepth = depth;
    driftSmoothing = smoothing;
}

void CWaveOscillator::setWave(float selection)
{
    waveSelection = selection;
}

int CWaveOscillator::connectInput(const OutputPort* source, int key)
{
    return pitchInputs.add(key, source);
}

void CWaveOscillator::disconnectInput(int key)
{
    pitchInputs.remove(key);
}

void CWaveOscillator::setInputAmount(int key, float amount)
{
    pitchInputs.setFirstAmount(key, amount);
}

int CWaveOscillator::connectSecondInput(const OutputPort* source, int key)
{
    return secondInputs.add(key, source);
}

void CWaveOscillator::disconnectSecondInput(int key)
{
    secondInputs.remove(key);
}

void CWaveOscillator::setSecondInputAmount(int key, float amount)
{
    secondInputs.setAmount(key, amount * 0.5f);
}

OutputPort* CWaveOscillator::acquireOutput()
{
    output.acquire(*pool);
    outputInUse = 1;
    return &output;
}

void CWaveOscillator::releaseOutput()
{
    output.release(*pool);
    outputInUse = output.inUse;
}

int CWaveOscillator::isOutputInUse() const
{
    return outputInUse;
}

void CWaveOscillator::process()
{
    output.clear();
}
