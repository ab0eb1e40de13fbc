/*
 * Draws a two-value joystick as a strip of handle pictures and turns mouse drags into its values
 * through a rotated, scaled transform. A press fixes the step and the start point, and drags then
 * work from that start. A popup opens on a click or after a hover delay, as the model decides;
 * hovering only records a start time, and the idle call opens the popup once the delay has passed.
 */
#include "gui/editor/VanthorJoy.h"

#include "gui/editor/AJoyControlPopup.h"
#include "gui/editor/VanthorJoyLayout.h"
#include "gui/framework/AJoystickLook.h"
#include "gui/framework/APanel.h"
#include "gui/framework/ControlSupport.h"
#include "gui/framework/InstrumentInterface.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CButtonState.h"
#include "plugin/GuiUtilities.h"

#include <algorithm>

namespace
{

// The window position beyond which the popup opens to the left of or above the joystick.
constexpr int kPopupLeftFrom = 500;
constexpr int kPopupAboveFrom = 400;

Transform2D rotation(float angle, float scale)
{
    Transform2D transform;
    transform.setRotation(angle, 0.5f, 0.5f, scale);
    return transform;
}

} // namespace

VanthorJoy::VanthorJoy(AJoystickLook* look, InstrumentInterface* model, int xParameter, int yParameter)
    : AJoystick(look, model, xParameter, yParameter, true),
      dragTransform(rotation(VanthorJoyLayout::kEighthTurn, VanthorJoyLayout::kEnlarge))
{
}

VanthorJoy::~VanthorJoy()
{
    // The popup may still be open in a panel, so it is closed before its owner frees it; the
    // pointer is null if it was never shown.
    ControlSupport::closePopup(mixPopup.get());
}

int VanthorJoy::pictureFor(float xValue, float yValue)
{
    // Values from elsewhere may lie outside 0..1: the handle stays on the diamond.
    return VanthorJoyLayout::pictureFor(ControlSupport::clampUnit(xValue), ControlSupport::clampUnit(yValue));
}

void VanthorJoy::draw(CDrawContext* context, int ox, int oy)
{
    ControlSupport::drawParentBackground(*this, context, ox, oy, {ox, oy, ox + width, oy + height}, 255);
    const int picture = pictureFor(xValue, yValue);
    const int w = look->handleWidth;
    const int h = look->handleHeight;
    // The pictures lie one below another in the strip, so picture 3 starts 3 * h down.
    look->handleStrip->drawTransparent(context, {ox, oy, ox + w, oy + h}, {0, picture * h});
}

bool VanthorJoy::onMouseDown(int px, int py, long buttons)
{
    step = (buttons & (kRButton | kShift)) != 0 ? kFineStep : kNormalStep;
    const bool result = AJoystick::onMouseDown(px, py, buttons);
    if ((buttons & kDoubleClick) != 0)
    {
        setXValue(0.5f);
        setYValue(0.5f);
        // A drag that follows the double click moves on from the centre.
        startXValue = 0.5f;
        startYValue = 0.5f;
    }
    if (model->isPopupOnClick())
        showMixPopup();
    return result;
}

bool VanthorJoy::onMouseDrag(int px, int py, long /*buttons*/)
{
    if (!dragging)
        return true;
    float u = 0.0f;
    float v = 0.0f;
    dragTransform.applyLinear((float)(px - startX), (float)(py - startY), u, v);
    // Both values are worked out from the press, not from the last event, so rounding does not
    // build up over a long drag.
    setXValue(startXValue + u / step);
    setYValue(startYValue + v / step);
    return true;
}

bool VanthorJoy::onMouseUp(int px, int py, long buttons)
{
    closeMixPopup();
    return AJoystick::onMouseUp(px, py, buttons);
}

bool VanthorJoy::onMouseExit(int /*px*/, int /*py*/, long /*buttons*/)
{
    closeMixPopup();
    return true;
}

bool VanthorJoy::onMouseHover(int /*px*/, int /*py*/, long /*buttons*/)
{
    // Zero means no hover is being timed; later moves leave a running start time alone, so they
    // don't put off the popup.
    if (hoverStart == 0 && model->isPopupOnHover())
        hoverStart = getTimeMs();
    return true;
}

void VanthorJoy::idle()
{
    if (hoverStart > 0 && ControlSupport::msSince(hoverStart, getTimeMs()) > kHoverDelay)
    {
        showMixPopup();
        hoverStart = 0;
    }
}

void VanthorJoy::closeMixPopup()
{
    // Also cancels a hover still waiting, which would otherwise open the popup from idle after the
    // mouse has left.
    hoverStart = 0;
    if (mixPopup != nullptr && getParentPanel() != nullptr)
        ControlSupport::closePopup(mixPopup.get());
}

void VanthorJoy::showMixPopup()
{
    APanel* panel = getParentPanel();
    if (panel == nullptr)
        return;
    // Built on the first showing, then kept and reused.
    if (mixPopup == nullptr)
        mixPopup = std::make_unique<AJoyControlPopup>(model, model->getGuiInterface());
    // The absolute position only picks the side; the popup is placed by x and y. At absolute x 500
    // it opens from the joystick's right edge, at 501 it ends at the left edge.
    const int px = getAbsoluteX(true) <= kPopupLeftFrom ? x + width : x - mixPopup->getWidth();
    const int py = getAbsoluteY(true) <= kPopupAboveFrom ? y + height / 2 : y - mixPopup->getHeight();
    mixPopup->setPosition(px, py);
    panel->openPopup(mixPopup.get());
}
