#pragma once

#include "gui/framework/AAssignableComponent.h"

#include <string>

class ADisplayStyle;

// A line of text in a display style: the style's picture (or the parent's background under it)
// with the text in the style's font, colour and alignment.
class ADisplay : public AAssignableComponent
{
public:
    ADisplay(ADisplayStyle* style, const std::string& text, bool assignable);

    void draw(CDrawContext* context, int ox, int oy) override;

    // Texts keep at most kMaxText bytes (cut at a character boundary).
    void setText(const std::string& newText);
    const std::string& getText() const { return text; }
    void setStyle(ADisplayStyle* newStyle);
    ADisplayStyle* getStyle() const { return style; }

    static constexpr std::size_t kMaxText = 255;

protected:
    ADisplayStyle* style;
    std::string text;
};
