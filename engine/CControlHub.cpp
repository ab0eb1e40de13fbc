/*
 * Turns notes and controller positions into port signals for the voices, one block at a time.
 * routeNote hands an event to the allocators of the matching slots, while the setters for bend,
 * wheel and aftertouch only store atomic targets. processBlock then smooths those targets into the
 * held ports, runs the allocators' glide and writes the gates last. Pitch and velocity bypass it,
 * since writeNotePitch writes them straight to their ports. init must come first, as it supplies
 * the voices and the engine whose buffer pool the ports use.
 */
#include "engine/CControlHub.h"

#include <cmath>

#include "engine/CSynthVoice.h"
#include "engine/CVoiceEngine.h"
#include "engine/FlushTiny.h"
#include "engine/SourceRoute.h"

namespace
{
constexpr float kSettleThreshold = 0.0001f;
constexpr float kBendFastThreshold = 0.5f;
constexpr float kGateOnThreshold = 0.1f;

// One-pole coefficient per sample for a time constant in milliseconds.
float perSampleCoefficient(float ms)
{
    // At 48 samples per ms, 10 ms gives 1 - exp(-1/480), about 0.0021, and after those 10 ms some
    // 63% of a step is covered. The rate comes from the global gSamplesPerMs, which must be
    // current before this runs.
    return 1.0f - std::exp(-1.0f / (gSamplesPerMs * ms));
}

// Moves current toward target sample by sample into the port, or fills the settled value.
void smoothInto(OutputPort& port, float& current, float target, float coefficient, bool moving)
{
    // Snapping to the target once the caller finds the rest negligible ends the one-pole filter's
    // endless tail and lets the block be filled with one value.
    if (!moving)
    {
        current = target;
        port.fill(current);
        return;
    }
    for (int i = 0; i < kBlockSize; ++i)
    {
        current = flushTiny(current - (current - target) * coefficient);
        port.write(i, current);
    }
}
}

CControlHub::CControlHub()
    : voiceEngine(nullptr),
      voices(nullptr),
      bendTarget(0.0f),
      bendCurrent(0.0f),
      wheelCurrent(0.0f),
      wheelTarget(0.0f),
      aftertouchCurrent {},
      bendSlow(0.0f),
      bendFast(0.0f),
      wheelCoef(0.0f),
      aftertouchCoef(0.0f),
      keyPitchScale(0.0f),
      keyPitchCentre(0),
      gateState {},
      gateValue {},
      lastVoice(0),
      bendFilled(0),
      wheelFilled(0),
      high {},
      low {},
      channel {},
      sampleRate(0.0f)
{
    for (auto& target : aftertouchTarget)
    {
        target.store(0.0f, std::memory_order_relaxed);
    }
}

SignalBufferPool& CControlHub::pool()
{
    return voiceEngine->bufferPool;
}

void CControlHub::init(CSynthVoice* voiceArray, float rate, CVoiceEngine* engine)
{
    voiceEngine = engine;
    voices = voiceArray;
    sampleRate = rate;
    gSampleRate = rate;
    gSamplesPerMs = rate * 0.001f;

    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        high[slot] = 127;
        low[slot] = 0;
        channel[slot] = kAnyChannel;
        allocators[slot].init(voiceArray, this);
    }

    for (int v = 0; v < kVoiceCount; ++v)
    {
        for (OutputPort* port : { &aftertouchPorts[v], &gatePorts[v], &keyPitchPorts[v], &velocityPorts[v] })
        {
            *port = OutputPort {};
        }
        keyPitchPorts[v].rateKind = OutputPort::kBlockValue;
        keyPitchPorts[v].offsetFlag = 2;
        velocityPorts[v].rateKind = OutputPort::kBlockValue;
        gatePorts[v].rateKind = OutputPort::kControl;
        aftertouchPorts[v].rateKind = OutputPort::kControl;
        aftertouchTarget[v].store(0.0f, std::memory_order_relaxed);
        aftertouchCurrent[v] = 0.0f;
        gateState[v] = 0;
        gateValue[v] = 0;
        // Envelopes see the gate even before a gate connection is made.
        for (CEnvelope& envelope : voices[v].envelopes)
        {
            envelope.setGateInput(&gatePorts[v]);
        }
    }

    lastVoice = 0;
    bendTarget.store(0.0f, std::memory_order_relaxed);
    wheelTarget.store(0.0f, std::memory_order_relaxed);
    bendCurrent = 0.0f;
    wheelCurrent = 0.0f;
    bendPort = OutputPort {};
    wheelPort = OutputPort {};
    bendPort.rateKind = OutputPort::kControl;
    wheelPort.rateKind = OutputPort::kControl;
    bendFilled = 0;
    wheelFilled = 0;
    updateSmoothing();
    keyPitchScale = 0.25f;
    keyPitchCentre = 60;
}

