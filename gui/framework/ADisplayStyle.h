#pragma once

#include "platform/vstgui/CColor.h"

class CBitmap;
class CFontDesc;

// The style of a text display: background picture, size, font size and style, colour and
// alignment. Each style owns its font (face "Default"); copies make their own.
class ADisplayStyle
{
public:
    ADisplayStyle(CBitmap* bitmap, int width, int height, int fontSize, const CColor& color, int alignment,
                  int fontStyle);
    ADisplayStyle(const ADisplayStyle& other);
    ADisplayStyle& operator=(const ADisplayStyle& other);
    virtual ~ADisplayStyle();

    CBitmap* bitmap;
    int width;
    int height;
    int fontSize;
    int alignment;
    int fontStyle;
    CColor color;
    CFontDesc* font;
};
