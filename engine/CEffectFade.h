#pragma once

// Switches an effect in and out without a step in the signal. While the switch moves, the
// effect's output is blended with its input, the effect's share following an S-shaped curve
// over kFadeMs: the fade starts and ends without a corner. Fully on, the effect's output passes
// unchanged; fully off, the effect is not run at all.
class CEffectFade
{
public:
    static constexpr float kFadeMs = 10.0f;

    // Fully off, with the step of a fade at the rate.
    void init(float sampleRate);
    // Keeps the fade where it is and its length in ms.
    void setSampleRate(float sampleRate);

    // Whether the effect runs in this block: its switch is on, or it is still fading out.
    bool runs(bool on) const { return on || progress > 0.0f; }
    // Whether the effect's output must be blended with its input in this block.
    bool blends(bool on) const { return on ? progress < 1.0f : progress > 0.0f; }
    // Whether the effect starts from fully off in this block.
    bool starts(bool on) const { return on && progress == 0.0f; }

    // Moves the fade one step per sample toward the switch and writes the effect's share of each
    // sample, 0..1.
    void advance(bool on, float* shares, int count);

    // Mixes an effect's output (out, in place) with its input (dry) by the effect's shares.
    static void blend(const float* shares, const float* dry, float* out, int count);

private:
    // 0 fully off, 1 fully on.
    float progress = 0.0f;
    float step = 0.0f;
};
