#pragma once

#include "platform/vstgui/CBaseObject.h"

#include <string>

namespace juce
{
class Font;
}

// Font style bits.
enum CTxtFace
{
    kNormalFace = 0,
    kBoldFace = 1 << 0,
    kItalicFace = 1 << 1,
    kUnderlineFace = 1 << 2,
};

// A font by face name, pixel size and style bits. "Arial", "Default" and the standard fonts are
// drawn with Liberation Sans (metric-compatible with Arial, so fixed text boxes fit), or DejaVu
// Sans where Liberation Sans is missing.
class CFontDesc : public CBaseObject
{
public:
    CFontDesc(const char* name, int size, int style = kNormalFace);

    const std::string& getName() const { return name; }
    int getSize() const { return size; }
    int getStyle() const { return style; }

    // The JUCE font that draws this face at the given pixel size and style.
    static juce::Font makeFont(const std::string& name, int size, int style);

private:
    std::string name;
    int size;
    int style;
};

using CFontRef = CFontDesc*;

// The standard fonts; kNormalFontSmall is the small Arial of the toolbar and the popups.
extern const CFontRef kSystemFont;
extern const CFontRef kNormalFont;
extern const CFontRef kNormalFontSmall;