void CControlHub::setSampleRate(float rate)
{
    sampleRate = rate;
    updateSmoothing();
}

// The smoothing times are milliseconds, so their coefficients follow the sample rate.
void CControlHub::updateSmoothing()
{
    bendSlow = perSampleCoefficient(10.0f);
    bendFast = perSampleCoefficient(1.0f);
    wheelCoef = perSampleCoefficient(3.0f);
    aftertouchCoef = perSampleCoefficient(10.0f);
}

void CControlHub::routeNote(const NoteEvent& event)
{
    // Note -1 reaches every slot, whatever its key range and channel.
    if (event.note == -1)
    {
        for (CVoiceAllocator& allocator : allocators)
        {
            allocator.handleEvent(event);
        }
        return;
    }
    // Ranges include both ends and may overlap: with slots 0 to 60 and 60 to 127 on one channel,
    // note 60 goes to both.
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        if (low[slot] <= event.note && event.note <= high[slot]
            && (channel[slot] == event.channel || channel[slot] == kAnyChannel))
        {
            allocators[slot].handleEvent(event);
        }
    }
}

void CControlHub::setKeyRange(int slot, int lowKey, int highKey, int midiChannel)
{
    low[slot] = lowKey;
    high[slot] = highKey;
    channel[slot] = midiChannel;
}

void CControlHub::addVoice(int slot, int voice)
{
    allocators[slot].addVoice(voice);
}

void CControlHub::removeVoice(int slot, int voice)
{
    allocators[slot].removeVoice(voice);
}

void CControlHub::setBendTarget(float x)
{
    bendTarget.store(x, std::memory_order_relaxed);
}

void CControlHub::setWheelTarget(float x)
{
    wheelTarget.store(x, std::memory_order_relaxed);
}

void CControlHub::setAftertouchTarget(float x, int voice)
{
    if (voice >= 0 && voice < kVoiceCount)
    {
        aftertouchTarget[voice].store(x, std::memory_order_relaxed);
    }
}

OutputPort* CControlHub::sourcePort(int kind, int voice)
{
    // Wheel and bend are shared by all voices, so they are answered before the voice check and
    // accept any voice number.
    if (kind == kHubWheel)
    {
        return &wheelPort;
    }
    if (kind == kHubBend)
    {
        return &bendPort;
    }
    if (voice < 0 || voice >= kVoiceCount)
    {
        return nullptr;
    }
    switch (kind)
    {
    case kHubAftertouch:
        return &aftertouchPorts[voice];
    case kHubGate:
        return &gatePorts[voice];
    case kHubKeyPitch:
        return &keyPitchPorts[voice];
    case kHubVelocity:
        return &velocityPorts[voice];
    default:
        return nullptr;
    }
}

OutputPort* CControlHub::acquireSource(int kind, int voice)
{
    OutputPort* port = sourcePort(kind, voice);
    if (port == nullptr)
    {
        return nullptr;
    }
    port->acquire(pool());
    if (kind == kHubAftertouch || kind == kHubVelocity)
    {
        port->offsetFlag = 1;
    }
    return port;
}

void CControlHub::releaseSource(int kind, int voice)
{
    // Gate and key pitch keep their holders and buffers for the life of the engine.
    if (kind == kHubGate || kind == kHubKeyPitch)
    {
        return;
    }
    if (OutputPort* port = sourcePort(kind, voice))
    {
        port->release(pool());
    }
}

void CControlHub::writeNotePitch(float pitch, int velocity, int voice)
{
    // With the scale and centre from init, pitch 72 gives 12 x 0.25 / 12 = 0.25, so an octave is
    // worth 0.25. A velocity of 0 leaves the last velocity in place.
    keyPitchPorts[voice].write(0, (pitch - static_cast<float>(keyPitchCentre)) * keyPitchScale / 12.0f);
    if (velocity > 0)
    {
        velocityPorts[voice].write(0, static_cast<float>(velocity) / 127.0f);
    }
}

