#include "gui/framework/ADisplay.h"

#include "gui/framework/ADisplayStyle.h"
#include "gui/framework/ControlSupport.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"

namespace
{
std::string bounded(const std::string& text)
{
    if (text.size() <= ADisplay::kMaxText)
        return text;
    std::size_t end = ADisplay::kMaxText;
    // Never keep half of a UTF-8 character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        --end;
    return text.substr(0, end);
}
} // namespace

ADisplay::ADisplay(ADisplayStyle* style, const std::string& text, bool assignable)
    : AAssignableComponent(assignable), style(style), text(bounded(text))
{
    if (style != nullptr)
    {
        width = style->width;
        height = style->height;
    }
}

void ADisplay::setText(const std::string& newText)
{
    text = bounded(newText);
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
    if (style == nullptr)
        return;
    context->setFontColor(style->color);
    context->setFont(kNormalFontSmall, style->fontSize, style->fontStyle);
    context->drawString(text.c_str(), area, false, static_cast<CHoriTxtAlign>(style->alignment));
}
