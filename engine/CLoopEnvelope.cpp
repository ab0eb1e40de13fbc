/*
 * Renders a gate-driven envelope into one output port, one block per process call. Each block
 * first scans the gate and works out one gain from the level inputs; then step advances the state
 * machine, and a smoother softens the jumps that a restart or a loop causes. Setters store levels
 * and times, and updateDerived turns them into the slopes, lengths and coefficients that step
 * reads. init has to run before the output is acquired, because acquiring uses the pool, and
 * nothing is rendered until then.
 */
#include "engine/CLoopEnvelope.h"

#include "engine/FloatToInt.h"
#include "engine/FlushTiny.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kInitialLevels[CLoopEnvelope::kLevelCount] = { 0.0f, 1.0f, 1.0f, 1.0f, 0.0f };
constexpr float kInitialTimes[CLoopEnvelope::kTimeCount] = { 10.0f, 1.0f, 1.0f, 10.0f, 10.0f };
// Keeps the segment length, which divides the level difference, above zero. It also bounds the
// release coefficient: at 44.1 samples per ms, 1 ms gives 6.464 * (1 - exp(-1 / 44.1)), about
// 0.145.
constexpr float kMinimumTime = 1.0f;
// The release ends this close to its target.
constexpr float kReleaseEnd = 0.001f;
// Gain of the release one-pole, which makes it reach its end within about its set time.
constexpr double kReleaseGain = 6.464;
// Time constant (ms) of the smoother that softens jumps of the value.
constexpr double kSmoothingMs = 10.0;
// Once the smoother is this close, it switches off and the output takes the value directly. At
// 44.1 samples per ms a jump of 1 to a steady level needs about 64 samples to get there.
constexpr float kSmoothingEnd = 0.01f;
// Two thresholds give hysteresis: a gate sample from 0.1 to 0.4 keeps the previous gate state, so
// a wavering signal does not retrigger.
constexpr float kGateOpen = 0.4f;
constexpr float kGateClosed = 0.1f;
constexpr int kGateScanSamples = 4;
constexpr float kUnipolarScale = 3.5f;

// Matches no state. If the mode is changed to 0..3 during a backward pass, no turn is found and
// the pass runs on down to level 0.
constexpr int kNoTurn = -1;
// Loop modes from this one on turn back at the top level instead of jumping.
constexpr int kFirstBackAndForthMode = 4;
// By loop mode: the state after a forward pass reaches the top level ...
constexpr int kLoopNext[CLoopEnvelope::kLastLoopMode + 1] = {
    CLoopEnvelope::kHoldTop, CLoopEnvelope::kSegment1, CLoopEnvelope::kSegment2, CLoopEnvelope::kSegment3,
    CLoopEnvelope::kBack3,   CLoopEnvelope::kBack3,    CLoopEnvelope::kBack3,
};
// ... and the backward segment whose end turns forward again.
constexpr int kLoopTurn[CLoopEnvelope::kLastLoopMode + 1] = {
    kNoTurn, kNoTurn, kNoTurn, kNoTurn, CLoopEnvelope::kBack1, CLoopEnvelope::kBack2, CLoopEnvelope::kBack3,
};
// By repeat setting: the completed passes after which the loop stops (-1: never).
constexpr int kRepeatLimit[CLoopEnvelope::kLastRepeatSetting + 1] = { -1, 1, 2, 3, 4, 5, 6, 7 };
} // namespace

CLoopEnvelope::CLoopEnvelope()
    : levels {},
      times {},
      steps {},
      segmentLengths {},
      releaseCoef(0.0f),
      alternateReleaseCoef(0.0f),
      smoothingCoef(0.0f),
      loopMode(0),
      repeats(0),
      loopCounter(0),
      sampleCounter(0),
      state(0),
      value(0.0f),
      smoothed(0.0f),
      smoothingOn(0),
      releaseDirection(0),
      level(0.0f),
      alternateRelease(0),
      keyboardHold(0),
      releasePending(0),
      gate(0),
      refresh(0),
      gateInput(nullptr),
      active(0),
      pool(nullptr)
{
}

