#pragma once

#include "platform/vstgui/CRect.h"

#include <cstddef>
#include <cstdint>
#include <string>

class AComponent;
class AWindow;
class CDrawContext;

// Small pieces the controls share: the parent's background under a control, popups placed
// beside a control, millisecond intervals of the editor's clock, and bounded texts.
namespace ControlSupport
{

// Paints rect (drawn with the control's top-left at (ox, oy)) with the parent panel's
// background at that place, with alpha (255 opaque); nothing without a parent panel.
void drawParentBackground(AComponent& control, CDrawContext* context, int ox, int oy, const CRect& rect, int alpha);

// Places popup right of the control (left of it when the control's window x is beyond xLimit)
// and below it (above it when its window y is beyond yLimit), in the parent's coordinates, and
// asks the parent to open it: false without a parent or when the parent refuses.
bool openPopupBeside(AComponent& control, AWindow& popup, int xLimit, int yLimit);

// Closes popup when it is the open popup of the tree it was opened in.
void closePopup(AWindow* popup);

// Milliseconds from start to now in the low 32 bits of the clock, as the editor compares its
// intervals; negative when the wall clock stepped back.
int32_t msSince(int64_t start, int64_t now);

// Whether now is less than interval milliseconds after start; never for start 0 (nothing
// happened yet) or for a clock that stepped back.
bool isWithin(int64_t start, int64_t now, int interval);

// A value written by a control, kept inside the parameter range 0..1 (NaN gives 0).
float clampUnit(float value);

// The text cut to at most maxBytes bytes, never inside a UTF-8 character.
std::string boundedText(const std::string& text, std::size_t maxBytes);

} // namespace ControlSupport
