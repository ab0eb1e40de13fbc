/*
 * Splits one input block between two outputs whose gains follow a smoothed position. init comes
 * first: it stores the pool that acquireOutput and releaseOutput pass on, and computes the
 * smoothing coefficient. The setters and connections only change stored state; process reads it
 * once per block, so a new position starts to act at the next block and glides from the old one.
 */
#include "engine/CPanoramic.h"

#include "engine/EngineGlobals.h"
#include "engine/FlushTiny.h"

#include <cmath>

namespace
{
constexpr float kSmoothingTimeMs = 5.0f;
constexpr float kSettled = 1e-8f;

void writeScaled(OutputPort& port, const float* __restrict in, float gain)
{
    // A port without a buffer is skipped, so process can run with one output unused.
    if (port.buffer == nullptr)
    {
        return;
    }
    float* __restrict out = port.buffer->samples;
    for (int n = 0; n < kBlockSize; ++n)
    {
        out[n] = flushTiny(in[n] * gain);
    }
}
} // namespace

CPanoramic::CPanoramic()
    : pool(nullptr),
      basePosition(0.0f),
      targetPosition(0.0f),
      smoothedPosition(0.0f),
      smoothingCoef(0.0f),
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
    output1 = OutputPort {};
    output2 = OutputPort {};
    audioInput = nullptr;
    inputPresent = 0;
    inputGain = 0.0f;
    positionInputs.reset();
    setSampleRate();
}

void CPanoramic::setSampleRate()
{
    // One-pole coefficient of a 5 ms time constant for a 32-sample block.
    const double samplesPerMs = gSampleRate * 0.001;
    // At 48000 Hz, 5 ms is 240 samples, so the coefficient is 1 - exp(-32/240), about 0.125: a
    // block closes an eighth of the remaining gap.
    smoothingCoef = static_cast<float>(1.0 - std::exp(-kBlockSize / (kSmoothingTimeMs * samplesPerMs)));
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
    // The count is read before acquire so that only the first holder clears the buffer; a later
    // holder must not wipe samples the others still read.
    const bool first = p.holders == 0;
    p.acquire(*pool);
    if (first)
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
    if (inputPresent == 0)
    {
        // Clearing keeps holders from hearing the last block again. The smoothed position is left
        // as it is.
        output1.clear();
        output2.clear();
        return;
    }

    targetPosition = basePosition;
    for (int i = 0; i < positionInputs.count; ++i)
    {
        // Position inputs are read at sample 0 only, so the position moves once per block.
        targetPosition += positionInputs.entries[i].source->valueAt(0) * positionInputs.entries[i].amount;
    }
    if (smoothedPosition != targetPosition)
    {
        smoothedPosition += (targetPosition - smoothedPosition) * smoothingCoef;
        if (std::fabs(targetPosition - smoothedPosition) < kSettled)
        {
            smoothedPosition = targetPosition;
        }
    }

    const float* in = audioInput->samples();
    writeScaled(output1, in, smoothedPosition);
    writeScaled(output2, in, 1.0f - smoothedPosition);
}
