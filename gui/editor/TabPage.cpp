/*
 * Gives a page its background picture and takes the page's size from it, so that layouts can place
 * controls in the picture's own pixels.
 */
#include "gui/editor/TabPage.h"

#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CBitmap.h"

TabPage::TabPage(InstrumentInterface* model, GuiInterface* looks, int backgroundId)
    : APanel(model, looks), background(BitmapCache::getBitmap(backgroundId))
{
    setBounds(0, 0, background->getWidth(), background->getHeight());
}

TabPage::~TabPage()
{
    deleteAll();
}

void TabPage::drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha)
{
    // The offset is passed on unchanged; the page's own position is not added here.
    background->drawAlphaBlend(context, rect, offset, static_cast<unsigned char>(alpha));
}
