/*
 * Draws one wave of the engine's table as a connected line under its name. setWaveIndex picks the
 * row and asks for a repaint; draw then reads name and samples straight from the engine's tables,
 * so nothing is copied. The size comes from the background picture or, without one, from fixed
 * defaults.
 */
#include "gui/editor/WaveTableView.h"

#include "engine/WaveNames.h"
#include "engine/WaveTable.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"

#include <algorithm>

namespace
{

constexpr int kDefaultWidth = 128;
constexpr int kDefaultHeight = 100;
constexpr int kNameFontSize = 9;

} // namespace

WaveTableView::WaveTableView() : background(BitmapCache::getBitmap(kBackground))
{
    width = background != nullptr ? background->getWidth() : kDefaultWidth;
    height = background != nullptr ? background->getHeight() : kDefaultHeight;
}

void WaveTableView::setWaveIndex(int index)
{
    // draw indexes both tables with this value unchecked, so it has to be in range here.
    waveIndex = std::clamp(index, 0, kWaveCount - 1);
    invalidate();
}

void WaveTableView::draw(CDrawContext* context, int ox, int oy)
{
    context->setFrameColor(kWhiteCColor);
    if (background != nullptr)
        background->drawAlphaBlend(context, {ox, oy, ox + width, oy + height}, {0, 0}, 255);
    context->setFont(kSystemFont, kNameFontSize, kNormalFace);
    context->setFontColor(kWhiteCColor);
    context->drawString(WaveNames[waveIndex], {ox, oy, ox + width, oy + kNameHeight}, false, kCenterText);
    // Sample 1.0 lies just below the name, -1.0 at the bottom of the curve's range.
    const int range = (height - kNameHeight) / 2;
    const float* wave = WaveTable[waveIndex];
    const auto point = [&](int i) {
        // At height 100 range is 45: sample 1.0 lands at oy + 10, 0 at oy + 55.
        return CPoint {ox + 1 + i, oy + kNameHeight + range - (int)((float)range * wave[i])};
    };
    context->moveTo(point(0));
    for (int i = 1; i < kWaveLength; ++i)
        context->lineTo(point(i));
}
