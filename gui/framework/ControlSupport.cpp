/*
 * Stateless helpers that work on the control, popup, time or text handed to them. Opening and
 * closing a popup both go through a parent panel: opening asks the control's parent, closing asks
 * the panel the popup then reports as its own. The interval test rests on the 32-bit difference
 * and shares its wrap-around.
 */
#include "gui/framework/ControlSupport.h"

#include "gui/framework/APanel.h"
#include "gui/framework/AWindow.h"

#include <algorithm>
#include <cmath>

namespace ControlSupport
{

void drawParentBackground(AComponent& control, CDrawContext* context, int ox, int oy, const CRect& rect, int alpha)
{
    APanel* panel = control.getParentPanel();
    if (panel == nullptr)
        return;
    // A control at x 40 drawn at ox 100 with rect.left 105 gives 45, the rect's place inside the
    // panel.
    const CPoint offset {control.getX() + rect.left - ox, control.getY() + rect.top - oy};
    panel->drawBackground(context, rect, offset, alpha);
}

bool openPopupBeside(AComponent& control, AWindow& popup, int xLimit, int yLimit)
{
    APanel* panel = control.getParentPanel();
    if (panel == nullptr)
        return false;
    const int px = control.getAbsoluteX(true) <= xLimit ? control.getX() + control.getWidth()
                                                         : control.getX() - popup.getWidth();
    const int py = control.getAbsoluteY(true) <= yLimit ? control.getY() + control.getHeight()
                                                         : control.getY() - popup.getHeight();
    popup.setPosition(px, py);
    return panel->openPopup(&popup);
}

void closePopup(AWindow* popup)
{
    if (popup == nullptr)
        return;
    if (APanel* holder = popup->getParentPanel())
        holder->closePopup(popup);
}

int32_t msSince(int64_t start, int64_t now)
{
    // Unsigned subtraction survives a wrap of the low 32 bits: from 0xFFFFFFF0 to 0x100000010 is
    // 32.
    return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(start));
}

bool isWithin(int64_t start, int64_t now, int interval)
{
    if (start == 0)
        return false;
    const int32_t elapsed = msSince(start, now);
    return elapsed >= 0 && elapsed < interval;
}

float clampUnit(float value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

std::string boundedText(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // text[end] is the first byte cut off; if it is a continuation byte, the cut would split a
    // character. "aé" (3 bytes) cut to 2 steps back to 1 and gives "a".
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace ControlSupport
