#include "engine/CFilter.h"

#include "engine/EngineGlobals.h"

CFilter::CFilter()
    : model(0),
      type(0),
      cutoff(0.0),
      resonance(0.0),
      frequencyFactor(0.0f),
      driftDepth(0.0f),
      driftRate(0.0f),
      active(0),
      runState(0),
      pool(nullptr)
{
}

int CFilter::init(float sampleRate, SignalBufferPool* bufferPool)
{
    pool = bufferPool;
    setEngineRate(sampleRate);
    model = 0;
    type = 0;
    cutoff = 10000.0;
    resonance = 1.0;
    frequencyFactor = 1.0f;
    driftDepth = 0.1f;
    driftRate = 0.000002f;
    cutoffInputs.reset();
    resonanceInputs.reset();
    audioInputs.reset();
    active = 0;
    runState = kStopped;
    return 0;
}

void CFilter::setSampleRate(float sampleRate)
{
    setEngineRate(sampleRate);
}

void CFilter::setModel(int newModel)
{
    model = newModel;
}

void CFilter::setType(int newType)
{
    type = newType;
}

void CFilter::setCutoff(float hz)
{
    cutoff = hz < 6.0f ? 6.0 : hz;
}

void CFilter::setResonance(float value)
{
    resonance = value > 4.5f ? 4.5 : value;
}

void CFilter::setFrequencyFactor(float factor)
{
    frequencyFactor = factor;
}

void CFilter::setDrift(float amount)
{
    driftDepth = 0.1f * amount + 0.001f;
    driftRate = 0.01f * amount + 0.0001f;
}

int CFilter::connectInput(int list, const OutputPort* source, int key)
{
    switch (list)
    {
    case kCutoffList:
        return cutoffInputs.add(key, source);
    case kResonanceList:
        return resonanceInputs.add(key, source);
    case kAudioList:
        return audioInputs.add(key, source);
    default:
        return 0;
    }
}

void CFilter::disconnectInput(int list, int key)
{
    switch (list)
    {
    case kCutoffList:
        cutoffInputs.remove(key);
        break;
    case kResonanceList:
        resonanceInputs.remove(key);
        break;
    case kAudioList:
        audioInputs.remove(key);
        break;
    default:
        break;
    }
}

void CFilter::setInputAmount(int key, float value, int list)
{
    switch (list)
    {
    case kCutoffList:
        cutoffInputs.setAmount(key, value);
        break;
    case kResonanceList:
        resonanceInputs.setAmount(key, value);
        break;
    case kAudioList:
        audioInputs.setAmount(key, value);
        break;
    default:
        break;
    }
}

OutputPort* CFilter::acquireOutput()
{
    output.acquire(*pool);
    active = 1;
    return &output;
}

int CFilter::releaseOutput()
{
    output.release(*pool);
    active = output.inUse;
    return output.holders;
}

int CFilter::isOutputInUse() const
{
    return active;
}

void CFilter::handleEvent(int event)
{
    runState = event;
}

void CFilter::process(float*)
{
    if (active == 0)
    {
        return;
    }
    output.clear();
}
