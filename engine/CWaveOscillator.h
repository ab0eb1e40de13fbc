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

    // The phase's units in one point of a row: a row of kWaveLength points spans 2^32.
    static constexpr std::uint32_t kPhaseUnitsPerPoint = 1u << 25;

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
    // The position in the row, in kPhaseUnitsPerPoint to a point: the whole row spans the
    // integer's range, so the phase wraps with it.
    std::uint32_t phase;
    float frequencyFactor;
    // Set by the start event: the next block takes its target frequency at once.
    int noteStart;
    // The band (BandLimitedWaves) of the last block, -1 before a note's first block.
    int band;

private:
    // The block's controls: pitch, glide, drift and the phase increment. Returns false when
    // the block is done already (not running, no output, or noise).
    bool beginBlock();
    // Steps the phase through the block and reads the table at each step into the output; a
    // change of band fades from the last block's reading to this one's across the block.
    void renderBlock();
    void readBand(int bandToRead, const std::uint32_t* phases, float* out) const;
    void renderNoise(float* out);
    // The phase units of one sample's step for an increment in row points.
    static std::uint32_t phaseStepOf(float increment);

    // Set by beginBlock for renderBlock.
    int blockWave;
    int blockFadeFrom;
    std::uint32_t phaseStep;
};
