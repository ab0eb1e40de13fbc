/*
 * Shows how much four sources contribute at a point (x, y), as percentages in a two by two grid.
 * The constructor reads the point from the model and registers for its two parameters; later
 * changes arrive through parameterChanged, and draw works the shares out afresh from the stored
 * pair.
 */
#include "gui/editor/AJoyControlPopup.h"

#include "gui/framework/GuiInterface.h"
#include "gui/framework/InstrumentInterface.h"
#include "gui/framework/PopupBox.h"
#include "platform/vstgui/CDrawContext.h"

#include <cstdio>

namespace
{

constexpr int kPopupFontSize = 12;

} // namespace

AJoyControlPopup::AJoyControlPopup(InstrumentInterface* model, GuiInterface* registry)
    : AWindow(nullptr, nullptr), xValue(model->getParameter(kXParameter)), yValue(model->getParameter(kYParameter))
{
    width = kWidth;
    height = kHeight;
    // Without a registry the popup keeps the values read above.
    if (registry != nullptr)
    {
        registry->addReceptor(kXParameter, this);
        registry->addReceptor(kYParameter, this);
    }
    invalidate();
}

void AJoyControlPopup::parameterChanged(int index, float value)
{
    if (index == kXParameter)
        xValue = value;
    else if (index == kYParameter)
        yValue = value;
    invalidate();
}

std::string AJoyControlPopup::mixLine(int oscillator, float x, float y)
{
    float share = 0.0f;
    switch (oscillator)
    {
    case 0: share = (1.0f - x) * 100.0f * (1.0f - y); break;
    case 1: share = (1.0f - y) * 100.0f * x; break;
    case 2: share = y * 100.0f * x; break;
    default: share = y * 100.0f * (1.0f - x); break;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%c : %d %%", 'A' + oscillator, (int)share);
    return text;
}

void AJoyControlPopup::draw(CDrawContext* context, int ox, int oy)
{
    PopupBox::drawBox(context, {ox, oy, ox + kWidth - 1, oy + height - 1});
    PopupBox::drawLine(context, "Mixer", {ox + 4, oy + 2, ox + width - 8, oy + 15}, true);
    context->setFont(kNormalFont, kPopupFontSize, kNormalFace);
    for (int oscillator = 0; oscillator < 4; ++oscillator)
    {
        const int left = ox + (oscillator % 2 == 0 ? 4 : 74);
        const int top = oy + (oscillator < 2 ? 15 : 28);
        context->drawString(mixLine(oscillator, xValue, yValue).c_str(), {left, top, ox + width - 8, top + 13}, false,
                            kLeftText);
    }
}
