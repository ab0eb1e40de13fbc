#pragma once

#include <cstdint>

#include "engine/InputList.h"

// Single-cycle wave-table oscillator of the VS chain. Plays one row of the wave table (or white
// noise for the last row) at a frequency that glides toward its target and wanders with a chaotic
// drift. The way the row is read depends on the pitch (WaveReading); what is played is that
// reading's band-limited table for the pitch (BandLimitedWaves): its partials below Nyquist, and
// nothing that would fold back.
class CWaveOscillator
{
public:
    enum RunState
    {
        kRunning = 16,
        kStopped = 18
    };

    CWaveOscillator();

    int init(int index, SignalBufferPool* pool);
    // Recomputes the glide coefficient from the engine rate.
    void setSampleRate();
    void handleEvent(int event);
    void setFrequency(float frequency);
    void setFrequencyFactor(float factor);
    void setDrift(float depth, float smoothing);
    void setWave(float selection);

    int connectInput(const OutputPort* source, int key);
    void disconnectInput(int key);
    void setInputAmount(int key, float amount);
    // The second list takes connections and amounts but nothing reads it.
    int connectSecondInput(const OutputPort* source, int key);
    void disconnectSecondInput(int key);
    void setSecondInputAmount(int key, float amount);

    OutputPort* acquireOutput();
    void releaseOutput();
    int isOutputInUse() const;
    void process();
    // Renders the block of every oscillator of a voice whose output is in use (at most
    // kGroupSize), their phase loops side by side; each result is exactly what process() gives.
    static constexpr int kGroupSize = 4;
    static void processGroup(CWaveOscillator* oscillators, int count);

    // The row a selection plays: trunc(selection x 95), kept within the table.
    static int waveRow(float selection);
    // Frequency ratio of a pitch offset in semitones, saturating at +-120 semitones.
    static float semitoneRatio(float semitones);

    int baseWord;
    SignalBufferPool* pool;
    float frequencyCoef;
    float pitchSum;
    int index;
    float currentFrequency;
    float baseFrequency;
    float targetFrequency;
    float waveSelection;
    int state;
    int outputInUse;
    float drift;
    float driftSmoothing;
    float driftDepth;
    double chaos;
    std::uint32_t noiseSeed;
    float phaseIncrement;
    float driftRate;
    InputList<12> pitchInputs;
    InputList<10> secondInputs;
    OutputPort output;
    float phase;
    float frequencyFactor;
    // Set by the start event: the next block takes its target frequency at once.
    int noteStart;
    // The band (BandLimitedWaves) of the last block, -1 before a note's first block.
    int band;

private:
    // The block's controls: pitch, glide, drift and the phase increment. Returns false when
    // the block is done already (not running, no output, or noise).
    bool beginBlock();
    // Reads the table at the block's phases into the output; a change of band fades from the
    // last block's reading to this one's across the block.
    void renderPhases(const float* positions);
    void readBand(int bandToRead, const float* positions, float* out) const;
    // Steps the phases of oscillators that began their block side by side and renders them.
    static void renderGroup(CWaveOscillator* const* running, int used);
    void renderNoise(float* out);
    // Wraps a phase that left 0 <= phase < 128 back into the row.
    static float wrapPhase(float phase);

    // Set by beginBlock for renderPhases.
    int blockWave;
    int blockFadeFrom;
};
