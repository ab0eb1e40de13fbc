/*
 * Renders an ADSR level block by block from the edges of a gate signal. In process, scanGate first
 * turns edges into state changes; then a pending stop or the idle state may end the block, and
 * otherwise the state picks a renderer, which can move the state on. The level carries over
 * between segments, so a retrigger starts from where the last note stands. The global
 * samples-per-ms value must be current before init or setSampleRate copies it.
 */
#include "engine/CEnvelope.h"

#include <algorithm>
#include <cmath>

#include "engine/BlockLoops.h"
#include "engine/EngineGlobals.h"

namespace
{
// Readings from 0.1 to 0.4 keep the current gate, so a signal hovering around one threshold cannot
// retrigger.
constexpr float kGateOn = 0.4f;
constexpr float kGateOff = 0.1f;
// Gate samples examined at the start of each block.
constexpr int kGateScanLength = 4;

constexpr double kStartFlush = 1e-20;
constexpr double kStateFlush = 1e-38;
// Lies just above the smallest normal float, about 1.18e-38, so the conversion yields a normal
// number or zero, not a slow denormal.
constexpr double kOutputFlush = 1e-37;

constexpr float kInitialShortRelease = 3.5f;
constexpr float kMinimumShortRelease = 3.5f;
constexpr float kMaximumShortRelease = 50.0f;
// The fixed short release of mode 4 is 20 ms until the first rate update, 10 ms after it.
constexpr float kInitialFixedRelease = 20.0f;
constexpr float kFixedRelease = 10.0f;
constexpr float kSettleTime = 2.0f;

constexpr float kMinimumAttack = 0.1f;
constexpr float kMinimumDecay = 0.1f;
constexpr float kMinimumRelease = 0.45f;

inline float toOutput(double v)
{
    return std::fabs(v) < kOutputFlush ? 0.0f : static_cast<float>(v);
}

inline void flushState(double& v)
{
    if (std::fabs(v) < kStateFlush)
    {
        v = 0.0;
    }
}
}

CEnvelope::CEnvelope()
    : state(0),
      value(0.0),
      gate(0),
      risePending(0),
      stopRequest(0),
      rendered(0),
      mode(0),
      peak(0.0f),
      overshoot(0.0f),
      undershoot(0.0f),
      epsilon(0.0f),
      attackTime(0.0f),
      decayTime(0.0f),
      releaseTime(0.0f),
      sustainLevel(0.0f),
      cA(0.0f),
      cD(0.0f),
      cR(0.0f),
      cQ(0.0f),
      cF(0.0f),
      c2(0.0f),
      samplesPerMs(0.0f),
      releaseSwitch(0),
      sustainPedal(0),
      keyboardHold(0),
      holdLatch(0),
      gateInput(nullptr),
      active(0),
      pool(nullptr)
{
}

void CEnvelope::init(SignalBufferPool* bufferPool)
{
    pool = bufferPool;
    samplesPerMs = gSamplesPerMs;
    state = kIdle;
    value = 0.0;
    gate = 0;
    risePending = 1;
    stopRequest = 0;
    rendered = 0;
    mode = 0;
    peak = 1.0f;
    overshoot = 1.05f;
    undershoot = 0.2f;
    epsilon = static_cast<float>(std::pow(10.0, -3.0));
    attackTime = 1.0f;
    decayTime = 1.0f;
    releaseTime = 1.0f;
    sustainLevel = 0.0f;
    cA = 1.0f;
    cD = 1.0f;
    cR = 1.0f;
    cQ = coefficient(kInitialShortRelease);
    cF = coefficient(kInitialFixedRelease);
    c2 = coefficient(kSettleTime);
    releaseSwitch = 1;
    sustainPedal = 0;
    keyboardHold = 0;
    holdLatch = 0;
    attackInputs.reset();
    decayInputs.reset();
    sustainInputs.reset();
    levelInputs.reset();
    output.rateKind = OutputPort::kControl;
    output.clear();
    active = 0;
}

// One-pole coefficient that covers about 63 % of the distance to a target in the given time: 1 ms
// at 44.1 samples per ms gives 1 - exp(-1 / 44.1), about 0.0224.
float CEnvelope::coefficient(float ms) const
{
    return static_cast<float>(1.0 - std::exp(-1.0 / (static_cast<double>(ms) * samplesPerMs)));
}

// A tenth of the decay time, held between 3.5 and 50 ms: a decay of 200 ms gives 20 ms, one of 10
// ms gives 3.5 ms.
float CEnvelope::shortReleaseCoefficient() const
{
    return coefficient(std::clamp(decayTime * 0.1f, kMinimumShortRelease, kMaximumShortRelease));
}

