#pragma once

class CSynthEngine;
class CVoiceEngine;

// The engine's parameter front-end: turns parameter calls into module settings and port
// connections of the voices, and writes notes into the note ring.
class CPatchRouter
{
public:
    enum NoteKind
    {
        kNoteOn = 3,
        kNoteOff = 4
    };

    CPatchRouter();

    void init();
    void setVoiceEngine(CVoiceEngine* engine);
    void setEngine(CSynthEngine* engine);
    // The fixed part of the patch of one voice, or of all voices for -1.
    void initVoicePatches(int voice);

    // Kind 3 is a note on; any other kind a note off, with note -1 meaning all notes off.
    void queueNoteEvent(int kind, int note, int velocity);
    // Assign mode of one allocator, or of all four for -1.
    void setAssignMode(int allocator, int mode);

    CVoiceEngine* voiceEngine;
    CSynthEngine* engine;
};
