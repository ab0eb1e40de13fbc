#pragma once

#include "platform/vstgui/CControl.h"

// A strip of frames stacked vertically; the value 0..1 picks the frame. Takes no mouse input.
class CMovieBitmap : public CControl
{
public:
    CMovieBitmap(const CRect& size, CControlListener* listener, long tag, int frameCount, int heightOfOneImage,
                 CBitmap* background, const CPoint& offset = {});

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;

private:
    int frameCount;
    int heightOfOneImage;
    CPoint offset;
};
