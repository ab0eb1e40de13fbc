/*
 * Takes its size from its background picture, lays the preference switches and the credits over it
 * from the shared layout tables, and redraws itself in full whatever area is asked for.
 */
#include "gui/editor/VanthorAboutWindow.h"

#include "gui/editor/ACredits.h"
#include "gui/editor/EditorWindowsLayout.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CBitmap.h"

namespace
{

constexpr int kAboutSwitchLook = 7;

} // namespace

VanthorAboutWindow::VanthorAboutWindow(InstrumentInterface* model, GuiInterface* looks)
    : AWindow(model, looks), background(BitmapCache::getTransparentBitmap(kBackground)), credits(new ACredits())
{
    // The picture decides the window's size, so it has to be loaded in the initializer list before
    // this.
    setBounds(0, 0, background->getWidth(), background->getHeight());
    for (const PageControl& preference : EditorWindowsLayout::kPreferenceSwitches)
        addSwitch(kAboutSwitchLook, preference.parameter, preference.x, preference.y);
    const LayoutBox& box = EditorWindowsLayout::kCredits;
    credits->setBounds(box.x, box.y, box.width, box.height);
    add(credits);
}

VanthorAboutWindow::~VanthorAboutWindow()
{
    deleteAll();
}

void VanthorAboutWindow::drawRect(CDrawContext* context, int ox, int oy, const CRect& /*update*/)
{
    // The area passed on starts at the window's own offset: 100 wide at ox 20 gives 20 to 120.
    APanel::drawRect(context, ox, oy, {ox, oy, ox + width, oy + height});
}

void VanthorAboutWindow::drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha)
{
    background->drawAlphaBlend(context, rect, offset, static_cast<unsigned char>(alpha));
}

void VanthorAboutWindow::restartCredits()
{
    credits->restart();
}
