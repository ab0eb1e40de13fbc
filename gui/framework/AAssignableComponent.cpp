/*
 * Shared behaviour for controls that can be MIDI learn targets and carry a coloured frame.
 * learnClick tells the caller whether the click was used up for learning, and changeHighlight
 * stores the number that drawHighlight later turns into a colour.
 */
#include "gui/framework/AAssignableComponent.h"

#include "gui/framework/APanel.h"
#include "gui/framework/InstrumentInterface.h"
#include "platform/vstgui/CDrawContext.h"

AAssignableComponent::AAssignableComponent(bool assignable) : assignable(assignable)
{
}

bool AAssignableComponent::highlightColor(int h, CColor& color)
{
    static constexpr CColor kColors[] = {{255, 0, 0, 255}, {255, 255, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    if (h < 0 || h > 3)
        return false;
    color = kColors[h];
    return true;
}

bool AAssignableComponent::learnClick(InstrumentInterface* model, int parameter)
{
    if (!assignable || model == nullptr || !model->isLearning())
        return false;
    model->openMidiLearnWindowNear(this, parameter);
    model->startLearning(parameter);
    return true;
}

void AAssignableComponent::changeHighlight(float state)
{
    // Numbers outside the colours (NaN too) all mean "none".
    const int h = state > -1.0f && state < 4.0f ? static_cast<int>(state) : -1;
    // Compared after truncation, so going from 2.1 to 2.9 stays at 2 and repaints nothing.
    if (h == highlight)
        return;
    highlight = h;
    APanel* panel = getParentPanel();
    if (state < 0.0f && panel != nullptr)
        panel->invalidate();
    else
        invalidate();
}

void AAssignableComponent::drawHighlight(CDrawContext* context, int ox, int oy, int w, int h) const
{
    CColor color;
    // The initial highlight of -1 has no colour, so a control draws no frame until one is set.
    if (!highlightColor(highlight, color))
        return;
    context->setFrameColor(color);
    context->drawRect({ox, oy, ox + w - 1, oy + h - 1}, kDrawStroked);
}
