/*
 * Renders a synthesizer's stereo output block by block into a FIFO and hands it out in pieces of
 * the size the caller asks for. serve() calls renderBlock() when the FIFO is too short; that runs
 * the voice engine, sums the sounding voices, then applies chorus, delay, test tone and smoothed
 * volume. Volume and tone are atomics that the next block reads, while play mode, unison and
 * polyphony changes all end in applyVoiceAssign(), which sets the allocator's mode and may resize
 * its voice pool. Until init() has succeeded, `ready` keeps serve() on its silent path.
 */
#include "engine/CSynthEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/BlockLoops.h"
#include "engine/FlushTiny.h"

namespace
{
constexpr int kAmplifier0 = 72;
constexpr int kAmplifier1 = 73;
constexpr int kPanOutput1 = 74;
constexpr int kPanOutput2 = 75;
// The order here fixes the second index of voiceOutputs, which renderBlock() addresses with bare
// numbers: 0 is amplifier 0, 2 and 3 are the pan outputs. Reordering the list without changing
// those numbers would mix the wrong signals.
constexpr int kCachedSources[4] = { kAmplifier0, kAmplifier1, kPanOutput1, kPanOutput2 };
constexpr float kToneFrequency = 440.0f;
constexpr float kToneLevel = 0.25f;
// Time constant of the volume smoothing: after this long the gain has covered about 63 % of the
// way to a new target.
constexpr float kGainTimeMs = 40.0f;

// Because of __restrict, the gain curve must not overlap the audio buffer it is applied to.
void applyGains(float* __restrict out, const float* __restrict gains)
{
    for (int n = 0; n < kBlockSize; ++n)
    {
        out[n] = flushTiny(out[n] * gains[n]);
    }
}
}

// Starts with target and current gain at zero, so the output stays silent until setVolume() is
// called, even after a successful init().
CSynthEngine::CSynthEngine()
    : chorusOn(0),
      delayOn(0),
      fifoFill(0),
      fifoCapacity(kFifoCapacity),
      gainTarget(0.0f),
      gainCurrent(0.0f),
      toneOn(0),
      tonePhase(0.0f),
      polyphony(1),
      unison(0),
      playMode(0),
      voiceOutputs {},
      ready(false)
{
    delayLeft.clear();
    delayRight.clear();
    router.init();
}

CSynthEngine::~CSynthEngine() = default;

int CSynthEngine::init()
{
    ready = false;
    voiceEngine.init();
    router.setVoiceEngine(&voiceEngine);
    router.setEngine(this);

    fifoLeft.reset(new (std::nothrow) float[kFifoCapacity]());
    fifoRight.reset(new (std::nothrow) float[kFifoCapacity]());
    fifoFill = 0;
    // The nothrow allocations report failure as null, so both FIFOs are tested here. ready is
    // still false at this point, and serve() never reaches the null pointers.
    if (!fifoLeft || !fifoRight)
    {
        freeBuffers();
        return 1;
    }

    CControlHub& hub = voiceEngine.hub;
    // Slot 0 answers the whole key range 0..127 while the other slots are narrowed to key 0. Voice
    // 0 is then put into slot 0, which matches the polyphony of 1.
    hub.setKeyRange(0, 0, 127, CControlHub::kAnyChannel);
    for (int slot = 1; slot < CControlHub::kSlotCount; ++slot)
    {
        hub.setKeyRange(slot, 0, 0, CControlHub::kAnyChannel);
    }
    polyphony = 1;
    unison = 0;
    hub.addVoice(0, 0);

    router.initVoicePatches(-1);

    for (int v = 0; v < kVoiceCount; ++v)
    {
        for (int k = 0; k < 4; ++k)
        {
            // Acquired once and kept as pointers, so the mix in renderBlock() needs no source
            // lookup per block.
            voiceOutputs[v][k] = voiceEngine.voices[v].acquireSource(kCachedSources[k]);
        }
    }

    gainTarget.store(0.0f, std::memory_order_relaxed);
    gainCurrent = 0.0f;
    // One-pole coefficient per sample. At 44.1 samples per ms the time constant spans 1764
    // samples, which gives about 0.000567.
    gOutputGainCoef = 1.0f - std::exp(-1.0f / (gSamplesPerMs * kGainTimeMs));
    toneOn.store(0, std::memory_order_relaxed);
    tonePhase = 0.0f;

    if (chorus.init(gSampleRate) != 0)
    {
        return 1;
    }
    chorusOn.store(0, std::memory_order_relaxed);
    chorusFade.init(gSampleRate);
    if (delayLeft.init(gSampleRate) != 0 || delayRight.init(gSampleRate) != 0)
    {
        return 1;
    }
    delayOn.store(0, std::memory_order_relaxed);
    delayFade.init(gSampleRate);
    // Set last, so that a failure in the chorus or in either delay returns with the engine still
    // serving silence.
    ready = true;
    return 0;
}

