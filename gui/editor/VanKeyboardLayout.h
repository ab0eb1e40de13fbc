#pragma once

// The on-screen keyboard's keys: five octaves from note 36 and a top C. Each key shows one frame
// of its own picture strip; kind 0 is a black key (released, pressed), kind 1 a white key whose
// lower neighbour is white (3 frames) and kind 2 a white key with a black key below it (6 frames),
// whose frames follow the neighbours' states so the shadows between keys stay right.
struct VanKeyboardLayout
{
    struct Key
    {
        int bitmapId;
        int kind;
        int x;
        int width;
        int height;
    };

    static constexpr int kFirstNote = 36;
    static constexpr int kLastNote = 96;
    static constexpr int kOctaveWidth = 169;
    static constexpr int kBlackKeyHeight = 85;
    static constexpr int kWhiteKeyHeight = 133;
    static constexpr int kFrameCount[3] = {2, 3, 6};

    // C, C#, D, D#, E, F, F#, G, G#, A, A#, B; x within the octave.
    static constexpr Key kOctave[12] = {
        {2000, 1, 0, 24, 133},   {2001, 0, 14, 15, 85},  {2002, 2, 24, 24, 133},
        {2003, 0, 44, 14, 85},   {2004, 2, 48, 24, 133}, {2005, 1, 72, 24, 133},
        {2006, 0, 86, 14, 85},   {2007, 2, 96, 24, 133}, {2008, 0, 114, 14, 85},
        {2009, 2, 120, 25, 133}, {2010, 0, 141, 14, 85}, {2011, 2, 145, 24, 133},
    };
    // x within the keyboard.
    static constexpr Key kTopC{2012, 1, 845, 25, 133};
};