// Starts as finished with refresh at 0, so process writes nothing until the gate opens or the last
// level is set. updateDerived comes last because it reads the levels and times filled in here.
int CLoopEnvelope::init(SignalBufferPool* bufferPool)
{
    pool = bufferPool;
    for (int i = 0; i < kLevelCount; ++i)
    {
        levels[i] = kInitialLevels[i];
    }
    for (int i = 0; i < kTimeCount; ++i)
    {
        times[i] = kInitialTimes[i];
    }
    loopMode = 0;
    repeats = 0;
    loopCounter = 0;
    sampleCounter = 0;
    state = kFinished;
    value = 0.0f;
    smoothed = 0.0f;
    smoothingOn = 0;
    releaseDirection = 0;
    level = 1.0f;
    alternateRelease = 0;
    keyboardHold = 0;
    releasePending = 0;
    gate = 0;
    refresh = 0;
    gateInput = nullptr;
    levelInputs.reset();
    output.rateKind = OutputPort::kControl;
    output.clear();
    active = 0;
    updateDerived();
    return 0;
}

void CLoopEnvelope::updateDerived()
{
    const float samplesPerMs = gSamplesPerMs;
    for (int k = 0; k < 3; ++k)
    {
        const float length = times[k] * samplesPerMs;
        steps[k] = (levels[k + 1] - levels[k]) / length;
        segmentLengths[k] = truncateInRange(length, 0, std::numeric_limits<int>::max());
    }
    // At 10 ms and 44.1 samples per ms this is about 0.0146, and a fall from 1 to 0 comes within
    // 0.001 after about 470 samples, or 10.6 ms.
    releaseCoef = static_cast<float>(kReleaseGain * (1.0 - std::exp(-1.0 / (times[3] * samplesPerMs))));
    alternateReleaseCoef = static_cast<float>(kReleaseGain * (1.0 - std::exp(-1.0 / (times[4] * samplesPerMs))));
    // A per-block time constant applied per sample: jumps settle within a few samples.
    smoothingCoef = static_cast<float>(1.0 - std::exp(-kBlockSize / (kSmoothingMs * samplesPerMs)));
}

void CLoopEnvelope::setTime(int index, float ms)
{
    if (index >= 1 && index <= kTimeCount)
    {
        times[index - 1] = ms < kMinimumTime ? kMinimumTime : ms;
    }
    updateDerived();
}

void CLoopEnvelope::setLevel(int index, float newLevel)
{
    if (index >= 0 && index < kLevelCount)
    {
        levels[index] = newLevel;
        if (index == kLevelCount - 1)
        {
            // A finished envelope writes only when refresh is set, so without this a new final
            // level would not reach the output.
            refresh = 1;
        }
    }
    updateDerived();
}

void CLoopEnvelope::setLoopMode(float newMode)
{
    loopMode = truncateInRange(newMode, 0, kLastLoopMode);
}

void CLoopEnvelope::setRepeats(float newRepeats)
{
    repeats = truncateInRange(newRepeats, 0, kLastRepeatSetting);
}

void CLoopEnvelope::setOutputLevel(float newLevel)
{
    level = newLevel;
}

void CLoopEnvelope::setSampleRate()
{
    updateDerived();
}

// Takes effect even during a release, since step picks the coefficient for each sample.
void CLoopEnvelope::setAlternateRelease(int on)
{
    alternateRelease = on;
}

// While this is on, a closing gate is only noted in releasePending. Turning it off starts the
// release that was put off, from the value reached by then.
void CLoopEnvelope::setKeyboardHold(int on)
{
    keyboardHold = on;
    if (on == 0 && releasePending != 0)
    {
        startRelease();
    }
    releasePending = 0;
}

// Ends the envelope without a release while keyboard hold is on, and drops a waiting release so
// that lifting the hold later does not start one.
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

void CLoopEnvelope::setGateInput(const OutputPort* gatePort)
{
    gateInput = gatePort;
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
    // The port decides whether it is still in use, so the envelope keeps rendering as long as
    // inUse is set.
    active = output.inUse;
}

