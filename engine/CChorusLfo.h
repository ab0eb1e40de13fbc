#pragma once

// Slow table oscillator that moves one chorus tap (or the stereo offsets). It runs a sine from an
// 8192-entry table and turns it into a delay factor 4^(depth x sine) through an exponential table.
// The two tables never change, so every modulator of the process reads the same copy.
class CChorusLfo
{
public:
    static constexpr int kSineSize = 8192;
    static constexpr int kExpSize = 8192;

    CChorusLfo();

    void init(float sampleRate);
    // Follows a new sample rate; the phase and the tables stay.
    void setSampleRate(float sampleRate);
    // Rate in Hz (at least 0.000001). The phase offset is kept but does not move the phase.
    void setRate(float rate, float phaseOffset);
    // Steps the phase by one sample and returns the sine there.
    float advance();
    // 4^(depth x last sine), read from the exponential table (0.25 .. 4 for depth 1).
    float factor(float depth) const;

private:
    float sampleRate;
    float samplePeriod;
    // Table position; kept in double so that slow rates keep their frequency at high sample
    // rates, where a float step would be rounded away.
    double phase;
    const float* sine;
    float rate;
    float phaseOffset;
    float lastSine;
    float expScale;
    float expCenter;
    const float* expTable;
};
