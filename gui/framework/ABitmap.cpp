/*
 * Shows a single cached picture and takes the component's size from it. Full draws go through
 * drawRect with the whole area, so the visibility and null checks sit in one place.
 */
#include "gui/framework/ABitmap.h"

#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CBitmap.h"

ABitmap::ABitmap(CBitmap* bitmap, bool transparent) : bitmap(bitmap), transparent(transparent)
{
    takeSize();
}

ABitmap::ABitmap(int resourceId, bool transparent)
    : bitmap(transparent ? BitmapCache::getTransparentBitmap(resourceId) : BitmapCache::getBitmap(resourceId)),
      transparent(transparent)
{
    takeSize();
}

void ABitmap::takeSize()
{
    // Without a picture the size drops to zero rather than keeping the previous one.
    width = bitmap != nullptr ? bitmap->getWidth() : 0;
    height = bitmap != nullptr ? bitmap->getHeight() : 0;
}

void ABitmap::setBitmap(int resourceId)
{
    bitmap = BitmapCache::getBitmap(resourceId);
    takeSize();
    invalidate();
}

void ABitmap::draw(CDrawContext* context, int ox, int oy)
{
    drawRect(context, ox, oy, {ox, oy, ox + width, oy + height});
}

void ABitmap::drawRect(CDrawContext* context, int ox, int oy, const CRect& update)
{
    if (!shown || bitmap == nullptr)
        return;
    // With ox at 100 and an update starting at 130, reading starts at picture column 30, which
    // keeps partial repaints aligned.
    const CPoint source {update.left - ox, update.top - oy};
    if (transparent)
        bitmap->drawTransparent(context, update, source);
    else
        bitmap->draw(context, update, source);
}

void ABitmap::setVisible(bool state)
{
    shown = state;
    invalidate();
}
