#pragma once

// One parameter moving toward a controller target, one step per audio-loop pass. The step does
// not follow the sample rate.
struct ControlGlide
{
    // Remaining distance above which the fast coefficient is used.
    static const float kFastThreshold;
    // 1 - e^(-1000/44100): 2.24 % of the remaining distance per step.
    static const float kFastCoefficient;
    // 1 - e^(-125/44100): 0.283 % per step.
    static const float kSlowCoefficient;
    // A step landing closer than this ends on the target.
    static const float kSnapDistance;

    bool active = false;
    float target = 0.0f;
    float current = 0.0f;

    // The value one step further toward the target.
    float smoothControlValue() const;

    // One step; the glide becomes inactive once it has reached the target.
    void step();
};
