/*
 * Turns a voice's audio input and gain inputs into one output block at a time. beginBlock combines
 * the gain inputs and scales the audio, a one-pole DC blocker runs over the result, and endBlock
 * multiplies the two into the output port; process chains the three steps for a single amplifier.
 * Rendering needs a connected input and a held output, which together set the active flag, and
 * also a start event. init has to come first, because acquiring the output dereferences the pool
 * stored there.
 */
#include "engine/CVca.h"

#include "engine/BlockLoops.h"
#include "engine/EngineGlobals.h"
#include "engine/FlushTiny.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kGainTimeMs = 5.0f;
// The DC blocker's pole is 10^(-61.2 / rate): a first-order high-pass with its corner near 22.4 Hz.
constexpr double kDcPoleExponent = -61.2;
} // namespace

CVca::CVca()
    : pool(nullptr),
      audioInput(nullptr),
      secondInput(nullptr),
      smoothedGain(0.0f),
      active(0),
      resetPending(0),
      state(0),
      inputCount(0),
      firstGain(0.0f),
      secondGain(0.0f),
      gainCoef(0.0f),
      dcState(0.0f),
      dcPole(0.0f),
      dcInputGain(0.0f),
      submode(0)
{
}

void CVca::init(SignalBufferPool* bufferPool)
{
    pool = bufferPool;
    output = OutputPort {};
    audioInput = nullptr;
    secondInput = nullptr;
    gainInputs.reset();
    smoothedGain = 0.0f;
    active = 0;
    resetPending = 0;
    // Wiring alone does not start rendering: beginBlock does nothing for an active amplifier until
    // an event sets kRunning.
    state = kStopped;
    inputCount = 0;
    firstGain = 1.0f;
    secondGain = 0.0f;
    dcState = 0.0f;
    submode = 0;
    setSampleRate();
}

void CVca::setSampleRate()
{
    // At 44100 Hz, 5 ms is 220.5 samples, so the coefficient is about 0.0045 and a gain step is
    // about 63 percent done after 5 ms.
    const double samplesPerMs = gSampleRate * 0.001;
    // Per-sample one-pole coefficient of the 5 ms gain smoothing.
    gainCoef = static_cast<float>(1.0 - std::exp(-1.0 / (kGainTimeMs * samplesPerMs)));
    dcPole = static_cast<float>(std::pow(10.0, kDcPoleExponent / gSampleRate));
    // The complement of the pole gives the low-pass state unity gain at DC: a constant input of 1
    // drives the state to 1, so input minus state settles at 0.
    dcInputGain = 1.0f - dcPole;
}

void CVca::setSubmode(int mode)
{
    submode = mode;
}

void CVca::handleEvent(int event)
{
    // The start and stop events have the same values as RunState, so the event is stored
    // unconverted; a value other than kRunning halts rendering.
    state = event;
}

void CVca::setFirstGain(float gain)
{
    firstGain = gain;
}

void CVca::connectInput(const OutputPort* source)
{
    // Replacing a connected source leaves the count at 1, so a single disconnect still brings it
    // to 0.
    if (audioInput == nullptr)
    {
        inputCount += 1;
    }
    audioInput = source;
    if (output.holders > 0)
    {
        active = 1;
        // The flag stays set while the amplifier is active and is used up by the first block after
        // it goes inactive.
        resetPending = 1;
    }
}

void CVca::disconnectInput()
{
    if (audioInput != nullptr)
    {
        inputCount -= 1;
    }
    audioInput = nullptr;
    if (inputCount <= 0)
    {
        inputCount = 0;
        // The output buffer is left alone here; the pending reset clears it in the next
        // beginBlock.
        active = 0;
    }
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
    const bool first = output.holders == 0;
    output.acquire(*pool);
    if (first)
    {
        // Only the first holder clears the port; a later one must not wipe a block that others may
        // be reading.
        output.clear();
    }
    if (inputCount > 0)
    {
        active = 1;
        resetPending = 1;
    }
    return &output;
}

void CVca::releaseOutput()
{
    output.release(*pool);
    if (output.holders == 0)
    {
        active = 0;
    }
}

int CVca::isActive() const
{
    // A pending reset counts as activity, so that the amplifier still gets the block that silences
    // its output.
    return active != 0 || resetPending != 0 ? 1 : 0;
}

