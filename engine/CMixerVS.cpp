/*
 * Mixes up to four inputs by a position in a unit square, where each input sits at one corner.
 * Each block, process scans the gate, takes the position from the pad or from a looping envelope
 * through four points, adds the modulation sums, smooths the result and turns it into four gains.
 * The unsmoothed position lives in sample 0 of two pool buffers, which the envelope, the
 * modulation and startRelease share. init has to run first, since it takes those buffers and sets
 * the smoothing coefficient.
 */
#include "engine/CMixerVS.h"

#include "engine/BlockLoops.h"
#include "engine/FloatToInt.h"
#include "engine/FlushTiny.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Between the two thresholds the gate keeps its previous state, so small wavering does not restart
// the envelope.
constexpr float kGateOpen = 0.4f;
constexpr float kGateClosed = 0.1f;
constexpr int kGateScanSamples = 4;
// Time constant (ms) of the per-block position smoother.
constexpr double kSmoothingMs = 5.0;
// Ends the approach to a target near 0, which would otherwise go on through ever smaller values.
// Between 0.5 and 1 floats lie about 6e-8 apart, so there it applies only once both are equal.
constexpr float kSmoothingSnap = 1e-8f;
// The segment clock stops here instead of overflowing during an endless hold.
constexpr int kSegmentSampleLimit = INT_MAX - kBlockSize;

// Modulation turns the (X, Y) sums by -45 degrees and scales them by sqrt 2, so an X sum moves
// the position along the diagonal and a Y sum across it.
const float kTurnCos = std::cos(-0.785375f) * std::sqrt(2.0f);
const float kTurnSin = std::sin(-0.785375f) * std::sqrt(2.0f);

// Loop modes from this one on turn back at the top point instead of jumping.
constexpr int kFirstBackAndForthMode = 4;
// By loop mode: the segment after the position reaches point 3 ...
constexpr int kLoopNext[CMixerVS::kLastLoopMode + 1] = {
    CMixerVS::kHoldPoint3,   CMixerVS::kToPoint1,     CMixerVS::kToPoint2,     CMixerVS::kToPoint3,
    CMixerVS::kBackToPoint2, CMixerVS::kBackToPoint2, CMixerVS::kBackToPoint2,
};
// ... and the backward segment whose end turns forward again.
constexpr int kLoopTurn[CMixerVS::kLastLoopMode + 1] = {
    CMixerVS::kHoldPoint3,   CMixerVS::kHoldPoint3,   CMixerVS::kHoldPoint3,   CMixerVS::kHoldPoint3,
    CMixerVS::kBackToPoint0, CMixerVS::kBackToPoint1, CMixerVS::kBackToPoint2,
};
// By repeat setting: the completed passes after which the loop stops (-1: never).
constexpr int kRepeatLimit[CMixerVS::kLastRepeatSetting + 1] = { -1, 1, 2, 3, 4, 5, 6, 7 };

float unit(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// Reads only sample 0 of each source, so modulation changes once per block.
float sumInputs(const InputList<16>& list)
{
    float sum = 0.0f;
    for (int k = 0; k < list.count; ++k)
    {
        sum += list.entries[k].source->valueAt(0) * list.entries[k].amount;
    }
    return sum;
}

void smoothToward(float& smoothed, float target, float coef)
{
    if (smoothed != target)
    {
        smoothed += (target - smoothed) * coef;
        if (std::fabs(target - smoothed) < kSmoothingSnap)
        {
            smoothed = target;
        }
    }
}
} // namespace

CMixerVS::CMixerVS()
    : pool(nullptr),
      sustain(0),
      keyboardHold(0),
      releasePending(0),
      padX(0.0f),
      padY(0.0f),
      envelopeOn(0),
      pointX {},
      pointY {},
      times {},
      gatePadX(0.0f),
      gatePadY(0.0f),
      workX {},
      workY {},
      envelopeState(0),
      loopMode(0),
      repeats(0),
      repeatCounter(0),
      segmentSamples(0),
      releaseStartX(0.0f),
      releaseStartY(0.0f),
      xCell(nullptr),
      yCell(nullptr),
      smoothedX(0.0f),
      smoothedY(0.0f),
      smoothingCoef(0.0f),
      inputs {},
      inputPresent {},
      inputLevels {},
      level(0.0f),
      previousGate(0),
      gateInput(nullptr)
{
    // The amount setters compare the key of every slot, used or not, so the keys need a defined
    // value from the start.
    modulationListsToZero();
}

