#pragma once

class CBitmap;

// The look of a switch, kick button or lamp: a strip of frames (always drawn with the colour
// key available) and an optional second picture drawn under a veil.
struct ASwitchLook
{
    ASwitchLook(CBitmap* strip, int frameWidth, int frameHeight, int frameCount, bool transparent, CBitmap* second);

    CBitmap* strip;
    CBitmap* second;
    int frameWidth;
    int frameHeight;
    int frameCount;
    bool transparent;
    bool framesReversed = false;
    // 0: a click advances to the next state; 1: the state comes from the vertical click position.
    int clickMode = 0;
    // The strip holds one more frame after the last: the disabled switch.
    bool disabledFrame;
};