// The pointer refers to a member, so it is valid only as long as the engine itself.
CPatchRouter* CSynthEngine::getPatchRouter()
{
    return &router;
}

// Writes only the first `count` samples as returned. A caller that wanted more advances its
// pointers by that number and calls again.
int CSynthEngine::processReplacing(float* left, float* right, int& count, int& more)
{
    return serve(left, right, count, more, false);
}

// Adds to what the buffers already hold, so they must contain valid audio on entry. An engine that
// is not ready leaves them untouched.
int CSynthEngine::processAccumulating(float* left, float* right, int& count, int& more)
{
    return serve(left, right, count, more, true);
}

// Shared body of both process calls. Example with an empty FIFO and count 20: a block of 32 is
// rendered, 20 are served and 12 stay. The next request for 20 renders again (44), serves 20 and
// leaves 24; the third is met from the FIFO and leaves 4.
int CSynthEngine::serve(float* left, float* right, int& count, int& more, bool accumulate)
{
    if (!ready)
    {
        // Not initialised: the whole request is served as silence.
        if (!accumulate && count > 0)
        {
            std::fill(left, left + count, 0.0f);
            std::fill(right, right + count, 0.0f);
        }
        more = 0;
        return 0;
    }

    // At most one block per call, and only when the FIFO cannot serve the request, so the fill
    // never exceeds 63 samples.
    if (fifoFill < count)
    {
        // renderBlock() writes at the current fill position, so the fill may be raised only after
        // it returns.
        renderBlock();
        fifoFill += kBlockSize;
    }
    // A request above the fill is cut to it, and a negative one becomes zero, which skips the
    // copying altogether.
    const int served = std::max(0, std::min(fifoFill, count));
    count = served;
    if (served > 0)
    {
        if (accumulate)
        {
            for (int i = 0; i < served; ++i)
            {
                left[i] += fifoLeft[i];
                right[i] += fifoRight[i];
            }
        }
        else
        {
            std::memcpy(left, fifoLeft.get(), sizeof(float) * static_cast<size_t>(served));
            std::memcpy(right, fifoRight.get(), sizeof(float) * static_cast<size_t>(served));
        }
        const size_t rest = sizeof(float) * static_cast<size_t>(fifoFill - served);
        // Moves the unserved samples to the front, so that reading always starts at index 0.
        // Source and destination can overlap, which rules out memcpy here.
        std::memmove(fifoLeft.get(), fifoLeft.get() + served, rest);
        std::memmove(fifoRight.get(), fifoRight.get() + served, rest);
        fifoFill -= served;
    }
    more = fifoFill > 0 ? 1 : 0;
    return 0;
}

// Appends one block behind the samples still waiting. Notes are dispatched before the voices
// render, so that they sound in this block. The tone is added after the effects and therefore
// stays dry, but before the gain, so the volume applies to it too.
void CSynthEngine::renderBlock()
{
    voiceEngine.dispatchNotes();
    voiceEngine.renderVoices();

    float* left = fifoLeft.get() + fifoFill;
    float* right = fifoRight.get() + fifoFill;
    std::fill(left, left + kBlockSize, 0.0f);
    std::fill(right, right + kBlockSize, 0.0f);

    // The Van5 chain ends in amplifier 0 and is centred; the VS chain ends in the pan module.
    for (int v = 0; v < kVoiceCount; ++v)
    {
        if (voiceEngine.voices[v].active == 0)
        {
            continue;
        }
        const float* centre = voiceOutputs[v][0]->samples();
        // Pan output 2 feeds the left side and pan output 1 the right; the centre signal goes to
        // both.
        addSum(left, centre, voiceOutputs[v][3]->samples());
        addSum(right, centre, voiceOutputs[v][2]->samples());
    }

    applyChorus(left, right);
    applyDelay(left, right);

    if (toneOn.load(std::memory_order_relaxed) == 1)
    {
        const float table = static_cast<float>(kSineTableLength);
        // Distance in table entries per sample: the table length times 440 divided by the sample
        // rate.
        const float step = table * gSamplePeriod * kToneFrequency;
        for (int i = 0; i < kBlockSize; ++i)
        {
            tonePhase += step;
            // Takes off whole table lengths, which keeps the phase from growing and losing float
            // precision.
            tonePhase -= table * std::trunc(tonePhase / table);
            const int k = static_cast<int>(tonePhase);
            const float f = tonePhase - static_cast<float>(k);
            // Linear interpolation between neighbours. With k at the last entry of the period, k +
            // 1 equals kSineTableLength, so the table must hold one extra entry there.
            const float s = ((1.0f - f) * gSineTable[k] + f * gSineTable[k + 1]) * kToneLevel;
            left[i] += s;
            right[i] += s;
        }
    }

    const float target = gainTarget.load(std::memory_order_relaxed);
    const float coef = gOutputGainCoef;
    float gain = gainCurrent;
    // Once the gain reaches a value it maps onto itself, the rest of the block holds it.
    float gains[kBlockSize];
    int i = 0;
    while (i < kBlockSize)
    {
        // Moves the gain by a fixed share of its remaining distance each sample, which avoids
        // clicks on volume changes. From 0 towards 1 with a coefficient of 0.000567, the first
        // values are 0.000567 and about 0.00113.
        const float next = flushTiny(gain - (gain - target) * coef);
        // Target and coefficient are constant within the block, so each value depends on the
        // previous one alone and an unchanged value stays unchanged. Rounding can make that happen
        // slightly short of the target, which is why the test compares with the previous gain and
        // not with the target.
        const bool settled = sameBits(next, gain);
        gain = next;
        gains[i++] = gain;
        if (settled)
        {
            break;
        }
    }
    std::fill(gains + i, gains + kBlockSize, gain);
    applyGains(left, gains);
    applyGains(right, gains);
    gainCurrent = gain;
}

