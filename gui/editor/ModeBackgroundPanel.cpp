/*
 * Paints the background picture that belongs to the current synth mode. A change of the mode
 * parameter reaches setMode, which swaps the picture and asks for a repaint. Until the first mode
 * arrives there is no picture and the area is plain black.
 */
#include "gui/editor/ModeBackgroundPanel.h"

#include "gui/framework/BitmapCache.h"
#include "gui/framework/GuiInterface.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"

namespace
{

constexpr int kHybridBackground = 1000;
constexpr int kVan5Background = 1001;
constexpr int kVsBackground = 1002;

} // namespace

ModeBackgroundPanel::ModeBackgroundPanel(GuiInterface* looks) : APanel(nullptr, looks)
{
    if (looks != nullptr)
        looks->addReceptor(kSynthModeParameter, this);
}

void ModeBackgroundPanel::setMode(int mode)
{
    // Mode 0 takes 1001 and mode 1 takes 1002; every other value falls to 1000.
    background = BitmapCache::getBitmap(mode == 0 ? kVan5Background : mode == 1 ? kVsBackground : kHybridBackground);
    invalidate();
}

void ModeBackgroundPanel::drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha)
{
    // The black fill gives the picture a fixed ground to blend with when alpha is below full.
    context->setFillColor(kBlackCColor);
    context->fillRect(rect);
    if (background != nullptr)
        background->drawAlphaBlend(context, rect, {offset.h + x, offset.v + y}, (unsigned char)alpha);
}

void ModeBackgroundPanel::parameterChanged(int index, float value)
{
    if (index == kSynthModeParameter)
        setMode((int)value);
}
