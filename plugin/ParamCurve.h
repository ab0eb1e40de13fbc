#pragma once

#include <cstdint>

// The value curves that turn a stored parameter value (normally 0..1) into engine units.
// Every curve reads a NaN as 0. Breakpoint curves hold their first breakpoint below 0 and their
// last one from 1 up; the stepped cutoff curves stay finite for any input.
namespace ParamCurve
{

enum class Curve : std::uint8_t
{
    none,
    pulseWidth,
    attackTime,
    decayTime,
    releaseTime,
    glideTime,
    van5Resonance,
    vsResonance,
    lfoRate,
    volume,
    filterKeyboard,
    filterEnvAmount,
    loopEnvTime,
    mixEnvTime,
    chorusRate,
    chorusDepth,
    delayTime,
    van5Cutoff,
    vsCutoff,
    fineTuneFactor,
    masterTune,
    tempoRatio,
    coarseSemitones
};

// 2 raised to 1/12.
constexpr double kSemitoneRatio = 1.0594630943592953;

float pulseWidth(float x);
float attackTime(float x);
float decayTime(float x);
float releaseTime(float x);
float glideTime(float x);
float van5Resonance(float x);
float vsResonance(float x);
float lfoRate(float x);
float volume(float x);
float filterKeyboard(float x);
// Whole semitones: the interpolated value truncated toward zero.
float filterEnvAmount(float x);
float loopEnvTime(float x);
float mixEnvTime(float x);
float chorusRate(float x);
float chorusDepth(float x);
float delayTime(float x);

// 8.3 Hz times the semitone ratio raised to trunc(120 x): 121 semitone steps up to 8499.2 Hz.
float van5Cutoff(float x);
// 15.38 Hz times 1.084 raised to trunc(100 x).
float vsCutoff(float x);
// A frequency factor from 1 (x = 0) to one semitone up (x = 1).
float fineTuneFactor(float x);
// The master tune factor, 0.97 .. 1.032354, in five straight segments.
float masterTune(float x);
// Tempo ratio of sixteen bins of width 1/16: -8 .. -2 (one beat divided by -r), then 1 .. 9 beats.
int tempoRatio(float x);
// Signed semitones -24 .. +24 shown for the two analogue coarse tunes.
int coarseSemitones(float x);

// The named curve applied to x (none gives x itself; the integer curves as floats).
float evaluate(Curve curve, float x);

} // namespace ParamCurve
