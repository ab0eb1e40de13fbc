#pragma once

#include "engine/AmplifierBatch.h"
#include "engine/CControlHub.h"
#include "engine/CLfo.h"
#include "engine/CNoise.h"
#include "engine/CSynthVoice.h"
#include "engine/LadderBatch.h"
#include "engine/NoteRing.h"
#include "engine/SignalBufferPool.h"

// The polyphonic core of one engine: the buffer pool, the 32 voices, the control hub with its
// allocators, the global LFOs and noise, and the note ring.
class CVoiceEngine
{
public:
    static constexpr int kGlobalLfoCount = 3;

    CVoiceEngine();

    int init();
    void setSampleRate(float rate);
    // Per block, before the voices render: notes from the ring, then controls, LFOs and noise.
    void dispatchNotes();
    void queueAllNotesOff();
    // Renders one block of every voice.
    void renderVoices();
    void freeBuffers();

    // Engine-level destinations 119..123 with per-voice input lists.
    int connectGlobal(int voice, int source, int offset, int destination);
    void disconnectGlobal(int voice, int destination, int source, int offset);
    void setGlobalAmount(int voice, int destination, int source, int offset, float amount);

    SignalBufferPool bufferPool;
    CSynthVoice voices[kVoiceCount];
    CControlHub hub;
    CLfo globalLfos[kGlobalLfoCount];
    int globalLfoCount;
    CNoise globalNoise;
    int globalNoiseOn;
    NoteRing noteRing;

private:
    LadderBatch ladders;
    AmplifierBatch amplifierBatch;
};
