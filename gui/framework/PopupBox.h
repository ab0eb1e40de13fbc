#pragma once

#include "platform/vstgui/CRect.h"

#include <string>

class CDrawContext;

// The face of the value and name popups: a pale box framed in black, with lines of small black
// text, left aligned.
namespace PopupBox
{

void drawBox(CDrawContext* context, const CRect& box);
void drawLine(CDrawContext* context, const std::string& text, const CRect& line, bool bold);

} // namespace PopupBox
