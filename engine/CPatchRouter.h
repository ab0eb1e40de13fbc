#pragma once

#include <array>

#include "engine/EngineGlobals.h"

class CSynthEngine;
class CSynthVoice;
class CVoiceEngine;

// The engine's parameter front-end: turns parameter calls into module settings and port
// connections of the voices, builds the Van5, VS and Hybrid chains, runs the modulation matrix
// and writes notes into the note ring.
//
// Per-voice operations take a voice index 0..31, or -1 for all 32 voices in ascending order.
// Connection-making operations compare the request with the recorded state and touch ports only
// where they differ; amounts are set every time.
class CPatchRouter
{
public:
    enum NoteKind
    {
        kNoteOn = 3,
        kNoteOff = 4
    };

    enum SynthMode
    {
        kNoMode = -1,
        kVan5 = 0,
        kVs = 1,
        kHybrid = 2
    };

    // Audio-routing choices of the four mixer inputs.
    enum RoutingChoice
    {
        kRouteOscA = 0,
        kRouteOscB = 1,
        kRouteWaveA = 2,
        kRouteWaveB = 3,
        kRouteWaveC = 4,
        kRouteWaveD = 5,
        kRouteNothing = 6
    };

    static constexpr int kMatrixLines = 11;
    static constexpr int kMatrixDestinations = 24;
    static constexpr int kMatrixKeyOffset = 112;
    static constexpr int kPolyModKeyOffset = 2352;
    static constexpr int kMixerInputs = 4;
    static constexpr int kWheelTargets = 5;
    static constexpr int kPolyModTargets = 3;

    // Matrix line sources and destination ports, and the amount scale per line and destination.
    static const int kMatrixSource[kMatrixLines];
    static const int kMatrixPort[kMatrixDestinations];
    static const std::array<std::array<float, kMatrixDestinations>, kMatrixLines> kMatrixScale;

    // What the router records for one voice.
    struct VoiceRecord
    {
        // The mode last applied; kept when an invalid mode tears the chains down.
        int mode;
        // 1 while the chain of the recorded mode is in place.
        int chainBuilt;
        int filterKeyboard;
        int oscBKeyboard;
        int oscASync;
        // Wheel modulation by the LFO and by the noise, at oscillator A pitch, oscillator B
        // pitch, oscillator A width, oscillator B width and the Van5 cutoff.
        int wheelLfo[kWheelTargets];
        int wheelNoise[kWheelTargets];
        // Poly-mod by the filter envelope and by oscillator B, at oscillator A pitch,
        // oscillator A width and the Van5 cutoff.
        int polyModEnvelope[kPolyModTargets];
        int polyModOscB[kPolyModTargets];
        // Sources connected at the filter audio inputs, -1 for none.
        int noiseAtVan5;
        int oscAAtVan5;
        int oscBAtVan5;
        int mixerAtVan5;
        int vsFilterAtVan5;
        int noiseAtVs;
        int mixerAtVs;
        // Hybrid routing as last requested.
        int routing[kMixerInputs];
        int padToVan5;
        int padToVs;
        int mixerInput[kMixerInputs];
        int noiseToVan5;
        int noiseToVs;
        int vsToVan5;
        // Filter outputs linked to their amplifiers.
        int van5Link;
        int vsLink;
        float levelOscA;
        float levelOscB;
        float levelNoise;
        float vsFilterEnvAmount;
        float van5FilterEnvAmount;
        int matrixState[kMatrixLines][kMatrixDestinations];
        int matrixMask[kMatrixLines];
        float matrixAmount[kMatrixLines];
    };

    CPatchRouter();

    // Lifecycle.
    void init();
    void setVoiceEngine(CVoiceEngine* engine);
    void setEngine(CSynthEngine* engine);
    // The fixed part of the patch of one voice, or of all voices for -1.
    void initVoicePatches(int voice);
    void initVoicePatch(int voice);

    // Synthesis mode and Hybrid routings.
    void setSynthMode(int mode, int voice);
    void setAudioRouting(int voice, int a, int b, int c, int d, int padToVan5, int padToVs);
    void applyAudioRouting(int voice, int a, int b, int c, int d, int padToVan5, int padToVs, int store);
    void setNoiseRouting(int toVan5, int toVs, int voice, int store);
    void setVsFilterToVan5Filter(int voice, int on);
    void applyVsFilterToVan5Filter(int voice, int on, int store);
    void updateHybridFilterOutputs(int voice);

    // Van5 mixer levels.
    void setMixerOscA(float level, int voice);
    void setMixerOscB(float level, int voice);
    void setMixerNoise(float level, int voice);

    // Modulation matrix.
    void setMatrixLine(int voice, int line, int mask, float amount, int store);
    void applyMatrixLine(int voice, int line, int mask, float amount, int store);
    void clearMatrix(int voice);
    void rebuildMatrix(int voice);