void CVca::computeGain(float* g)
{
    float bias = 0.0f;
    float blockGain = 1.0f;
    bool hasOffset = false;
    bool hasBlock = false;
    bool hasSample = false;
    for (int i = 0; i < gainInputs.count; ++i)
    {
        const OutputPort& source = *gainInputs.entries[i].source;
        const float amount = gainInputs.entries[i].amount;
        // With a range of 0 to 1, a value of 0.5 and an amount of 0.5, the bias grows by 0.25;
        // without block sources the target gain is then 1.25.
        if (source.offsetFlag == 1)
        {
            const float x = source.valueAt(0);
            bias += (source.high - source.low) * (x - source.low) * amount;
            hasOffset = true;
        }
        else if (source.rateKind == OutputPort::kBlockValue)
        {
            const float v = amount * source.valueAt(0);
            blockGain = hasBlock ? blockGain * v : v;
            hasBlock = true;
        }
        else
        {
            // The first sample source overwrites g, which is shared scratch and may hold old data;
            // later ones multiply into it.
            if (hasSample)
            {
                multiplyScaled(g, source.samples(), amount);
            }
            else
            {
                writeScaled(g, source.samples(), amount);
            }
            hasSample = true;
        }
    }

    // Sample sources alone bypass the smoothing, and smoothedGain keeps its value for the next
    // block that has an offset or block source.
    if (!hasOffset && !hasBlock)
    {
        // Without any gain source the amplifier passes its input at unity gain.
        if (!hasSample)
        {
            std::fill(g, g + kBlockSize, 1.0f);
        }
        return;
    }

    const float target = hasBlock ? blockGain * (1.0f + bias) : 1.0f + bias;
    // Once the glide reaches a value it maps onto itself, the rest of the block holds it.
    float glide[kBlockSize];
    for (int n = 0; n < kBlockSize; ++n)
    {
        const float next = smoothedGain - (smoothedGain - target) * gainCoef;
        const bool settled = sameBits(next, smoothedGain);
        smoothedGain = next;
        glide[n] = next;
        if (settled)
        {
            fillFrom(glide, n + 1, next);
            break;
        }
    }
    if (hasSample)
    {
        multiplyBy(g, glide);
    }
    else
    {
        std::copy(glide, glide + kBlockSize, g);
    }
    smoothedGain = flushTiny(smoothedGain);
}

bool CVca::beginBlock(float* gain, float* drive)
{
    if (active == 0)
    {
        if (resetPending != 0)
        {
            resetPending = 0;
            output.clear();
            smoothedGain = 0.0f;
            dcState = 0.0f;
        }
        return false;
    }
    if (state != kRunning)
    {
        return false;
    }

    // The gain is computed before the input is checked, so the glide keeps moving toward its
    // target while there is no audio.
    computeGain(gain);

    if (audioInput == nullptr || firstGain == 0.0f)
    {
        output.clear();
        return false;
    }
    const float* in = audioInput->samples();
    for (int n = 0; n < kBlockSize; ++n)
    {
        drive[n] = firstGain * in[n];
    }
    return true;
}

void CVca::endBlock(const float* gain, const float* blocked, float lastState)
{
    // The filter state is saved before the buffer check, so it advances even when there is nowhere
    // to write.
    dcState = flushTiny(lastState);
    if (output.buffer == nullptr)
    {
        return;
    }
    float* out = output.buffer->samples;
    for (int n = 0; n < kBlockSize; ++n)
    {
        out[n] = flushTiny(blocked[n] * gain[n]);
    }
}

void CVca::process(float* gainBuffer)
{
    float drive[kBlockSize];
    if (!beginBlock(gainBuffer, drive))
    {
        return;
    }
    float s = dcState;
    for (int n = 0; n < kBlockSize; ++n)
    {
        // The state is updated before it is subtracted, and drive is overwritten with the result.
        // From a zero state with a pole of 0.9968, an input of 1 gives a state of 0.0032 and an
        // output of 0.9968.
        s = dcInputGain * drive[n] + dcPole * s;
        drive[n] -= s;
    }
    endBlock(gainBuffer, drive, s);
}
