#pragma once

#include "engine/EngineGlobals.h"
#include "engine/NoteEvent.h"

class CControlHub;
class CSynthVoice;

// Assigns notes to the voices of its pool: cyclic or reset polyphony, or low-, high- or last-note
// priority for a mono voice or a unison stack; with legato, glide and per-key age stamps.
class CVoiceAllocator
{
public:
    enum Mode
    {
        kCyclic = 0,
        kReset = 1,
        kLowNote = 3,
        kHighNote = 4,
        kLastNote = 5
    };

    static constexpr int kKeyCount = 128;

    CVoiceAllocator();

    void init(CSynthVoice* voices, CControlHub* hub);
    void addVoice(int voice);
    void removeVoice(int voice);
    void handleEvent(const NoteEvent& event);
    void noteOn(int note, int velocity);
    void noteOff(int note);
    void setMode(int m);
    void setGlideMode(int g);
    void setLegato(int on);
    void setGlideTime(float t);
    // Once per block, before the gates are written.
    void glide();

    int poolCount;
    int cursor;
    int poolVoices[kVoiceCount];
    float glidePosition[kVoiceCount];
    int slotNote[kVoiceCount];
    int mode;
    int sounding;
    int ageCounter;
    int keysDown;
    int keyAge[kKeyCount];
    int glideActive;
    float glideRate;
    int glideMode;
    int legato;
    CSynthVoice* voices;
    CControlHub* hub;

private:
    int takeCyclicSlot();
    int takeResetSlot();
    void playMono(int note, int velocity);
    int fallbackKey() const;
    bool isPlayed(int key) const;
};