// Sample 0 is tested because a retrigger drops the gate at sample 1 only. A gate requested since
// the last block is not in the port yet, so its pending value answers instead. A released voice
// counts as busy until writeGates has cleared its port.
int CControlHub::isVoiceBusy(int voice) const
{
    if (gatePorts[voice].valueAt(0) > kGateOnThreshold)
    {
        return 1;
    }
    return gateState[voice] >= 1 ? gateValue[voice] : 0;
}

// State 2 marks a request for the next writeGates. Only the last call before it counts: off then
// on for a voice whose gate is up becomes a retrigger.
void CControlHub::setVoiceGate(int voice, int value)
{
    gateState[voice] = 2;
    gateValue[voice] = value;
    if (value != 0)
    {
        lastVoice = voice;
    }
}

// Steps a request through its states: 2 writes the new gate, 1 makes the following block constant,
// 0 leaves the port as it is.
void CControlHub::writeGates(int voice)
{
    OutputPort& port = gatePorts[voice];
    if (gateState[voice] == 2)
    {
        gateState[voice] = 1;
        if (gateValue[voice] == 0)
        {
            port.fill(0.0f);
        }
        else if (port.valueAt(0) == 1.0f)
        {
            // Retrigger of a gate that is already on: a one-sample drop at sample 1.
            port.write(1, 0.0f);
            for (int i = 2; i <= 30; ++i)
            {
                port.write(i, 1.0f);
            }
        }
        else
        {
            port.fill(1.0f);
        }
    }
    else if (gateState[voice] == 1)
    {
        // The port keeps its contents between blocks, so without this refill the drop of a
        // retrigger would return in every block.
        gateState[voice] = 0;
        port.fill(gateValue[voice] != 0 ? 1.0f : 0.0f);
    }
}

void CControlHub::processBlock()
{
    // The flag makes an unheld port be cleared once, not in every block. bendCurrent stays where
    // it was, so a new holder starts from there and moves to the target.
    if (bendPort.holders > 0)
    {
        const float target = bendTarget.load(std::memory_order_relaxed);
        const float distance = std::fabs(bendCurrent - target);
        // Chosen anew for each block: at 48 kHz a jump of 2 shrinks to 1.03, 0.53 and 0.27 in
        // three fast blocks of 32 samples, and the slow coefficient finishes it.
        const float coefficient = distance > kBendFastThreshold ? bendFast : bendSlow;
        smoothInto(bendPort, bendCurrent, target, coefficient, distance >= kSettleThreshold);
        bendFilled = 1;
    }
    else if (bendFilled != 0)
    {
        bendPort.clear();
        bendFilled = 0;
    }

    if (wheelPort.holders > 0)
    {
        const float target = wheelTarget.load(std::memory_order_relaxed);
        smoothInto(wheelPort, wheelCurrent, target, wheelCoef,
                   std::fabs(wheelCurrent - target) > kSettleThreshold);
        wheelFilled = 1;
    }
    else if (wheelFilled != 0)
    {
        wheelPort.clear();
        wheelFilled = 0;
    }

    for (int v = 0; v < kVoiceCount; ++v)
    {
        if (aftertouchPorts[v].holders > 0)
        {
            const float target = aftertouchTarget[v].load(std::memory_order_relaxed);
            smoothInto(aftertouchPorts[v], aftertouchCurrent[v], target, aftertouchCoef,
                       std::fabs(aftertouchCurrent[v] - target) > kSettleThreshold);
        }
        else
        {
            // Unlike bend and wheel, an unheld aftertouch forgets its target, so a new holder
            // starts from 0 until another value arrives.
            aftertouchTarget[v].store(0.0f, std::memory_order_relaxed);
            aftertouchCurrent[v] = 0.0f;
        }
    }

    for (CVoiceAllocator& allocator : allocators)
    {
        allocator.glide();
    }

    // Written after the glide so that a gate set anywhere up to here starts in this block, not the
    // next.
    for (int v = 0; v < kVoiceCount; ++v)
    {
        writeGates(v);
    }
}
