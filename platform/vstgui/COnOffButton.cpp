/*
 * Flips a two-state value on a left click and draws the matching half of its bitmap.
 */
#include "platform/vstgui/COnOffButton.h"

#include "platform/vstgui/CBitmap.h"

COnOffButton::COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background)
    : CControl(size, listener, tag, background)
{
}

void COnOffButton::draw(CDrawContext* context)
{
    if (background == nullptr)
        return;
    background->draw(context, size, {0, value > 0.5f ? background->getHeight() / 2 : 0});
}

CMouseEventResult COnOffButton::onMouseDown(CPoint& /*where*/, const long& buttons)
{
    if ((buttons & kLButton) == 0)
        return kMouseEventNotHandled;
    // Anything above 0.5 counts as on, as in draw, so 0.7 switches to 0. The value is stored
    // before the listener is told.
    value = value > 0.5f ? 0.0f : 1.0f;
    notifyListener();
    invalid();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}
