/*
 * Holds a text style and manages its reference-counted font. Every constructor creates a font and
 * the destructor releases it, so copying has to create another one to keep the counts balanced;
 * the bitmap is a plain shared pointer that is not released here.
 */
#include "gui/framework/ADisplayStyle.h"

#include "platform/vstgui/CFontDesc.h"

ADisplayStyle::ADisplayStyle(CBitmap* bitmap, int width, int height, int fontSize, const CColor& color,
                             int alignment, int fontStyle)
    : bitmap(bitmap), width(width), height(height), fontSize(fontSize), alignment(alignment), fontStyle(fontStyle),
      color(color), font(new CFontDesc("Default", fontSize, fontStyle))
{
}

ADisplayStyle::ADisplayStyle(const ADisplayStyle& other)
    : bitmap(other.bitmap), width(other.width), height(other.height), fontSize(other.fontSize),
      alignment(other.alignment), fontStyle(other.fontStyle), color(other.color),
      font(new CFontDesc("Default", other.fontSize, other.fontStyle))
{
}

ADisplayStyle& ADisplayStyle::operator=(const ADisplayStyle& other)
{
    if (this == &other)
        return *this;
    // Created before the old font is released, so if the allocation throws, the style is still
    // whole.
    CFontDesc* copy = new CFontDesc("Default", other.fontSize, other.fontStyle);
    font->forget();
    font = copy;
    bitmap = other.bitmap;
    width = other.width;
    height = other.height;
    fontSize = other.fontSize;
    alignment = other.alignment;
    fontStyle = other.fontStyle;
    color = other.color;
    return *this;
}

ADisplayStyle::~ADisplayStyle()
{
    font->forget();
}
