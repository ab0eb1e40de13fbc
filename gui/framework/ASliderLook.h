#pragma once

class CBitmap;

// The look of a slider: an opaque background, a handle drawn with the colour key, and the
// handle's rectangle at value 1 (vertical) or 0 (horizontal) with the travel between the ends.
struct ASliderLook
{
    ASliderLook(CBitmap* background, CBitmap* handle, int width, int height, int handleRight, int handleBottom,
                int handleLeft, int handleTop, int travel, int stepCount, CBitmap* handleOverlay);

    CBitmap* background;
    CBitmap* handle;
    CBitmap* handleOverlay;
    // Below 1 continuous, otherwise the number of positions.
    int stepCount;
    int width;
    int height;
    int handleRight;
    int handleBottom;
    int handleLeft;
    int handleTop;
    int travel;
    bool horizontal = false;
    int backgroundX = 0;
    bool clickSteps = false;
};
