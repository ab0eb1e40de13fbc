#pragma once

#include <array>

#include "engine/CEnvelope.h"
#include "engine/CFilter.h"
#include "engine/CLoopEnvelope.h"
#include "engine/CMixerVS.h"
#include "engine/CNoise.h"
#include "engine/COscillator.h"
#include "engine/CPanoramic.h"
#include "engine/CVca.h"
#include "engine/CWaveOscillator.h"

class CVoiceEngine;

// Coarse-tune ratios: oscillators (two ranges of 64 entries) and wave oscillators (49 semitones).
inline constexpr int kOscCoarseTableSize = 64;
inline constexpr int kWaveCoarseTableSize = 49;
extern const std::array<float, kOscCoarseTableSize> gOscCoarseLow;
extern const std::array<float, kOscCoarseTableSize> gOscCoarseHigh;
extern const std::array<float, kWaveCoarseTableSize> gWaveCoarseRatio;

// One voice: fixed module arrays with active counts, the port switchboard through which the
// router wires them, the fixed render order and the fan-out of settings to the modules. A voice
// holds only modules that its patches render: the Van5 chain's two oscillators, two envelopes and
// filter, and the VS chain's modules; the voices modulate the shared global LFOs.
class CSynthVoice
{
public:
    static constexpr int kEnvelopes = 2;
    static constexpr int kLoopEnvelopes = 2;
    static constexpr int kAmplifiers = 2;
    static constexpr int kWaveOscillators = 4;
    static constexpr int kOscillators = 2;
    static constexpr int kFilters = 2;
    static constexpr int kScratchSize = 256;

    // Voice events sent to the sound modules.
    static constexpr int kStartEvent = 16;
    static constexpr int kStopEvent = 18;

    CSynthVoice();

    void init(float sampleRate, int index, float drift, CVoiceEngine* engine);
    // A block renders in four steps, so that the engine can run the filters and amplifiers of
    // all voices together: the sources (envelopes, LFOs, oscillators, noise, mixer), then each
    // filter (prepareFilter answers whether its ladder is to run in the engine's LadderBatch),
    // then each amplifier (activeAmplifier names the one to run in the AmplifierBatch, if any),
    // then the pan.
    void renderSources();
    bool prepareFilter(int i);
    CVca* activeAmplifier(int i);
    void renderPans();
    void stop();
    void releaseAll();
    void setSampleRate();
    void freeBuffers();

    // Port switchboard.
    OutputPort* sourcePort(int source);
    OutputPort* acquireSource(int source);
    void releaseSource(int source);
    void connectInput(int destination, const OutputPort* source, int key);
    void disconnectInput(int destination, int key);
    int connect(int source, int offset, int destination);
    void disconnect(int destination, int source, int offset);
    void setAmount(int destination, int source, int offset, float amount, int flag1, int flag2);

    // Fan-out setters.
    void setSubmode(int m);
    void setReleaseSwitch(int on);
    void setSustain(int on);
    void setKeyboardHold(int on);
    void setFrequencyMode(int i, int isWave, int mode);
    void setFineTune(int i, int isWave, float factor);
    void setCoarse(int i, int isWave, float x);
    void setShape(int i, int isWave, float x);
    void setSyncOn(int i, int on);
    void setWaveforms(int i, int a, int b, int c);
    void setOscillatorType(int t);
    void setLevelModAmount(int i, int key, float amount, int flag);
    void setAmplifierGain(int i, float x);
    void setPan(float x);
    void setPanModAmount(int key, float amount);
    void setAttack(int i, float x);
    void setDecay(int i, float x);
    void setRelease(int i, float x);
    void setSustainLevel(int i, float x);
    void setLoopRepeats(int i, float x);
    void setLoopMode(int i, float x);
    void setLoopTime(int i, int t, float x);
    void setLoopLevel(int i, int t, float x);
    void setFilterDrift(int i, float x);
    void setCutoff(int i, float x);
    void setResonance(int i, float x);
    void setTuneScale(float x);
    void setDetune(float a);

    // Oscillator frequency for a frequency mode, coarse ratio and fine factor, before drift and tune.
    static float composeFrequency(int mode, float coarse, float fine, float baseFrequency);

    int active;
    CVoiceEngine* voiceEngine;
    CEnvelope envelopes[kEnvelopes];
    int envelopeCount;
    CLoopEnvelope loopEnvelopes[kLoopEnvelopes];
    int loopEnvelopeCount;
    CVca amplifiers[kAmplifiers];
    int amplifierCount;
    CWaveOscillator waveOscillators[kWaveOscillators];
    int waveOscillatorCount;
    COscillator oscillators[kOscillators];
    int oscillatorCount;
    CFilter filters[kFilters];
    int filterCount;
    CNoise noise;
    CMixerVS mixers[1];
    int mixerCount;
    CPanoramic pans[1];
    int panCount;
    int oscFrequencyMode[kOscillators];
    float oscCoarse[kOscillators];
    float oscFine[kOscillators];
    float driftFactor;
    float tuneScale;
    float baseFrequency;
    float driftValue;
    double semitoneStep;
    int waveFrequencyMode[kWaveOscillators];
    float waveCoarse[kWaveOscillators];
    float waveFine[kWaveOscillators];
    int voiceIndex;
    int submode;

private:
    void updateFrequency(int i, int isWave);
    void sendEvent(int event, bool onlyInUse);

    float scratch[kScratchSize];
};
