#pragma once

#include <cstdint>

#include "engine/InputList.h"

// Band-limited oscillator of the Van5 chain: sawtooth, pulse, triangle and sine, a mix output,
// a sync output for a slave and a raw poly-mod copy. Renders one block per process call.
//
// Steps are made band-limited by residuals read from an oversampled band-limited step table:
// each step adds 16 taps around its instant into a residual ring, eight of them before the
// step. The triangle's corners are made band-limited the same way from the step's ramp
// residual. Steps and corners that fall into the next block's first eight samples are
// anticipated by a look-ahead, so no latency is added.
class COscillator
{
public:
    // Output numbers of acquireOutput / releaseOutput.
    enum Output
    {
        kSawtooth = 0,
        kPulse = 1,
        kTriangle = 2,
        kSine = 3,
        kMix = 4,
        kSync = 5,
        kPolyMod = 6,
        kOutputCount = 7
    };

    enum RunState
    {
        kRunning = 16,
        kStopped = 18
    };

    enum Type
    {
        kTypePlain = 11,
        kTypeVan5 = 15
    };

    static constexpr int kLookAhead = 8;
    static constexpr int kTaps = 16;
    static constexpr int kRingSize = 64;
    // Ring index of block position 0: positions -8..-1 hold taps of samples already output.
    static constexpr int kRingOrigin = 8;
    static constexpr int kJitterLength = kBlockSize + kLookAhead;

    COscillator() = default;
    ~COscillator() = default;

    int init(int voiceIndex, int oscillatorNumber, SignalBufferPool* pool);
    void setSampleRate();
    void setType(int type);
    void setFrequency(float frequency, int lowFrequency);
    void setFrequencyFactor(float factor);
    void setDrift(float depth, float rate);
    void setWaveforms(int sawtooth, int pulse, int triangle);
    void setPulseWidth(float shape);
    void setSyncEnabled(int on);

    int connectPitchInput(const OutputPort* source, int key);
    int connectLevelInput(const OutputPort* source, int key);
    int connectWidthInput(const OutputPort* source, int key);
    void disconnectPitchInput(int key);
    void disconnectLevelInput(int key);
    void disconnectWidthInput(int key);
    void setPitchInputAmount(int key, float amount);
    void setLevelInputAmount(int key, float amount);
    void setWidthInputAmount(int key, float amount);
    void setSyncInput(const OutputPort* source);
    void clearSyncInput();

    OutputPort* acquireOutput(int output);
    OutputPort* acquireSyncOutput();
    void releaseOutput(int output);
    int isOutputInUse() const;

    void handleEvent(int event);
    void stop();
    void process();
    void releaseBuffers();

    SignalBufferPool* pool {};
    OutputPort outputs[kOutputCount];
    int voiceIndex {};
    int oscillatorNumber {};

    // Rate class: step and ramp tables, oversampling factor K, table length L and the first
    // tap's offset from the table centre.
    const float* stepTable {};
    const float* rampTable {};
    // The step table with a deeper stopband, for the steps of a synced oscillator and of a pulse
    // whose low part is a few hundredths of its period; null above 48 kHz, where the step table
    // keeps such waves clean itself.
    const float* deepStepTable {};
    int oversampling {};
    int tableLength {};
    int startOffset {};
    float oversampledRate {};

    int type {};
    float frequency {};
    float prevPulseWidth {};
    // Phases run from +0.5 down to -0.5.
    double phase {};
    double trianglePhase {};
    double syncPhase {};
    int pulseHigh {};
    // +0.5 while the triangle rises (its phase above 0), -0.5 while it falls.
    float triangleSquare {};
    float lastPulseHeight {};
    int resetPending {};
    int idleReset {};

    float frequencySmoothed {};
    float frequencyTarget {};
    float pulseWidth {};
    float basePulseWidth {};
    int runState {};
    int outputInUse {};

    float triangleDcState {};
    float dcPole {};
    float dcPoleComplement {};

    int sawtoothEnabled {};
    int pulseEnabled {};
    int triangleEnabled {};
    float pulseOn {};
    float sawtoothOn {};
    float triangleOn {};
    float sineOn {};
    int totalHolders {};

    float wander {};
    float wanderSmoothing {};
    float wanderDepth {};
    float wanderFactor {};
    uint32_t noiseSeed {};

    double sinePhase {};
    double sineIncrement {};

    // Two frequency blocks: the one being rendered and the one converted for the next block,
    // each remembering whether it was converted as a single value.
    float frequencies[2][kBlockSize] {};
    int frequencyBlockRate[2] {};
    int currentFrequencies {};
    float blockRateFlag {};

    float levelMod {};
    float nextLevelMod {};

    InputList<12> pitchInputs;
    InputList<12> levelInputs;
    InputList<10> widthInputs;
    const OutputPort* syncInput {};
    int syncEnabled {};

    // The triangle's samples before its corners are band-limited.
    float triangleBuffer[kBlockSize] {};
    float sawRing[kRingSize] {};
    float pulseRing[kRingSize] {};
    float triangleRing[kRingSize] {};
    float syncCopy[kBlockSize] {};

    float sawLevel {};
    float pulseLevel {};
    float sawBase {};
    float pulseBase {};
    float triangleBase {};
    float sawSign {};
    float triangleLevel {};