// Has three paths: switched off with no fade left, fully on, and fading. When off, the sound
// passes unchanged but the chorus still receives the block through feed().
void CSynthEngine::applyChorus(float* left, float* right)
{
    const bool on = chorusOn.load(std::memory_order_relaxed) != 0;
    if (!chorusFade.runs(on))
    {
        chorus.feed(left, right, kBlockSize);
        return;
    }
    if (!chorusFade.blends(on))
    {
        // Input and output are the same buffers here, so CChorus::process() has to tolerate that.
        chorus.process(left, right, left, right, kBlockSize);
        return;
    }
    float shares[kBlockSize];
    float dryLeft[kBlockSize];
    float dryRight[kBlockSize];
    // One set of shares serves both channels, which keeps left and right fading in step. The fade
    // advances once per block, and only on this path.
    chorusFade.advance(on, shares, kBlockSize);
    // process() overwrites left and right with its result, so the dry signal is saved first for
    // the blend.
    std::copy(left, left + kBlockSize, dryLeft);
    std::copy(right, right + kBlockSize, dryRight);
    chorus.process(dryLeft, dryRight, left, right, kBlockSize);
    CEffectFade::blend(shares, dryLeft, left, kBlockSize);
    CEffectFade::blend(shares, dryRight, right, kBlockSize);
}

void CSynthEngine::applyDelay(float* left, float* right)
{
    const bool on = delayOn.load(std::memory_order_relaxed) != 0;
    // Checked before any processing, because the lines must be empty by the time the first block
    // enters them.
    if (delayFade.starts(on))
    {
        // A delay switched on repeats nothing it heard before.
        delayLeft.clear();
        delayRight.clear();
    }
    if (!delayFade.runs(on))
    {
        return;
    }
    if (!delayFade.blends(on))
    {
        delayLeft.process(left, left, kBlockSize);
        delayRight.process(right, right, kBlockSize);
        return;
    }
    // While the delay fades, what enters its lines fades with it, so that the first echo of a
    // delay switched on rises as smoothly as the switch itself.
    float shares[kBlockSize];
    float dryLeft[kBlockSize];
    float dryRight[kBlockSize];
    float sendLeft[kBlockSize];
    float sendRight[kBlockSize];
    delayFade.advance(on, shares, kBlockSize);
    for (int i = 0; i < kBlockSize; ++i)
    {
        dryLeft[i] = left[i];
        dryRight[i] = right[i];
        // With a share of 0.25, for instance, a sample of 0.8 enters the line as 0.2. The dry copy
        // keeps the full 0.8 for the blend below.
        sendLeft[i] = shares[i] * left[i];
        sendRight[i] = shares[i] * right[i];
    }
    delayLeft.process(sendLeft, left, kBlockSize);
    delayRight.process(sendRight, right, kBlockSize);
    CEffectFade::blend(shares, dryLeft, left, kBlockSize);
    CEffectFade::blend(shares, dryRight, right, kBlockSize);
}