CMixerVS::~CMixerVS() = default;

void CMixerVS::modulationListsToZero()
{
    for (auto& e : xInputs.entries)
    {
        e.key = 0;
    }
    for (auto& e : yInputs.entries)
    {
        e.key = 0;
    }
}

int CMixerVS::init(SignalBufferPool* bufferPool)
{
    pool = bufferPool;
    xCell = pool->take();
    yCell = pool->take();
    for (int i = 0; i < kInputCount; ++i)
    {
        inputPresent[i] = 0;
        inputLevels[i] = 1.0f;
    }
    level = 1.0f;
    xInputs.reset();
    yInputs.reset();
    sustain = 0;
    keyboardHold = 0;
    releasePending = 0;
    output = OutputPort {};
    // The smoothed position starts at (0, 0), the corner of input 0, and glides from there in the
    // first blocks.
    smoothedX = 0.0f;
    smoothedY = 0.0f;
    setSampleRate();
    return 0;
}

// Call again when the engine rate changes. At 44.1 samples per ms and 32-sample blocks the
// coefficient is about 0.135, so seven blocks, about 5 ms, cover some 64 percent of a jump.
void CMixerVS::setSampleRate()
{
    // Per-block one-pole coefficient of the position smoother.
    smoothingCoef = static_cast<float>(1.0 - std::exp(-kBlockSize / (kSmoothingMs * gSamplesPerMs)));
}

void CMixerVS::setPad(float x, float y)
{
    padX = x;
    padY = y;
}

// Points 0 to 3 form the path and point 4 is the release target. An index out of range is ignored.
void CMixerVS::setEnvelopePoint(int index, float x, float y)
{
    if (index >= 0 && index < kPointCount)
    {
        pointX[index] = x;
        pointY[index] = y;
    }
}

// Times 0 to 2 belong to the three path segments, in both directions; 3 and 4 are the two release
// times.
void CMixerVS::setEnvelopeTime(int index, float ms)
{
    if (index >= 0 && index < kPointCount)
    {
        times[index] = ms;
    }
}

void CMixerVS::setEnvelopeOn(int on)
{
    envelopeOn = static_cast<unsigned char>(on & 0xff);
}

void CMixerVS::setLoopMode(float value)
{
    loopMode = truncateInRange(value, 0, kLastLoopMode);
}

void CMixerVS::setRepeats(float value)
{
    repeats = truncateInRange(value, 0, kLastRepeatSetting);
}

void CMixerVS::setSustain(int on)
{
    sustain = on;
}

// Turning the hold off starts a release that the closing gate had put off.
void CMixerVS::setKeyboardHold(int on)
{
    keyboardHold = on;
    if (on == 0 && releasePending != 0)
    {
        startRelease();
    }
    releasePending = 0;
}

// Only forgets the waiting release; the envelope state stays, so lifting the hold later leaves the
// envelope running or holding.
void CMixerVS::dropPendingRelease()
{
    if (keyboardHold != 0)
    {
        releasePending = 0;
    }
}

// The index is not checked and must be below kInputCount. The source is kept as a pointer and read
// in each rendered block, so it has to stay alive until it is disconnected.
void CMixerVS::connectInput(int input, const OutputPort* source)
{
    inputs[input] = source;
    inputPresent[input] = 1;
}

void CMixerVS::disconnectInput(int input)
{
    // The old pointer stays in place but is not read while this flag is 0.
    inputPresent[input] = 0;
}

void CMixerVS::setInputLevel(int input, float value)
{
    inputLevels[input] = value;
}

void CMixerVS::connectGate(const OutputPort* gate)
{
    gateInput = gate;
}

void CMixerVS::disconnectGate()
{
    gateInput = nullptr;
}

int CMixerVS::connectXInput(const OutputPort* source, int key)
{
    return xInputs.add(key, source);
}

int CMixerVS::connectYInput(const OutputPort* source, int key)
{
    return yInputs.add(key, source);
}

void CMixerVS::disconnectXInput(int key)
{
    xInputs.remove(key);
}

void CMixerVS::disconnectYInput(int key)
{
    yInputs.remove(key);
}

void CMixerVS::setXInputAmount(int key, float amount)
{
    for (auto& e : xInputs.entries)
    {
        if (e.key == key)
        {
            e.amount = amount;
        }
    }
}

void CMixerVS::setYInputAmount(int key, float amount)
{
    for (auto& e : yInputs.entries)
    {
        if (e.key == key)
        {
            e.amount = amount;
        }
    }
}

