#pragma once

#include "platform/vstgui/CControl.h"

// A momentary button: 1 while pressed (and the pointer stays on it), 0 on release; the
// listener hears both. Drawn as frame 1 of its strip while pressed, frame 0 otherwise.
class CKickButton : public CControl
{
public:
    CKickButton(const CRect& size, CControlListener* listener, long tag, int heightOfOneImage, CBitmap* background,
                const CPoint& offset = {});

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;

private:
    void press(float newValue);

    int heightOfOneImage;
    CPoint offset;
};
