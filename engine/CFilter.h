#pragma once

#include "engine/InputList.h"
#include "engine/LadderBatch.h"

// Voice filter: a four-stage ladder low-pass run at twice the sample rate, and a two-times
// oversampled state-variable high-pass, band-pass and band-reject, with an audio input mix,
// cutoff modulation in semitones, resonance modulation and a slow chaotic cutoff drift.
class CFilter
{
public:
    enum List
    {
        kCutoffList = 0,
        kResonanceList = 1,
        kAudioList = 2
    };

    enum RunState
    {
        kRunning = 16,
        kStopped = 18
    };

    enum Model
    {
        kVan5Model = 4,
        kVsModel = 5
    };

    enum Type
    {
        kLowPass = 0,
        kHighPass = 1,
        kBandPass = 2,
        kBandReject = 3
    };

    static constexpr int kHistoryLength = kHalfBandLength;

    CFilter();

    int init(float sampleRate, SignalBufferPool* pool);
    void setSampleRate(float sampleRate);
    void setModel(int model);
    void setType(int type);
    void setCutoff(float hz);
    void setResonance(float resonance);
    void setFrequencyFactor(float factor);
    void setDrift(float amount);

    int connectInput(int list, const OutputPort* source, int key);
    void disconnectInput(int list, int key);
    void setInputAmount(int key, float value, int list);

    OutputPort* acquireOutput();
    int releaseOutput();
    int isOutputInUse() const;
    void handleEvent(int event);
    // Renders one block; scratch is the voice's shared scratch area, of which the filter uses
    // the first 64 floats (audio input sum, then cutoff modulation in semitones).
    void process(float* scratch);
    // The same in two halves around the ladder, so that a LadderBatch can run the ladders of
    // many filters together: prepare renders everything but the ladder and answers whether the
    // ladder is to run; the batch calls finish after the ladder, telling whether the ladder's
    // state came out finite.
    bool prepare(float* scratch);
    void finish(bool ladderFinite);

    // Frequency ratio of m semitones, interpolated in the pitch-ratio table over -120..+192.
    static double pitchRatio(float m);
    // Derives the ladder coefficients of the filters whose cutoff holds over the block, several
    // side by side; LadderBatch calls it before it runs their ladders.
    static void deriveHeldCoefficients(CFilter* const* filters, int count);

    int model;
    int type;
    double cutoff;
    double resonance;
    float frequencyFactor;
    float driftDepth;
    float driftRate;
    double sampleRate;
    double halfPeriod;
    // Whether the rate lies above the base rates, where the ladder follows its sound at them; the
    // rates whose resonance the ladder follows (44.1 and 48 kHz there, else its own twice); and
    // the cutoff above which the compensation holds (no limit at the base rates).
    bool aboveBaseRates;
    double lowerBaseRate;
    double upperBaseRate;
    double compensationTop;

    float k22;
    float k40;
    float kBlock;

    double driftX;
    double driftGain;
    float driftY;
    double smoothedCutoff;
    double driftedCutoff;
    // The clamped cutoff of the current block or sample and the ladder values derived from it.
    double workingCutoff;
    float stageGain;
    double compensation;
    // The base rates' compensation at that cutoff; above the base rates compensation differs.
    double baseCompensation;
    // The cutoff stageGain and compensation were derived from; 0 when they are to be derived anew.
    double ladderCutoff;

    InputList<12> cutoffInputs;
    InputList<10> resonanceInputs;
    // The audio entries keep the target gain as amount and the current gain as state.
    InputList<5> audioInputs;

    float blockSum;
    float resonanceSum;
    int controlSeen;
    int blockValueLast;

    double y1;
    double y2;
    double y3;
    double y4;
    double previousY4;
    double fb;
    // The VS ladder's input of the last sample and the allpass through which its first pass at
    // the doubled rate takes the input half a sample back.
    double previousInput;
    double halfwayInput;
    double kick;
    double effectiveResonance;
    double fbHistory[kHistoryLength];
    // The VS decimator's allpass chains.
    double decimatorState[kVsDecimatorStates];
    int fbIndex;
    // The ladder's block as prepared for LadderBatch: input, per-sample coefficients, the
    // feedback clip's shape and where the result goes, scaled by the output gain.
    float ladderInput[kBlockSize];
    float ladderGain[kBlockSize];
    double ladderCompensation[kBlockSize];
    // Whether the gain and compensation hold one value over the block; then only their first
    // entries are set.
    bool ladderHeld;
    double clipKnee;
    double clipScale;
    double clipSpan;
    float* ladderOutput;
    float ladderOutputGain;
    double modHistory[kHistoryLength];
    int modIndex;

    double band;
    double low;
    double lastHigh;
    double lastNotch;

    OutputPort output;
    int active;
    int runState;
    SignalBufferPool* pool;

private:
    void updateRateCoefficients();
    void updateRateLimits();
    // The cutoff cap of the ladder in this block: the rate's own cap at the base rates; above
    // them its cap at 44.1 kHz, opened toward the rate's own cap as far as the resonance
    // lets the ladder open without ringing.
    double ladderCap(double rateCap, double baseCap) const;
    // Above the base rates the compensation differs from the base rates', and with it the
    // ladder's passband gain 1 / (1 + k compensation): the input is scaled by this ratio, so that
    // the passband keeps the base rates' level while the self-oscillation, whose level the
    // feedback clip sets, keeps its own.
    double baseRateLevel(double scaledCompensation, double compensationAtBaseRate) const;
    // The same for a block whose coefficients hold, once they are derived.
    void holdBaseRateLevel();
    void mixCutoffModulation(float* mod);
    void mixAudio(float* audio);
    void setLadderCutoff(double fc);
    bool prepareLadder(const float* scratch, float* out);
    void renderStateVariable(const float* scratch, float* out);
    bool ladderStateFinite() const;
    bool resetNonFiniteState(bool ladderFinite);
};
