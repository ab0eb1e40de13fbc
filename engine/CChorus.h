#pragma once

#include "engine/CChorusLfo.h"

#include "engine/SampleRing.h"

// Stereo chorus: the mono sum feeds one ring from which up to three modulated taps are read on
// each side; a slow fourth modulator swings the left and right tap offsets in opposite directions.
// Taps are read with inverted quadratic B-spline weights, so the wet signal is phase-inverted.
// The second and third taps fade in and out when the type changes.
class CChorus
{
public:
    // The taps reach at most four times the centre plus the stereo offset swing: 85 ms with the
    // router's settings. The ring holds this much at its rate.
    static constexpr float kLongestTapMs = 100.0f;
    // The longest ring: the longest tap at 655 kHz.
    static constexpr int kMaxLength = 65536;

    CChorus();

    // Power-of-two samples of a ring that holds the longest tap at the rate.
    static int ringLength(float sampleRate);

    // Allocates and clears a ring for the rate and sets up the four modulators. Returns 0 on
    // success, 1 when the ring cannot be allocated.
    int init(float sampleRate);
    // Recomputes every rate-derived value so that times in ms and rates in Hz keep their meaning.
    // A real change of rate drops the audio held in the ring. Does not allocate.
    void setSampleRate(float sampleRate);
    // Replaces the ring by a cleared one sized for the current rate when its length differs.
    // Allocates: never call it while the chorus may be processed. Returns 0 on success, 1 when
    // the new ring cannot be allocated (the old one stays).
    int resizeForRate();
    // wet 0..1, type = number of extra taps (0..2), center and depth of the taps (ms, depth at
    // most 1), tap modulation rate in Hz, stereo offset rate in Hz and offset depth.
    void setParams(float wet, int type, float center, float depth, float rate, float offsetRate,
                   float offsetDepth);
    // Reads the ring delayMs behind the most recent sample (inverted quadratic B-spline).
    float readTap(float delayMs) const;
    // Processes count samples; the outputs may be the inputs (in-place processing).
    void process(const float* inL, const float* inR, float* outL, float* outR, int count);
    // Only writes the input into the ring, while the chorus is switched off: switched on, its
    // taps then read the signal as it is, never a seam between old and new audio.
    void feed(const float* inL, const float* inR, int count);
    void free();

private:
    void updateRate(float rate);

    float sampleRate;
    float samplesPerMs;
    // The smoothing runs in double: at high rates the per-sample step of a float state would be
    // rounded away before the state reaches its target.
    double smoothCoef;
    float wetTarget;
    float dryTarget;
    double wetCurrent;
    double dryCurrent;
    SampleRing buffer;
    int mask;
    int lastWrite;
    int writeIndex;
    CChorusLfo modulators[4];
    double depthCurrent;
    float depthTarget;
    float centerTarget;
    double centerCurrent;
    float tapFactor1;
    float tapFactor2;
    float tapFactor3;
    // Fades of the second and third taps: 1 while the type uses the tap, moving to 0 when it
    // stops using it; a tap and its modulator run while its fade is above 0.
    float tapLevel2;
    float tapLevel3;
    float tapFadeStep;
    float offsetDepth;
    int type;
    float offsetLeft;
    float offsetRight;
};