// The global rate is written first because CSynthVoice::setSampleRate() takes no argument and its
// filters read gSampleRate.
void CSynthEngine::setSampleRate(float rate)
{
    gSampleRate = rate;
    voiceEngine.setSampleRate(rate);
    // The output smoothing keeps its 40 ms at every rate.
    gOutputGainCoef = 1.0f - std::exp(-1.0f / (gSamplesPerMs * kGainTimeMs));
    chorus.setSampleRate(rate);
    chorusFade.setSampleRate(rate);
    delayLeft.setSampleRate(rate);
    delayRight.setSampleRate(rate);
    delayFade.setSampleRate(rate);
}

int CSynthEngine::resizeBuffers()
{
    int failed = chorus.resizeForRate();
    // `|=` evaluates each call, so a ring that fails does not stop the others from being resized.
    failed |= delayLeft.resizeForRate();
    failed |= delayRight.resizeForRate();
    return failed;
}

void CSynthEngine::reset()
{
    for (CSynthVoice& voice : voiceEngine.voices)
    {
        voice.stop();
    }
    delayLeft.clear();
    delayRight.clear();
    if (fifoLeft && fifoRight)
    {
        // Clears the contents but keeps fifoFill, so samples already waiting are served as silence
        // and the sample count stays continuous.
        std::fill(fifoLeft.get(), fifoLeft.get() + kFifoCapacity, 0.0f);
        std::fill(fifoRight.get(), fifoRight.get() + kFifoCapacity, 0.0f);
    }
}

void CSynthEngine::allNotesOff()
{
    voiceEngine.queueAllNotesOff();
}

// Stores the target only; renderBlock() glides towards it. Relaxed order is enough because no
// other data depends on the value.
void CSynthEngine::setVolume(float gain)
{
    gainTarget.store(gain, std::memory_order_relaxed);
}

// renderBlock() compares with exactly 1, so other non-zero values leave the tone off.
void CSynthEngine::setA440(int on)
{
    toneOn.store(on, std::memory_order_relaxed);
}

void CSynthEngine::setPlayMode(int mode)
{
    playMode = mode;
    applyVoiceAssign(unison);
}

void CSynthEngine::setUnison(int on)
{
    unison = on;
    applyVoiceAssign(on);
}

// Rebuilds the pool of slot 0 as voices 0 to voiceCount - 1. The count must not exceed
// kVoiceCount, which setPolyphony() ensures by clamping. With a count of 4, voices 0 to 3 join and
// the gates from voice 4 upwards close.
void CSynthEngine::setAllocatorPool(int voiceCount)
{
    CControlHub& hub = voiceEngine.hub;
    for (int v = 0; v < kVoiceCount; ++v)
    {
        hub.removeVoice(0, v);
    }
    for (int v = 0; v < voiceCount; ++v)
    {
        hub.addVoice(0, v);
    }
    // Voices outside the pool release.
    for (int v = std::max(voiceCount, 0); v < kVoiceCount; ++v)
    {
        hub.setVoiceGate(v, 0);
    }
}

void CSynthEngine::setPolyphony(int n)
{
    polyphony = std::min(n, kVoiceCount);
    voiceEngine.queueAllNotesOff();
    // Sets the pool here because applyVoiceAssign() leaves it alone when a polyphonic mode runs
    // with unison or with a single voice.
    if (playMode == CVoiceAllocator::kCyclic || playMode == CVoiceAllocator::kReset || unison != 0)
    {
        setAllocatorPool(polyphony);
    }
    applyVoiceAssign(unison);
}

// Sounding notes are ended first, since the mode and pool they were assigned under are about to
// change. With polyphony 4 and no unison, a cyclic mode gets 4 voices and a mono mode gets 1. With
// unison, a mono mode gets all 4, while a cyclic mode becomes low-note and keeps the pool it had.
void CSynthEngine::applyVoiceAssign(int u)
{
    voiceEngine.queueAllNotesOff();
    const bool polyphonicMode = playMode == CVoiceAllocator::kCyclic || playMode == CVoiceAllocator::kReset;
    if (u == 0 && polyphony != 1)
    {
        // Polyphonic modes spread over the voices; a mono mode without unison plays one voice.
        router.setAssignMode(0, playMode);
        setAllocatorPool(polyphonicMode ? polyphony : 1);
        return;
    }
    if (polyphonicMode)
    {
        // Unison or a single voice turns the polyphonic modes into low-note mono.
        router.setAssignMode(0, CVoiceAllocator::kLowNote);
        return;
    }
    router.setAssignMode(0, playMode);
    setAllocatorPool(polyphony);
}

void CSynthEngine::freeBuffers()
{
    // Cleared before the buffers go, so that later calls take the silent path. init() also calls
    // this after a failed allocation, when the chorus and delays have not been initialised yet.
    ready = false;
    voiceEngine.freeBuffers();
    fifoLeft.reset();
    fifoRight.reset();
    chorus.free();
    delayLeft.free();
    delayRight.free();
}
