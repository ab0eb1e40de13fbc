/*
 * Shows a parameter as one frame of a strip and changes it on a click. The switch keeps no value
 * of its own: draw and onMouseDown read it through getValue, so a change from the model only has
 * to trigger a redraw. A click goes through setValue to the model. With a null model the value
 * reads as 0 and writes are dropped, though the switch still draws.
 */
#include "gui/framework/ASwitch.h"

#include "gui/framework/ASwitchLook.h"
#include "gui/framework/ControlSupport.h"
#include "gui/framework/GuiInterface.h"
#include "gui/framework/InstrumentInterface.h"
#include "platform/vstgui/CBitmap.h"

#include <algorithm>

ASwitch::ASwitch(ASwitchLook* look, InstrumentInterface* model, int parameter, bool assignable)
    : AAssignableComponent(assignable), look(look), model(model), parameter(parameter)
{
    width = look->frameWidth;
    height = look->frameHeight;
    if (model != nullptr)
        if (GuiInterface* registry = model->getGuiInterface())
            registry->addReceptor(parameter, this);
}

void ASwitch::setValue(float value)
{
    if (model != nullptr)
        model->setParameter(parameter, ControlSupport::clampUnit(value));
    // Redraws here as well, without relying on the model to call parameterChanged back.
    invalidate();
}

float ASwitch::getValue() const
{
    return model != nullptr ? model->getParameter(parameter) : 0.0f;
}

void ASwitch::setLook(ASwitchLook* newLook)
{
    look = newLook;
    invalidate();
}

void ASwitch::bindParameter(int newParameter)
{
    if (model != nullptr)
        if (GuiInterface* registry = model->getGuiInterface())
        {
            // The removal needs the old index, so it has to happen before parameter is overwritten
            // below.
            registry->removeReceptor(parameter, this);
            registry->addReceptor(newParameter, this);
        }
    parameter = newParameter;
    refresh();
}

void ASwitch::refresh()
{
    parameterChanged(parameter, getValue());
}

void ASwitch::parameterChanged(int, float)
{
    invalidate();
}

void ASwitch::drawFrame(CDrawContext* context, int ox, int oy, int f)
{
    const CRect area {ox, oy, ox + width, oy + height};
    ControlSupport::drawParentBackground(*this, context, ox, oy, area, 255);
    const CPoint source {0, f * look->frameHeight};
    // The second picture is faded by the parent's background at alpha 128 before the strip is
    // drawn, so the strip itself stays at full strength.
    if (look->second != nullptr && getParentPanel() != nullptr)
    {
        look->second->drawTransparent(context, area, source);
        ControlSupport::drawParentBackground(*this, context, ox, oy, area, 128);
    }
    if (look->transparent)
        look->strip->drawTransparent(context, area, source);
    else
        look->strip->draw(context, area, source);
}

void ASwitch::draw(CDrawContext* context, int ox, int oy)
{
    if (!visible)
        return;
    const int n = std::max(1, look->frameCount);
    // Each frame covers an equal part of the range: with 4 frames, 0.5 gives frame 2. Value 1
    // would give 4, and the clamp brings it back to 3.
    int f = std::clamp(static_cast<int>(static_cast<float>(n) * ControlSupport::clampUnit(getValue())), 0, n - 1);
    if (look->framesReversed)
        f = n - f - 1;
    // Chosen after the reversal, because the disabled frame follows the last one in the strip and
    // must not be mirrored.
    if (!enabled && look->disabledFrame)
        f = n;
    drawFrame(context, ox, oy, f);
}

bool ASwitch::onMouseDown(int, int py, long)
{
    if (!enabled)
        return false;
    if (learnClick(model, parameter))
        return true;
    const int n = std::max(1, look->frameCount);
    if (look->clickMode == 0)
    {
        const int i = std::min(static_cast<int>(static_cast<float>(n) * getValue()), n - 1);
        // Aiming at the middle of a range keeps rounding from landing in a neighbouring one. With
        // 3 frames, 0.5 is position 1 and moves to 2/3 + 1/6, about 0.83; from position 2 it wraps
        // to about 0.17.
        setValue(static_cast<float>((i + 1) % n) / static_cast<float>(n) + 0.5f / static_cast<float>(n));
    }
    else if (look->clickMode == 1 && look->frameHeight > 0)
        setValue(static_cast<float>(py) / static_cast<float>(look->frameHeight));
    return true;
}