OutputPort* CMixerVS::acquireOutput()
{
    return output.acquire(*pool);
}

void CMixerVS::releaseOutput()
{
    output.release(*pool);
}

// Both buffers must exist; process checks them before it gets here.
void CMixerVS::setCells(float x, float y)
{
    xCell->samples[0] = x;
    yCell->samples[0] = y;
}

// Starts from the cells, which after a block hold the modulated and clamped position but not the
// smoothed one. Restarting the clock makes the release time count from here.
void CMixerVS::startRelease()
{
    segmentSamples = 0;
    releaseStartX = xCell != nullptr ? xCell->samples[0] : 0.0f;
    releaseStartY = yCell != nullptr ? yCell->samples[0] : 0.0f;
    // The choice between the two release times is made once; a later change of sustain does not
    // affect a release under way.
    envelopeState = sustain != 0 ? kAlternateRelease : kRelease;
}

// Also runs while the envelope is off, so the gate state and the stored pad position stay current.
void CMixerVS::scanGate()
{
    if (gateInput == nullptr)
    {
        return;
    }
    for (int n = 0; n < kGateScanSamples; ++n)
    {
        const float g = gateInput->valueAt(n);
        const int gate = g > kGateOpen ? 1 : (g < kGateClosed ? 0 : previousGate);
        if (gate == previousGate)
        {
            continue;
        }
        if (gate != 0)
        {
            // The envelope points later shift by how far the pad has moved since this moment.
            gatePadX = padX;
            gatePadY = padY;
            for (int i = 0; i < kPointCount; ++i)
            {
                workX[i] = pointX[i];
                workY[i] = pointY[i];
            }
            envelopeState = kToPoint1;
            repeatCounter = 0;
            segmentSamples = 0;
        }
        else if (keyboardHold == 0)
        {
            startRelease();
        }
        else
        {
            releasePending = 1;
        }
        previousGate = gate;
    }
}

// Called once t has reached the end of a segment. The clock restarts and t keeps the time left
// over: at 44.1 samples per ms a 10 ms segment is passed at 10.16 ms, so the next one is entered
// at 0.16 ms.
void CMixerVS::chooseNextSegment(float& t, float duration)
{
    const int limit = kRepeatLimit[repeats];
    // repeatCounter holds the passes finished earlier. With repeat setting 2 the arrivals at point
    // 3 find 0, 1 and 2, and the third one holds. Setting 0 gives -1, which is not met, so the
    // loop goes on.
    if (envelopeState == kToPoint3 && loopMode < kFirstBackAndForthMode && repeatCounter == limit)
    {
        envelopeState = kHoldPoint3;
        return;
    }
    segmentSamples = 0;
    t -= duration;
    switch (envelopeState)
    {
    case kToPoint1:
        envelopeState = kToPoint2;
        break;
    case kToPoint2:
        envelopeState = kToPoint3;
        break;
    case kToPoint3:
        envelopeState = kLoopNext[loopMode];
        repeatCounter += 1;
        break;
    case kBackToPoint2:
        if (kLoopTurn[loopMode] == kBackToPoint2)
        {
            // Point 3 has already counted this pass, hence the limit plus one. With repeat setting
            // 1 the first turn sees 1 and goes forward, and the second sees 2 and holds.
            envelopeState = repeatCounter == limit + 1 ? kHoldPoint2 : kToPoint3;
        }
        else
        {
            envelopeState = kBackToPoint1;
        }
        break;
    case kBackToPoint1:
        if (kLoopTurn[loopMode] == kBackToPoint1)
        {
            envelopeState = repeatCounter == limit + 1 ? kHoldPoint1 : kToPoint2;
        }
        else
        {
            envelopeState = kBackToPoint0;
        }
        break;
    // Here only kBackToPoint0 is left, and point 0 is the end of the path, so the position turns
    // or holds whatever the mode.
    default:
        envelopeState = repeatCounter == limit + 1 ? kHoldPoint0 : kToPoint1;
        break;
    }
}

// Interpolates in a straight line: from 0.2 to 0.8, at 25 of 100 ms, gives 0.35. Returns true when
// the segment was over; the cells are then not written and the caller has to step again.
bool CMixerVS::moveAlong(int from, int to, float duration, float& t)
{
    // A time of 0 fails this test, so the segment is skipped and nothing is divided by zero.
    if (t < duration)
    {
        setCells(workX[from] + (workX[to] - workX[from]) * t / duration,
                 workY[from] + (workY[to] - workY[from]) * t / duration);
        return false;
    }
    chooseNextSegment(t, duration);
    return true;
}

