/*
 * Turns pointer events into the maximum or minimum value. They all go through press, which stores
 * the value, tells the listener and then asks for a redraw.
 */
#include "platform/vstgui/CKickButton.h"

#include "platform/vstgui/CBitmap.h"

CKickButton::CKickButton(const CRect& size, CControlListener* listener, long tag, int heightOfOneImage,
                         CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), heightOfOneImage(heightOfOneImage), offset(offset)
{
}

void CKickButton::draw(CDrawContext* context)
{
    if (background == nullptr)
        return;
    // With frames 20 high and offset.v at 40, the source row is 60 while pressed and 40 otherwise.
    const CPoint source {offset.h, offset.v + (value >= getMax() ? heightOfOneImage : 0)};
    background->draw(context, size, source);
}

void CKickButton::press(float newValue)
{
    // A drag sends many moves with the same result; the listener hears only changes.
    if (newValue == value)
        return;
    value = newValue;
    notifyListener();
    invalid();
}

CMouseEventResult CKickButton::onMouseDown(CPoint& /*where*/, const long& buttons)
{
    if ((buttons & kLButton) == 0)
        return kMouseEventNotHandled;
    press(getMax());
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const long& buttons)
{
    // Dragging off the button releases it, and dragging back with the button held presses it
    // again.
    if ((buttons & kLButton) != 0)
        press(size.pointInside(where) ? getMax() : getMin());
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint& /*where*/, const long& /*buttons*/)
{
    press(getMin());
    return kMouseEventHandled;
}
