/*
 * Paints the popup box and its text lines with a fill, font and size fixed here. Both functions
 * change the context's colours or font and do not put them back, so later drawing must set its
 * own.
 */
#include "gui/framework/PopupBox.h"

#include "platform/vstgui/CDrawContext.h"

namespace PopupBox
{

namespace
{
constexpr CColor kPopupFill {224, 208, 160, 255};
constexpr int kFontSize = 12;
constexpr int kBold = kBoldFace;
constexpr int kPlain = kNormalFace;
} // namespace

void drawBox(CDrawContext* context, const CRect& box)
{
    context->setFillColor(kPopupFill);
    context->setFrameColor(kBlackCColor);
    context->drawRect(box, kDrawFilledAndStroked);
}

void drawLine(CDrawContext* context, const std::string& text, const CRect& line, bool bold)
{
    context->setFontColor(kBlackCColor);
    context->setFont(kNormalFontSmall, kFontSize, bold ? kBold : kPlain);
    context->drawString(text.c_str(), line, false, kLeftText);
}

} // namespace PopupBox
