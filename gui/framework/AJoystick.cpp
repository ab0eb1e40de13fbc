/*
 * Turns a mouse drag into writes to two model parameters and draws the handle from cached copies
 * of them. The model holds the real values: the setters clamp, write to it and then refresh the
 * cache, while parameterChanged refreshes the cache for changes reported to it. A press opens one
 * edit per parameter and sets dragging; the release closes both, so the two calls must stay
 * paired.
 */
#include "gui/framework/AJoystick.h"

#include "gui/framework/AJoystickLook.h"
#include "gui/framework/ControlSupport.h"
#include "gui/framework/GuiInterface.h"
#include "gui/framework/InstrumentInterface.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CButtonState.h"

namespace
{

// Pixels of drag per unit of value: 200 for the full range.
constexpr float kDragScale = 0.005f;
// The shadow bar under the handle, in the joystick's own pixels.
constexpr int kShadowLeft = 9;
constexpr int kShadowTop = 13;
constexpr int kShadowWidth = 5;
constexpr int kShadowBottom = 70;

} // namespace

AJoystick::AJoystick(AJoystickLook* look, InstrumentInterface* model, int xParameter, int yParameter, bool assignable)
    : AAssignableComponent(assignable), look(look), model(model), xParameter(xParameter), yParameter(yParameter),
      xValue(model->getParameter(xParameter)), yValue(model->getParameter(yParameter))
{
    if (GuiInterface* registry = model->getGuiInterface())
    {
        registry->addReceptor(xParameter, this);
        registry->addReceptor(yParameter, this);
    }
}

void AJoystick::cacheValue(float& cached, float value)
{
    if (value == cached)
        return;
    cached = value;
    invalidate();
}

void AJoystick::setXValue(float value)
{
    value = ControlSupport::clampUnit(value);
    model->setParameter(xParameter, value);
    cacheValue(xValue, value);
}

void AJoystick::setYValue(float value)
{
    value = ControlSupport::clampUnit(value);
    model->setParameter(yParameter, value);
    cacheValue(yValue, value);
}

float AJoystick::getXValue()
{
    return model->getParameter(xParameter);
}

float AJoystick::getYValue()
{
    return model->getParameter(yParameter);
}

// The fraction is cut off, so the last column needs x = 1 exactly. x = y = 0.5 gives row 4, column
// 4 and picture 40; x = 0, y = 0.875 gives row 1, which runs backwards, so column 0 is picture 17.
int AJoystick::pictureFor(float x, float y)
{
    const int last = kGridSize - 1;
    // Values from elsewhere may lie outside 0..1: the picture stays on the grid.
    const int row = (int)((1.0f - ControlSupport::clampUnit(y)) * (float)last);
    const int column = (int)(ControlSupport::clampUnit(x) * (float)last);
    // Serpentine: even rows run left to right, odd rows right to left.
    return row * kGridSize + (row % 2 == 0 ? column : last - column);
}

void AJoystick::draw(CDrawContext* context, int ox, int oy)
{
    const AJoystickLook& l = *look;
    if (l.background != nullptr)
        l.background->draw(context, {ox, oy, ox + l.width, oy + l.height});
    // Half the handle is taken off because origin plus travel gives its centre, while the bitmap
    // is drawn from its top left corner.
    const int hx = (int)((float)l.travelX * xValue + (float)l.originX - (float)(l.handleWidth / 2));
    const int hy = (int)((1.0f - yValue) * (float)l.travelY + (float)l.originY - (float)(l.handleHeight / 2));
    // The shadow follows the handle sideways but keeps its height.
    if (l.shadow != nullptr)
        l.shadow->draw(context, {ox + hx + kShadowLeft, oy + kShadowTop, ox + hx + kShadowLeft + kShadowWidth, oy + kShadowBottom});
    const int picture = pictureFor(xValue, yValue);
    l.handleStrip->drawTransparent(context, {ox + hx, oy + hy, ox + hx + l.handleWidth, oy + hy + l.handleHeight},
                                   {0, picture * l.handleHeight});
}

bool AJoystick::onMouseHover(int /*px*/, int /*py*/, long /*buttons*/)
{
    return true;
}

bool AJoystick::onMouseExit(int /*px*/, int /*py*/, long /*buttons*/)
{
    return true;
}

bool AJoystick::onMouseDown(int px, int py, long buttons)
{
    // A learn click picks Y with Shift or the right button, X otherwise, and still starts a drag.
    const bool second = (buttons & (kShift | kRButton)) != 0;
    learnClick(model, second ? yParameter : xParameter);
    model->beginEdit(xParameter);
    model->beginEdit(yParameter);
    dragging = true;
    startX = px;
    startY = py;
    startXValue = model->getParameter(xParameter);
    startYValue = model->getParameter(yParameter);
    return true;
}

bool AJoystick::onMouseDrag(int px, int py, long /*buttons*/)
{
    if (!dragging)
        return true;
    // Measured from the press, not from the last move, so clamping loses nothing: from 0.9, 40
    // pixels right gives 1.1, held at 1, and the value falls again only after the pointer is back
    // within 20 pixels of the start.
    setXValue(startXValue + (float)(px - startX) * kDragScale);
    setYValue(startYValue - (float)(py - startY) * kDragScale);
    return true;
}

bool AJoystick::onMouseUp(int /*px*/, int /*py*/, long /*buttons*/)
{
    if (!dragging)
        return true;
    model->endEdit(xParameter);
    model->endEdit(yParameter);
    dragging = false;
    return true;
}

// Updates the cache alone and does not write to the model, so a reported change is not sent back.
void AJoystick::parameterChanged(int index, float value)
{
    if (index == xParameter)
        xValue = value;
    else if (index == yParameter)
        yValue = value;
    else
        return;
    invalidate();
}