void CEnvelope::setSampleRate()
{
    samplesPerMs = gSamplesPerMs;
    cA = coefficient(attackTime);
    cD = coefficient(decayTime);
    cR = coefficient(releaseTime);
    cQ = shortReleaseCoefficient();
    cF = coefficient(kFixedRelease);
    c2 = coefficient(kSettleTime);
}

// The distance of the targets beyond the levels shapes the segments: from 0 to a peak of 1 the
// attack lasts about 3.0 time constants at overshoot 1.05, but about 1.1 and straighter at 1.5.
// Modes other than 0 and 4 keep the previous pair.
void CEnvelope::setMode(int newMode)
{
    mode = newMode;
    if (newMode == 0)
    {
        overshoot = 1.05f;
        undershoot = 0.2f;
    }
    else if (newMode == 4)
    {
        overshoot = 1.5f;
        undershoot = 0.02f;
    }
}

void CEnvelope::setAttack(float ms)
{
    attackTime = ms < kMinimumAttack ? kMinimumAttack : ms;
    cA = coefficient(attackTime);
}

void CEnvelope::setDecay(float ms)
{
    decayTime = ms < kMinimumDecay ? kMinimumDecay : ms;
    cD = coefficient(decayTime);
    cQ = shortReleaseCoefficient();
}

void CEnvelope::setSustain(float level)
{
    sustainLevel = level;
}

void CEnvelope::setRelease(float ms)
{
    releaseTime = ms <= kMinimumRelease ? kMinimumRelease : ms;
    cR = coefficient(releaseTime);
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
    // Dropping the latch lets a note held in kRelease start its real release with the next block;
    // switching hold on only affects notes that rise later.
    if (on == 0)
    {
        holdLatch = 0;
    }
}

void CEnvelope::setGateInput(const OutputPort* gatePort)
{
    gateInput = gatePort;
}

// Without a port scanGate sees no edges, so a sounding note keeps its state instead of being
// released.
void CEnvelope::clearGateInput()
{
    gateInput = nullptr;
}

void CEnvelope::requestStop()
{
    // Without a holder the request is dropped, so it cannot silence a later user's first block.
    if (output.holders > 0)
    {
        stopRequest = 1;
    }
}

