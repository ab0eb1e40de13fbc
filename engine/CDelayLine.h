#pragma once

#include "engine/SampleRing.h"

// One channel of the stereo delay: a ring with feedback, a smoothed wet level and a crossfade
// between the old and the new read position whenever the time changes. A crossfade runs to its
// end before the line takes the next time, so a moving time never jumps.
//
// The ring holds the longest time at the rate it was sized for, so times in ms mean the same at
// every rate: 262144 samples at 44.1 kHz, proportionally more or fewer at other rates. Sizing
// allocates, so it happens only in init and resizeForRate, never while the line is processed.
class CDelayLine
{
public:
    // Ring length at 44.1 kHz; the longest time is this many samples at 44.1 kHz (about 5944 ms).
    static constexpr int kReferenceLength = 262144;
    static constexpr float kReferenceRate = 44100.0f;
    // The longest ring: the longest time at 352.8 kHz.
    static constexpr int kMaxLength = 2097152;
    static constexpr float kMaxFeedback = 0.99f;

    CDelayLine();

    // Samples of a ring that holds the longest time at the rate.
    static int ringLength(float sampleRate);

    // Allocates and clears a ring for the rate; delay time 1000 ms, no feedback, fully wet.
    // Returns 0 on success, 1 when the ring cannot be allocated.
    int init(float sampleRate);
    // Recomputes every rate-derived value so that times in ms keep their meaning. A real change
    // of rate clears the ring (its audio was recorded at the old rate). Does not allocate: until
    // resizeForRate runs, times longer than the ring holds are shortened to fit.
    void setSampleRate(float sampleRate);
    // Replaces the ring by a cleared one sized for the current rate when its length differs.
    // Allocates: never call it while the line may be processed. Returns 0 on success, 1 when the
    // new ring cannot be allocated (the old one stays).
    int resizeForRate();
    // Wet level 0..1 (the dry part is 1 - mix).
    void setMix(float value);
    // Feedback 0..1, held at 0.99 at most.
    void setFeedback(float value);
    // Free: value in ms. Synced: value is a tempo ratio, r beats for r >= 0 and one beat
    // divided by -r for r < 0; a tempo of 0 keeps the previous time.
    void setTime(bool sync, float value, double tempo);
    void clear();
    // Reads in and mixes into out: out keeps (1 - mix) of its own content as the dry signal, so
    // in and out are normally the same block.
    void process(const float* in, float* out, int count);
    void free();

private:
    int delaySamples(float timeMs) const;
    int tapIndex(int delay) const;
    void updateRate(float rate);

    float sampleRate;
    float samplesPerMs;
    // Progress of the running crossfade toward fadeDelay, 0..1; 1.0 when none runs.
    float crossfade;
    float crossfadeStep;
    float smoothCoef;
    float mixTarget;
    float mixCurrent;
    SampleRing buffer;
    int lastWrite;
    int writeIndex;
    float feedbackCurrent;
    float feedbackTarget;
    float maxTimeMs;
    float currentTimeMs;
    float targetTimeMs;
    int currentDelay;
    int targetDelay;
    // The time the running crossfade moves to; targets that arrive meanwhile wait for its end.
    float fadeTimeMs;
    int fadeDelay;
};
