#pragma once

class CBitmap;

// The look of a two-parameter pad: background, a strip of 81 handle pictures (a 9 x 9 grid)
// drawn with the colour key, an optional shadow, the handle's origin and travel.
struct AJoystickLook
{
    AJoystickLook(CBitmap* background, CBitmap* handleStrip, CBitmap* shadow, int width, int height, int originX,
                  int originY, int handleWidth, int handleHeight, int travelX, int travelY, int spare);

    CBitmap* background;
    CBitmap* handleStrip;
    CBitmap* shadow;
    int width;
    int height;
    // The handle centre for x = 0, y = 1.
    int originX;
    int originY;
    int travelX;
    int travelY;
    int handleWidth;
    int handleHeight;
    int spare;
};