    // Van5 modulation, VS envelope amounts and the sustain pedal.
    void setOscASync(int voice, int on);
    void setOscBKeyboard(int voice, int on);
    void setFilterKeyboard(int voice, float amount);
    void setFilterEnvAmount(int voice, float amount);
    void setPolyMod(int voice, int toPitch, int toWidth, int toFilter, float envAmount, float oscBAmount);
    void applyPolyMod(int voice, int toPitch, int toWidth, int toFilter, float envAmount, float oscBAmount);
    void setWheelModDestinations(int voice, int oscAPitch, int oscBPitch, int oscAWidth, int oscBWidth,
                                 int filter, float mix, float wheel);
    void applyWheelModDestinations(int voice, int oscAPitch, int oscBPitch, int oscAWidth,
                                   int oscBWidth, int filter, float mix, float wheel);
    void setWheelModAmounts(int voice, float mix, float wheel);
    // Acts on all voices (-1) only.
    void setPitchBendRange(int voice, float amount);
    void setVsFilterEnvAmount(int voice, float amount, int store);
    void setVsVcaLevel(int voice, float level);
    void setSustainPedal(int on);

    // Fan-out setters: kind 0 names classic oscillator index, kind 1 wave oscillator index.
    void setOscShape(int index, int kind, int voice, float value);
    void setOscFrequency(int index, int kind, int voice, float value);
    void setOscFineTune(int index, int kind, int voice, float value);
    void setOscFrequencyMode(int index, int kind, int voice, int mode);
    void setOscWaveforms(int index, int voice, int saw, int square, int triangle);
    void setFilterCutoff(int filter, int voice, float value);
    void setFilterResonance(int filter, int voice, float value);
    void setFilterType(int filter, int voice, int type);
    void setEnvelopeAttack(int envelope, int voice, float value);
    void setEnvelopeDecay(int envelope, int voice, float value);
    void setEnvelopeSustain(int envelope, int voice, float value);
    void setEnvelopeRelease(int envelope, int voice, float value);
    void setVsEnvelopeLevel(int envelope, int voice, int point, float value);
    void setVsEnvelopeTime(int envelope, int voice, int stage, float value);
    void setVsEnvelopeLoopMode(int envelope, int voice, float value);
    void setVsEnvelopeRepeats(int envelope, int voice, float value);
    void setKeyboardHold(int voice, int on);
    void setReleaseSwitch(int voice, int on);
    void setVoicePan(int voice, int pan, float value);
    void setMasterTune(int voice, float value);
    // Acts on all voices (-1) only.
    void setVoiceDetune(int voice, float value);
    void setMixerPad(int voice, int mixer, float x, float y);
    void setMixerInputLevel(int voice, int mixer, int input, float level);
    void setMixEnvelopePoint(int voice, int mixer, int point, float x, float y);
    void setMixEnvelopeTime(int voice, int mixer, int index, float value);
    void setMixEnvelopeOn(int voice, int mixer, int on);
    void setMixEnvelopeLoopMode(int voice, int mixer, float value);
    void setMixEnvelopeRepeats(int voice, int mixer, float value);

    // Global LFOs.
    void setLfoRate(int lfo, float rate, float ratio);
    void setLfoWaveforms(int lfo, int saw, int square, int triangle);
    void setLfoShape(int lfo, float value);
    void setLfoMidiSync(int lfo, int on, double tempo);
    void setLfoTempoSync(int lfo, int on, double tempo);
    void setLfoAmount(int lfo, float value);

    // Control hub and voice allocators (allocator 0..3, or -1 for all four).
    void setModWheel(float value);
    void setPitchBend(float value);
    void setAftertouch(int voice, float value);
    void setGlideTime(int allocator, float time);
    void setGlideOn(int allocator, int mode);
    void setLegato(int allocator, int on);
    void setAssignMode(int allocator, int mode);

    // Chorus and delay (line 0 left, 1 right).
    void setChorus(float typeValue, float wet, float depth, float rate);
    void setChorusOn(int on);
    void setDelayOn(int on);
    void setDelayFeedback(int line, float value);
    void setDelayMix(float value);
    void setDelayTime(int line, int sync, float time, double tempo);

    // Kind 3 is a note on; any other kind a note off, with note -1 meaning all notes off.
    void queueNoteEvent(int kind, int note, int velocity);

    CVoiceEngine* voiceEngine;
    CSynthEngine* engine;
    VoiceRecord records[kVoiceCount];

private:
    template <typename F>
    void forEachVoice(int voice, F&& action);
    CSynthVoice& voiceAt(int v);
    // The mode whose chain is in place, or kNoMode.
    int liveMode(int v) const;

    void tearDown(int v, int oldMode);
    void buildVan5(int v);
    void buildVs(int v);
    void buildHybrid(int v);
    void connectVan5Modulation(int v);
    void connectVsModulation(int v);

    // Puts source at a recorded connection slot of destination (-1 empties it).
    void setSlot(int v, int& slot, int source, int destination);
    void setMixerInputSource(int v, int input, int source);
    void applyMatrixBits(int v, int line, int mask, float amount);

    void connectPort(int v, int source, int offset, int destination);
    void disconnectPort(int v, int destination, int source, int offset);
    void setPortAmount(int v, int destination, int source, int offset, float amount);
    void setSwitch(int v, int& stored, int on, int source, int offset, int destination);
};
