/*
 * Draws two digits side by side, each as one picture out of its own vertical strip. The setters
 * and the blink timer only change state and invalidate; drawRect turns that state into pictures.
 * Blinking advances only in idle, so its timing is as fine as the calls to idle.
 */
#include "gui/editor/VanthorLCD.h"

#include "gui/framework/BitmapCache.h"
#include "gui/framework/RectIntersect.h"
#include "plugin/GuiUtilities.h"
#include "platform/vstgui/CBitmap.h"

#include <algorithm>

namespace
{

constexpr int64_t kDarkPhase = 250;
constexpr int64_t kLitPhase = 750;

} // namespace

VanthorLCD::VanthorLCD()
    : leftStrip(BitmapCache::getBitmap(kLeftStrip)), rightStrip(BitmapCache::getBitmap(kRightStrip)),
      leftWidth(leftStrip->getWidth())
{
    width = leftWidth + rightStrip->getWidth();
    // The left strip's picture height serves both digits, so the right strip must be stacked at
    // the same pitch.
    height = leftStrip->getHeight() / kPictures;
}

void VanthorLCD::setLeftDigit(int digit)
{
    // Clamped so that digit + 1 stays within pictures 0..11: 42 becomes 10, -7 becomes -1.
    leftDigit = std::max(std::min(digit, kBottomBar), kDark);
    invalidate();
}

void VanthorLCD::setRightDigit(int digit)
{
    rightDigit = std::max(std::min(digit, kBottomBar), kDark);
    invalidate();
}

void VanthorLCD::setBlinking(bool on)
{
    if (blinkState == kBlinkOff && on)
    {
        blinkState = kBlinkDark;
        phaseStart = getTimeMs();
        invalidate();
    }
    else if (blinkState != kBlinkOff)
    {
        blinkState = kBlinkOff;
        invalidate();
    }
}

void VanthorLCD::drawRect(CDrawContext* context, int ox, int oy, const CRect& update)
{
    const CRect left = rectIntersect({ox, oy, ox + leftWidth, oy + height}, update);
    const CRect right = rectIntersect({ox + leftWidth, oy, ox + width, oy + height}, update);
    const bool dark = blinkState == kBlinkDark;
    // The dark phase overrides the picture only; the stored digits survive it. Lit, digit 3 takes
    // picture 4, whose rows start at 4 * height.
    const int leftPicture = dark ? 0 : leftDigit + 1;
    const int rightPicture = dark ? 0 : rightDigit + 1;
    if (!left.isEmpty())
        leftStrip->draw(context, left, {left.left - ox, leftPicture * height + left.top - oy});
    if (!right.isEmpty())
        rightStrip->draw(context, right, {right.left - ox - leftWidth, rightPicture * height + right.top - oy});
}

void VanthorLCD::draw(CDrawContext* context, int ox, int oy)
{
    drawRect(context, ox, oy, {ox, oy, ox + width, oy + height});
}

void VanthorLCD::idle()
{
    if (blinkState == kBlinkOff)
        return;
    const int64_t now = getTimeMs();
    // The clock is wall time: after a step back the phase starts again.
    if (now < phaseStart)
        phaseStart = now;
    const int64_t limit = blinkState == kBlinkDark ? kDarkPhase : kLitPhase;
    // At most one phase change per call, and the new phase counts from now, so a late call
    // lengthens a phase rather than skipping one.
    if (now - phaseStart > limit)
    {
        phaseStart = now;
        blinkState = blinkState == kBlinkDark ? kBlinkLit : kBlinkDark;
        invalidate();
    }
}
