#pragma once

class CBitmap;

// The look of a push button: a picture of rows (state 0 and 1, or pairs of rows per variant),
// an optional overlay and a picture for the disabled button.
struct AButtonLook
{
    // A negative width takes the bitmap's width, a negative row height half its height.
    AButtonLook(CBitmap* bitmap, int width, int rowHeight, CBitmap* overlay, CBitmap* disabled);

    // The vertical source position of the picture: without variant (-1) row state, with
    // variant v row v + 2 x state.
    int frameOffset(int state, int variant) const;

    CBitmap* bitmap;
    CBitmap* overlay;
    CBitmap* disabled;
    int width;
    int rowHeight;
};
