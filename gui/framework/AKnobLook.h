#pragma once

class CBitmap;

// The look of a knob: a strip of frames stacked vertically (frame n starts n x frame height
// below the top) and the switches of its behaviour. The table owner may change fields after
// construction.
struct AKnobLook
{
    AKnobLook(CBitmap* strip, int frameWidth, int frameHeight, int frameCount, bool transparent, CBitmap* overlay);

    CBitmap* strip;
    CBitmap* overlay;
    int frameWidth;
    int frameHeight;
    int frameCount;
    bool transparent;
    bool wrapAllowed = false;
    // Radians from straight down, clockwise on screen.
    float startAngle = 0.5233333f;
    float endAngle = 5.7566667f;
    int centerX;
    int centerY;
    bool circularAllowed = true;
    bool framesReversed = false;
    bool steppedClick = false;
    float defaultValue = 0.5f;
    int doubleClickInterval = 0;
    bool springsBack = false;
};