bool CMixerVS::stepEnvelope(float& t)
{
    switch (envelopeState)
    {
    case kToPoint1:
        return moveAlong(0, 1, times[0], t);
    case kToPoint2:
        return moveAlong(1, 2, times[1], t);
    case kToPoint3:
        return moveAlong(2, 3, times[2], t);
    case kBackToPoint2:
        return moveAlong(3, 2, times[2], t);
    case kBackToPoint1:
        return moveAlong(2, 1, times[1], t);
    case kBackToPoint0:
        return moveAlong(1, 0, times[0], t);
    case kRelease:
    case kAlternateRelease:
    {
        const float duration = envelopeState == kRelease ? times[3] : times[4];
        if (t < duration)
        {
            setCells(releaseStartX + (workX[4] - releaseStartX) * t / duration,
                     releaseStartY + (workY[4] - releaseStartY) * t / duration);
            return false;
        }
        // Arrived: the position stays at the last point.
        setCells(workX[4], workY[4]);
        return true;
    }
    default:
    {
        // Relies on the hold states being numbered in a row from kHoldPoint0, in the order of
        // their points.
        const int held = std::clamp(envelopeState - kHoldPoint0, 0, 3);
        setCells(workX[held], workY[held]);
        return false;
    }
    }
}

void CMixerVS::process()
{
    if (output.holders == 0)
    {
        return;
    }
    if (output.buffer == nullptr || xCell == nullptr || yCell == nullptr)
    {
        output.clear();
        return;
    }

    scanGate();

    if (envelopeOn == 0)
    {
        setCells(padX, padY);
    }
    else
    {
        for (int i = 0; i < kPointCount; ++i)
        {
            // Moving the pad after the gate shifts the whole path. With the pad at 0.5 then and
            // 0.7 now, a point at 0.4 becomes 0.6, and one at 0.9 is clamped to 1.
            workX[i] = unit(padX - gatePadX + pointX[i]);
            workY[i] = unit(padY - gatePadY + pointY[i]);
        }
        // Envelope time in ms, taken from the sample count of the current segment. It advances
        // only while the envelope is on.
        float t = static_cast<float>(segmentSamples) * gSamplePeriod * 1000.0f;
        // The second step places the position in the segment or hold that the first one has just
        // chosen. After an arrived release it repeats the same point.
        if (stepEnvelope(t))
        {
            stepEnvelope(t);
        }
        if (segmentSamples <= kSegmentSampleLimit)
        {
            segmentSamples += kBlockSize;
        }
    }

    float& cellX = xCell->samples[0];
    float& cellY = yCell->samples[0];
    const float sumX = sumInputs(xInputs);
    const float sumY = sumInputs(yInputs);
    // Both factors are close to 1 in size and kTurnSin is negative. An X sum of 0.1 therefore adds
    // 0.1 to both coordinates, while a Y sum of 0.1 adds 0.1 to x and takes 0.1 from y.
    cellX += kTurnCos * sumX - kTurnSin * sumY;
    cellY += kTurnSin * sumY + kTurnCos * sumX;
    // Clamping keeps the corner weights below from turning negative.
    cellX = unit(cellX);
    cellY = unit(cellY);

    smoothToward(smoothedX, cellX, smoothingCoef);
    smoothToward(smoothedY, cellY, smoothingCoef);

    const float x = smoothedX;
    const float y = smoothedY;
    // Bilinear weights: inputs 0 to 3 sit at (0,0), (1,0), (1,1) and (0,1). At x = 0.25 and y =
    // 0.5 they are 0.375, 0.125, 0.125 and 0.375. The weights add up to 1 before the levels apply,
    // and they stay fixed for the block.
    const float gains[kInputCount] = {
        level * inputLevels[0] * (1.0f - x) * (1.0f - y),
        level * inputLevels[1] * x * (1.0f - y),
        level * inputLevels[2] * x * y,
        level * inputLevels[3] * (1.0f - x) * y,
    };

    // Inputs at zero gain add nothing, so only the others are summed.
    float sum[kBlockSize] = {};
    for (int i = 0; i < kInputCount; ++i)
    {
        if (inputPresent[i] != 0 && gains[i] != 0.0f)
        {
            addScaled(sum, inputs[i]->samples(), gains[i]);
        }
    }
    float* out = output.buffer->samples;
    for (int n = 0; n < kBlockSize; ++n)
    {
        out[n] = flushTiny(sum[n]);
    }
}
