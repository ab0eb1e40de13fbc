/*
 * Paints one line of text over a background, taking its look from a style that may be null.
 * Setting text or style marks the display for repainting; the size comes from the style just once,
 * in the constructor, so a later setStyle keeps the old size.
 */
#include "gui/framework/ADisplay.h"

#include "gui/framework/ADisplayStyle.h"
#include "gui/framework/ControlSupport.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"

ADisplay::ADisplay(ADisplayStyle* style, const std::string& text, bool assignable)
    : AAssignableComponent(assignable), style(style), text(ControlSupport::boundedText(text, kMaxText))
{
    if (style != nullptr)
    {
        width = style->width;
        height = style->height;
    }
}

void ADisplay::setText(const std::string& newText)
{
    text = ControlSupport::boundedText(newText, kMaxText);
    invalidate();
}

void ADisplay::setStyle(ADisplayStyle* newStyle)
{
    style = newStyle;
    invalidate();
}

void ADisplay::draw(CDrawContext* context, int ox, int oy)
{
    if (!visible)
        return;
    const CRect area {ox, oy, ox + width, oy + height};
    if (style != nullptr && style->bitmap != nullptr)
        style->bitmap->draw(context, area, {0, 0});
    else
        ControlSupport::drawParentBackground(*this, context, ox, oy, area, 255);
    // Without a style there is no colour or font size to use, so the background alone is painted.
    if (style == nullptr)
        return;
    context->setFontColor(style->color);
    context->setFont(kNormalFontSmall, style->fontSize, style->fontStyle);
    context->drawString(text.c_str(), area, false, static_cast<CHoriTxtAlign>(style->alignment));
}