// The direction is fixed here because the end test in step must know from which side the value
// nears its target. From 0.8 to 0.2 it is 0 and the release ends below 0.201; from 0.1 to 0.2 it
// is 1 and it ends above 0.199.
void CLoopEnvelope::startRelease()
{
    state = kRelease;
    releaseDirection = levels[4] > value ? 1 : 0;
}

// Looks at the first four samples of the block only, and acts on changes, not on the gate's level.
// Samples 0.05, 0.3, 0.5, 0.3 after a closed gate open it once, at the third, and the fourth
// leaves it open.
void CLoopEnvelope::scanGate()
{
    if (gateInput == nullptr)
    {
        return;
    }
    for (int n = 0; n < kGateScanSamples; ++n)
    {
        const float g = gateInput->valueAt(n);
        const int next = g > kGateOpen ? 1 : (g < kGateClosed ? 0 : gate);
        if (next == gate)
        {
            continue;
        }
        gate = next;
        if (gate != 0)
        {
            state = kSegment1;
            loopCounter = 0;
            sampleCounter = 0;
            value = levels[0];
            // The value jumps to the start level, but smoothed still holds the last output, so the
            // sound glides from there instead of clicking.
            smoothingOn = 1;
        }
        else if (keyboardHold == 0)
        {
            startRelease();
        }
        else
        {
            releasePending = 1;
        }
    }
}

// One gain for the whole block, read from sample 0 of each source. With level 1, a unipolar source
// of range 0..1 at 0.5 and amount 0.2 adds 0.35; a second source at 0.8 with amount 0.5 scales by
// 0.4, giving 0.4 * 1.35 = 0.54. Without inputs the result is the level itself.
float CLoopEnvelope::levelFactor() const
{
    // Unipolar controls (velocity, aftertouch) add to the level; every other source scales it.
    float product = 1.0f;
    float sum = 0.0f;
    for (int k = 0; k < levelInputs.count; ++k)
    {
        const auto& entry = levelInputs.entries[k];
        const OutputPort& source = *entry.source;
        const float x = source.valueAt(0);
        if (source.offsetFlag == 1)
        {
            sum += (x - source.low) * (source.high - source.low) * kUnipolarScale * entry.amount;
        }
        else
        {
            product *= entry.amount * x;
        }
    }
    return product * (level + sum);
}

// loopCounter holds the passes completed before this one. With repeat setting 2 in a forward mode,
// the arrivals find 0, 1 and 2: the first two loop and the third holds, so the segments up to the
// top are heard three times. Setting 0 gives a limit of -1, which the counter does not meet.
void CLoopEnvelope::arriveAtTop()
{
    value = levels[3];
    sampleCounter = 0;
    if (loopMode < kFirstBackAndForthMode && loopCounter == kRepeatLimit[repeats])
    {
        state = kHoldTop;
        return;
    }
    state = kLoopNext[loopMode];
    // The numbers of the forward states double as the index of their start level, so mode 2 goes
    // to kSegment2 and restarts at levels[1]. A backward pass starts at the top level and needs no
    // jump.
    if (state <= kSegment3)
    {
        value = levels[state];
        smoothingOn = 1;
    }
    loopCounter += 1;
}

bool CLoopEnvelope::holdsLevel() const
{
    return state == kHoldTop || state == kHoldLevel0 || state == kHoldLevel1 || state == kHoldLevel2;
}