void CEnvelope::cutIfHeld()
{
    if (keyboardHold != 0)
    {
        // Only the state changes here; value and buffer are zeroed by the idle branch of the next
        // process call, provided no gate edge comes first.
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

int CEnvelope::releaseOutput()
{
    output.release(*pool);
    active = output.inUse;
    if (output.holders == 0)
    {
        state = kOutputReleased;
    }
    return output.holders;
}

bool CEnvelope::scanGate()
{
    if (gateInput == nullptr)
    {
        return false;
    }
    const float* g = gateInput->samples();
    for (int i = 0; i < kGateScanLength; ++i)
    {
        const int newGate = g[i] > kGateOn ? 1 : (g[i] < kGateOff ? 0 : gate);
        if (newGate == gate)
        {
            continue;
        }
        if (newGate == 1)
        {
            // A rise after a fall is taken one block late; the gate stays low until then.
            if (risePending != 0)
            {
                // The gate variable is still low, so the next block sees the rise again and takes
                // it, provided the signal is still high.
                risePending = 0;
                return true;
            }
            gate = 1;
            state = kRisen;
            holdLatch = keyboardHold;
            // In mode 0 a retrigger raises the peak with the level it starts from: 0.5 gives
            // 1.225, and an attack target of about 1.286.
            peak = mode == 0 ? static_cast<float>(1.0 + 0.45 * value) : 1.0f;
        }
        else
        {
            gate = 0;
            state = kRelease;
            risePending = 1;
        }
    }
    return false;
}

int CEnvelope::process()
{
    if (active == 0)
    {
        return state;
    }
    float unheard[kBlockSize];
    float* out = output.buffer != nullptr ? output.buffer->samples : unheard;

    if (scanGate())
    {
        return state;
    }
    // The state is left alone, so a note still in its attack climbs again from 0 in the next
    // block.
    if (stopRequest != 0)
    {
        value = 0.0;
        std::fill(out, out + kBlockSize, 0.0f);
        stopRequest = 0;
        rendered = 0;
        return state;
    }
    if (state == kIdle)
    {
        // Clears the buffer once on entering idle; later idle blocks leave those zeros in place.
        if (rendered != 0)
        {
            rendered = 0;
            value = 0.0;
            std::fill(out, out + kBlockSize, 0.0f);
        }
        return state;
    }

    float releaseCoef = cR;
    // With the release switch off, mode 0 takes the short release tied to the decay time; other
    // modes take the fixed one unless the pedal is down.
    if (releaseSwitch == 0)
    {
        if (mode == 0)
        {
            releaseCoef = cQ;
        }
        else
        {
            releaseCoef = sustainPedal != 0 ? cR : cF;
        }
    }

    switch (state)
    {
    case kRisen:
        state = kAttack;
        if (value == 0.0)
        {
            // From silence the attack starts with the next block.
            std::fill(out, out + kBlockSize, 0.0f);
        }
        else
        {
            renderAttack(out);
        }
        break;
    case kAttack:
        renderAttack(out);
        break;
    case kDecay:
        renderDecay(out, kDecay);
        break;
    case kSustain:
        renderSustain(out);
        break;
    case kRelease:
        if (holdLatch != 0)
        {
            renderDecay(out, kRelease);
        }
        else
        {
            renderRelease(out, releaseCoef);
        }
        break;
    default:
        return state;
    }
    rendered = 1;
    return state;
}

void CEnvelope::renderAttack(float* out)
{
    if (std::fabs(value) < kStartFlush)
    {
        value = 0.0;
    }
    const double target = static_cast<double>(peak) * overshoot;
    for (int n = 0; n < kBlockSize; ++n)
    {
        value += (target - value) * cA;
        if (value > peak - epsilon)
        {
            value = peak;
            out[n] = toOutput(value);
            state = kDecay;
            // The rest of the block decays; reaching the sustain band here only retargets.
            double decayTarget = static_cast<double>(sustainLevel) - static_cast<double>(undershoot) * peak;
            float coef = cD;
            bool decaying = true;
            for (int m = n + 1; m < kBlockSize; ++m)
            {
                value += (decayTarget - value) * coef;
                flushState(value);
                if (decaying && value < sustainLevel + epsilon)
                {
                    decayTarget = sustainLevel;
                    coef = c2;
                    state = kSustain;
                    decaying = false;
                }
                out[m] = toOutput(value);
            }
            return;
        }
        out[n] = toOutput(value);
    }
}

void CEnvelope::renderDecay(float* out, int renderState)
{
    if (std::fabs(value) < kStartFlush)
    {
        value = 0.0;
    }
    // A held note (state 4 with the hold latch) decays like state 2 but keeps its state.
    const bool held = renderState == kRelease;
    const double sustain = sustainLevel;
    // Aims below the sustain level so as to cross it: sustain 0.6, peak 1 and undershoot 0.2 give
    // a target of 0.4, and the band at 0.601 is reached from the peak after about 1.1 time
    // constants.
    double target = sustain - static_cast<double>(undershoot) * peak;
    float coef = cD;
    bool decaying = true;
    // Already in or below the band, as after the sustain level was raised: value glides to it with
    // the settle coefficient instead of falling toward the lower target.
    if (value < sustain + epsilon)
    {
        target = sustain;
        coef = c2;
        decaying = false;
        if (!held)
        {
            state = kSustain;
        }
    }
    for (int n = 0; n < kBlockSize; ++n)
    {
        value += (target - value) * coef;
        flushState(value);
        if (decaying && value < sustain + epsilon)
        {
            value = sustain;
            target = sustain;
            coef = c2;
            decaying = false;
            if (!held)
            {
                // With the latch set the note waits in kRelease, where process keeps calling
                // renderDecay until the latch is cleared.
                state = holdLatch != 0 ? kRelease : kSustain;
            }
        }
        out[n] = toOutput(value);
    }
}

// Keeps gliding, so a sustain level changed under a held note is followed with a 2 ms time
// constant rather than in a step.
void CEnvelope::renderSustain(float* out)
{
    const double target = sustainLevel;
    const float coef = c2;
    double v = value;
    // Once the level reaches a value it maps onto itself, the rest of the block holds it.
    for (int n = 0; n < kBlockSize; ++n)
    {
        double next = v + (target - v) * coef;
        flushState(next);
        const bool settled = sameBits(next, v);
        v = next;
        out[n] = toOutput(v);
        if (settled)
        {
            fillFrom(out, n + 1, out[n]);
            break;
        }
    }
    value = v;
}

void CEnvelope::renderRelease(float* out, float releaseCoef)
{
    if (std::fabs(value) < kStartFlush)
    {
        value = 0.0;
    }
    const double target = -static_cast<double>(undershoot) * peak;
    float coef = releaseCoef;
    for (int n = 0; n < kBlockSize; ++n)
    {
        value += (target - value) * coef;
        flushState(value);
        if (value < epsilon)
        {
            value = 0.0;
            // Freezes value at 0 for the rest of the block; with the old coefficient it would run
            // on toward the negative target.
            coef = 0.0f;
            state = kIdle;
        }
        out[n] = toOutput(value);
    }
}
