/*
 * Keeps a control's value, range and background, and counts the control as dirty until the value
 * it last drew equals the current one.
 */
#include "platform/vstgui/CControl.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CControlListener.h"

#include <algorithm>

CControl::CControl(const CRect& size, CControlListener* listener, long tag, CBitmap* background)
    : CView(size), listener(listener), tag(tag)
{
    setBackground(background);
}

CControl::~CControl()
{
    if (background != nullptr)
        background->forget();
}

void CControl::bounceValue()
{
    value = std::clamp(value, minimum, maximum);
}

void CControl::setBackground(CBitmap* bitmap)
{
    // Setting the bitmap already held is harmless, as the new reference is taken before the old
    // one is released.
    exchangeReference(background, bitmap);
}

void CControl::setDirty(bool state)
{
    CView::setDirty(state);
    // Clearing the flag records the current value as the drawn one; otherwise isDirty would stay
    // true after a change.
    if (!state)
        drawnValue = value;
}

bool CControl::isDirty() const
{
    return CView::isDirty() || drawnValue != value;
}

void CControl::notifyListener()
{
    if (listener != nullptr)
        listener->valueChanged(this);
}