void CLoopEnvelope::step()
{
    // c is the count before this step, so a segment spans its length + 2 samples and ends
    // exactly on its level.
    const int c = sampleCounter;
    // The counter goes up at the top, before the way back, so the limit is one higher here. With
    // repeat setting 1 the turns see 1 and 2, and the second one holds. Setting 0 gives 0, while
    // the counter is at least 1 by the first turn.
    const int turnLimit = kRepeatLimit[repeats] + 1;
    switch (state)
    {
    case kSegment1:
        value += steps[0];
        sampleCounter += 1;
        // A length of 441 ends at c = 442, the 443rd step. Setting the level outright removes the
        // overshoot and the rounding gathered by the additions.
        if (c > segmentLengths[0])
        {
            value = levels[1];
            sampleCounter = 0;
            state = kSegment2;
        }
        break;
    case kSegment2:
        value += steps[1];
        sampleCounter += 1;
        if (c > segmentLengths[1])
        {
            value = levels[2];
            sampleCounter = 0;
            state = kSegment3;
        }
        break;
    case kSegment3:
        value += steps[2];
        sampleCounter += 1;
        if (c > segmentLengths[2])
        {
            arriveAtTop();
        }
        break;
    case kBack3:
        value -= steps[2];
        sampleCounter += 1;
        if (c > segmentLengths[2])
        {
            value = levels[2];
            sampleCounter = 0;
            if (kLoopTurn[loopMode] == kBack3)
            {
                state = loopCounter == turnLimit ? kHoldLevel2 : kSegment3;
            }
            else
            {
                state = kBack2;
            }
        }
        break;
    case kBack2:
        value -= steps[1];
        sampleCounter += 1;
        if (c > segmentLengths[1])
        {
            value = levels[1];
            sampleCounter = 0;
            if (kLoopTurn[loopMode] == kBack2)
            {
                state = loopCounter == turnLimit ? kHoldLevel1 : kSegment2;
            }
            else
            {
                state = kBack1;
            }
        }
        break;
    case kBack1:
        value -= steps[0];
        sampleCounter += 1;
        if (c > segmentLengths[0])
        {
            value = levels[0];
            sampleCounter = 0;
            // Level 0 is the lowest point, so this pass turns or holds whatever the mode says.
            state = loopCounter == turnLimit ? kHoldLevel0 : kSegment1;
        }
        break;
    case kHoldTop:
        value = levels[3];
        break;
    case kHoldLevel0:
        value = levels[0];
        break;
    case kHoldLevel1:
        value = levels[1];
        break;
    case kHoldLevel2:
        value = levels[2];
        break;
    case kRelease:
    {
        const float target = levels[4];
        value += (target - value) * (alternateRelease != 0 ? alternateReleaseCoef : releaseCoef);
        if (releaseDirection == 1 ? value > target - kReleaseEnd : value < target + kReleaseEnd)
        {
            state = kFinished;
        }
        break;
    }
    case kFinished:
        value = levels[4];
        break;
    default:
        // Output released and held again: the value stays where it was.
        break;
    }
}

int CLoopEnvelope::process()
{
    if (active == 0)
    {
        // The gate is not scanned while the output is released. A gate that opened meanwhile is
        // seen as a change in the first block after the output is acquired again.
        state = kOutputReleased;
        return state;
    }

    scanGate();
    const float factor = levelFactor();

    if (state == kFinished)
    {
        // A finished envelope writes its final level once, and again whenever that level changes.
        if (refresh != 0)
        {
            refresh = 0;
            value = 0.0f;
            const float out = factor * levels[4];
            output.fill(flushTiny(out));
        }
        return state;
    }

    // Without a buffer the envelope still steps, so its timing and the returned state go on.
    float* out = output.buffer != nullptr ? output.buffer->samples : nullptr;
    if (smoothingOn == 0 && holdsLevel())
    {
        // A held level stays for the whole block.
        step();
        smoothed = value;
        if (out != nullptr)
        {
            const float sample = factor * smoothed;
            std::fill(out, out + kBlockSize, flushTiny(sample));
        }
        refresh = 1;
        return state;
    }
    for (int n = 0; n < kBlockSize; ++n)
    {
        step();
        if (smoothingOn != 0)
        {
            smoothed += (value - smoothed) * smoothingCoef;
            if (std::fabs(value - smoothed) < kSmoothingEnd)
            {
                smoothingOn = 0;
            }
        }
        else
        {
            smoothed = value;
        }
        if (out != nullptr)
        {
            const float sample = factor * smoothed;
            out[n] = flushTiny(sample);
        }
    }
    // Arms the single write of the final level for the block after the release ends.
    refresh = 1;
    return state;
}
