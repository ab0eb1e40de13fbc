/*
 * Works out a push button's frame size from its bitmap and turns a state and variant into a
 * vertical pixel offset.
 */
#include "gui/framework/AButtonLook.h"

#include "gui/framework/LookColors.h"
#include "platform/vstgui/CBitmap.h"

AButtonLook::AButtonLook(CBitmap* bitmap, int width, int rowHeight, CBitmap* overlay, CBitmap* disabled)
    : bitmap(bitmap), overlay(overlay), disabled(disabled),
      width(width < 0 && bitmap != nullptr ? bitmap->getWidth() : width),
      rowHeight(rowHeight < 0 && bitmap != nullptr ? bitmap->getHeight() / 2 : rowHeight)
{
    if (bitmap != nullptr)
        bitmap->setTransparentColor(kLookKeyColor);
    if (overlay != nullptr)
        overlay->setTransparentColor(kLookKeyColor);
}

int AButtonLook::frameOffset(int state, int variant) const
{
    // With rowHeight 20, state 1 and variant 1 give row 3, offset 60; variant -1 gives row 1,
    // offset 20.
    return (variant < 0 ? state : variant + 2 * state) * rowHeight;
}
