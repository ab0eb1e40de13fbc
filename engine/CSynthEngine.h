#pragma once

#include <atomic>
#include <memory>

#include "engine/CChorus.h"
#include "engine/CDelayLine.h"
#include "engine/CEffectFade.h"
#include "engine/CPatchRouter.h"
#include "engine/CVoiceEngine.h"

// The sound engine of one plug-in instance. Renders in blocks of 32 samples and serves host
// requests of any length from a small stereo FIFO, so that notes, parameter changes and
// modulation take effect on block boundaries. Large: allocate it on the heap.
class CSynthEngine
{
public:
    static constexpr int kFifoCapacity = 64;

    CSynthEngine();
    ~CSynthEngine();

    // 0 on success, 1 on failure (the engine then serves silence).
    int init();
    CPatchRouter* getPatchRouter();

    // count: samples requested in, samples served out; more: 1 while the FIFO still holds samples.
    int processReplacing(float* left, float* right, int& count, int& more);
    int processAccumulating(float* left, float* right, int& count, int& more);
    void renderBlock();

    // Rate values of every module; the effect rings keep their size (see resizeBuffers).
    void setSampleRate(float rate);
    // Sizes the chorus and delay rings for the rate in force. Allocates: only where no render
    // can run. Returns 1 when a ring could not be re-sized (it keeps its size, and times longer
    // than it holds are shortened), else 0.
    int resizeBuffers();
    void reset();
    void allNotesOff();
    void setVolume(float gain);
    void setA440(int on);
    void setPlayMode(int mode);
    void setUnison(int on);
    void setPolyphony(int n);
    void applyVoiceAssign(int u);
    void freeBuffers();

    std::atomic<int> chorusOn;
    CChorus chorus;
    CEffectFade chorusFade;
    std::atomic<int> delayOn;
    CDelayLine delayLeft;
    CDelayLine delayRight;
    CEffectFade delayFade;
    CVoiceEngine voiceEngine;
    CPatchRouter router;
    std::unique_ptr<float[]> fifoLeft;
    std::unique_ptr<float[]> fifoRight;
    int fifoFill;
    int fifoCapacity;
    std::atomic<float> gainTarget;
    float gainCurrent;
    std::atomic<int> toneOn;
    float tonePhase;
    int polyphony;
    int unison;
    int playMode;
    // Per voice: amplifier 0, amplifier 1, pan output 1, pan output 2.
    const OutputPort* voiceOutputs[kVoiceCount][4];

private:
    int serve(float* left, float* right, int& count, int& more, bool accumulate);
    // The effects, in place on the block being rendered, each faded in and out with its switch.
    void applyChorus(float* left, float* right);
    void applyDelay(float* left, float* right);
    void setAllocatorPool(int voiceCount);

    bool ready;
};
