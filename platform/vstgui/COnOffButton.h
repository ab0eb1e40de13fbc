#pragma once

#include "platform/vstgui/CControl.h"

// A switch that toggles between 0 and 1 on each left click and tells its listener. Its bitmap
// holds two frames of half its height: off above, on below.
class COnOffButton : public CControl
{
public:
    COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
};