    float scratch[kBlockSize] {};
    // Step heights: 8 carried over from the previous block, then this block's 32.
    float sawJitter[kJitterLength] {};
    float pulseJitter[kJitterLength] {};

    float spread {};
    double startPhaseValue {};
    double startPhaseGain {};
    // Where the oscillator's run of the jitter map stands: its table, the entry of the last
    // value taken, and the table's end, from which the run goes back by one cycle.
    const float* jitterSequence {};
    int jitterIndex {};
    int jitterEnd {};
    int jitterCycle {};
    float frequencyFactor {};

private:
    // Per-frequency quantities of the rendering.
    struct StepGeometry
    {
        double inc;
        double invSteps;
        int64_t steps;     // oversampled steps per period
        int64_t highSteps; // oversampled steps of the high part
        double wrapThreshold;
        double fallThreshold;
    };

    // Where a run of the sawtooth and pulse steps stands: the block's own state (double phase)
    // or the look-ahead's copy of it (float phase).
    template <typename Phase>
    struct StepRun
    {
        Phase phase;
        int high;
        float lastHeight;
        // The table of the sawtooth's steps, and how far the pulse's steps have moved from the
        // step table to the deep one (0 not at all, 1 wholly).
        const float* sawtoothTable;
        float pulseDeep;
    };

    struct Destinations
    {
        float* sawtooth;
        float* pulse;
        float* triangle;
        // Null while the poly-mod output has no holders.
        float* polyMod;
    };

    StepGeometry keptGeometry {};
    float keptFrequency {};
    float keptWidth {};
    float keptRate {};

    StepGeometry pulseGeometry(float f, float highWidth) const;
    // The geometry of a block's first sample: the look-ahead of one block asks for the one the
    // next block starts with, so the last one is kept.
    const StepGeometry& blockGeometry(float f, float highWidth);
    StepGeometry baseGeometry(float f) const;
    static int64_t stepOffset(double phaseValue, const StepGeometry& g, int64_t subtract);
    // Adds a step's residual (from a step table) to a ring.
    void placeStep(float* ring, int position, int64_t start, float height, int taps, const float* table) const;
    void placePulseStep(int position, int64_t start, float height, int taps, float deep);
    // The tables of a run whose pulse has the given high part.
    template <typename Phase>
    void chooseTables(StepRun<Phase>& run, float highWidth, bool synced) const;
    // Adds a corner's residual (from the ramp table) to a ring; slopeChange is per sample.
    void placeCorner(float* ring, int position, int64_t start, float slopeChange, int taps) const;
    // Advances the triangle's phase by one sample at a block position and places the corner
    // it crosses: the trough at the wrap or the peak half a period later.
    template <typename Phase>
    void advanceTriangle(Phase& phaseValue, float& rising, const StepGeometry& g, int position, int taps);
    // The wrap (sawtooth fall and pulse rise, after the pulse's fall when that is still due) and
    // the pulse fall, at the run's phase in a block position.
    template <typename Phase>
    [[gnu::always_inline]] inline void placeWrap(StepRun<Phase>& run, const StepGeometry& g, int position, int taps,
                                                 bool sawtooth, bool pulse);
    template <typename Phase>
    [[gnu::always_inline]] inline void placeFall(StepRun<Phase>& run, const StepGeometry& g, int position, int taps,
                                                 bool pulse);
    // Advances the run by one sample at a block position and places the steps it crosses: a
    // hard-sync reset and the steps before it, the wrap or the pulse fall.
    template <typename Phase>
    [[gnu::always_inline]] inline void advanceSteps(StepRun<Phase>& run, const StepGeometry& g, int position, float syncValue,
                      bool risesPerSample, int taps, bool sawtooth, bool pulse);

    void applyLevelTable();
    void gatherInputs();
    void updateBlockControls(bool resetBlock);
    float convertPitch(float semitones) const;
    void updateJitter();
    void resetBlock(const Destinations& d);
    void renderBlock();
    float* destination(int output);
    Destinations prepareDestinations();
    void renderSawtoothAndPulse(const Destinations& d, bool syncActive);
    template <bool PerSample, bool Synced>
    void runSteps(StepRun<double>& run, const StepGeometry& first, double* phases, float* square, bool sawtooth,
                  bool pulse);
    // The highest phase at which the run steps: the wrap, or while high also the pulse fall.
    static double stepThreshold(const StepGeometry& g, int high);
    // Whether the look-ahead over a held geometry may place a step; it has no other effect.
    bool lookAheadCanStep(const StepGeometry& g, const float* masterSync) const;
    // Whether a look-ahead's float run from a phase, falling by an increment, may reach a threshold.
    static bool lookAheadMayReach(double phaseValue, double inc, double threshold);
    void composeSawtoothAndPulse(const Destinations& d, bool syncActive);
    void renderSyncOutput();
    void renderTriangle(const Destinations& d);
    void renderSine();
    float lookAheadFrequency(int k) const;
    static void shiftRing(float* __restrict ring, const float* __restrict saved);
    // Adds a ring's block to an output and leaves it as shiftRing would.
    static void drainRing(float* __restrict out, float* __restrict ring, const float* saved, float gain);
    void setStartPhase(double value);
};
