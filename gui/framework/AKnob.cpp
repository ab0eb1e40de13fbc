/*
 * Turns mouse gestures into values of one or two parameters and shows the value as a frame of a
 * picture strip. A press picks currentParameter, opens an edit and notes the start; the drag
 * writes through setValue; the release closes the edit and returns to primaryParameter. The edit
 * calls and setValue act on currentParameter, so it must not change while dragging is true. idle
 * carries the timed parts: the glide of a knob that springs back and the delayed value popup.
 */
#include "gui/framework/AKnob.h"

#include "gui/framework/AControlPopup.h"
#include "gui/framework/AKnobLook.h"
#include "gui/framework/ControlSupport.h"
#include "gui/framework/GuiInterface.h"
#include "gui/framework/InstrumentInterface.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CButtonState.h"
#include "plugin/GuiUtilities.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kTwoPi = 6.2831855f;
} // namespace

AKnob::AKnob(AKnobLook* look, InstrumentInterface* model, int primary, int second, bool assignable)
    : AAssignableComponent(assignable), springsBack(look->springsBack),
      learnsSecond(model->isContinuousParameter(primary)), look(look), model(model), currentParameter(primary),
      primaryParameter(primary), secondParameter(second),
      valuePopup(std::make_unique<AControlPopup>(model, primary, second, nullptr, nullptr)),
      startAngle(look->startAngle), endAngle(look->endAngle), centerX(look->centerX), centerY(look->centerY),
      circularAllowed(look->circularAllowed)
{
    width = look->frameWidth;
    height = look->frameHeight;
    frame = frameOf(model->getParameter(primary));
    if (GuiInterface* registry = model->getGuiInterface())
    {
        registry->addReceptor(primary, this);
        if (second >= 0)
            registry->addReceptor(second, this);
    }
}

AKnob::~AKnob()
{
    ControlSupport::closePopup(valuePopup.get());
}

int AKnob::frameOf(float value) const
{
    const int count = look->frameCount;
    if (count < 1)
        return 0;
    // With 64 frames 0.5 gives 32, and 1.0 gives 64, which the clamp brings to 63.
    return std::clamp(static_cast<int>(static_cast<float>(count) * ControlSupport::clampUnit(value)), 0, count - 1);
}

void AKnob::showFrameOf(float value)
{
    const int next = frameOf(value);
    if (next == frame)
        return;
    frame = next;
    invalidate();
}

void AKnob::setValue(float value)
{
    // The host and the program record only ever see values inside the parameter's range.
    const float v = ControlSupport::clampUnit(value);
    model->setParameter(currentParameter, v);
    valuePopup->refresh();
    showFrameOf(v);
}

float AKnob::getValue()
{
    return model->getParameter(currentParameter);
}

void AKnob::setLook(AKnobLook* newLook)
{
    look = newLook;
    width = look->frameWidth;
    height = look->frameHeight;
    parameterChanged(currentParameter, getValue());
}

void AKnob::bindParameter(int parameter)
{
    GuiInterface* registry = model->getGuiInterface();
    // Has to run while primaryParameter still names the old parameter.
    if (registry != nullptr)
        registry->removeReceptor(primaryParameter, this);
    primaryParameter = parameter;
    currentParameter = parameter;
    if (registry != nullptr)
        registry->addReceptor(parameter, this);
}

void AKnob::refreshAltState()
{
    float value = 0.0f;
    bool state = false;
    model->getParameterAndState(currentParameter, &value, &state);
    // parameterChanged repaints only when the frame number changes, so a change of dimmed alone
    // needs the repaint below.
    const bool changed = state != dimmed;
    dimmed = state;
    parameterChanged(currentParameter, value);
    if (changed)
        invalidate();
}

void AKnob::parameterChanged(int index, float value)
{
    valuePopup->refresh();
    if (index == primaryParameter)
        showFrameOf(value);
}

void AKnob::setHighlight(float state)
{
    changeHighlight(state);
}

void AKnob::showValuePopup()
{
    if (getParentPanel() == nullptr)
        return;
    if (valuePopup == nullptr)
        valuePopup = std::make_unique<AControlPopup>(model, primaryParameter, secondParameter, nullptr, nullptr);
    ControlSupport::openPopupBeside(*this, *valuePopup, 500, 400);
}

void AKnob::hideValuePopup()
{
    // Also cancels a popup that is still waiting for its delay.
    hoverStart = 0;
    if (getParentPanel() != nullptr)
        ControlSupport::closePopup(valuePopup.get());
}

// t runs clockwise from straight down: left is a quarter turn, up a half, right three quarters.
// With limits of an eighth and seven eighths of a turn, up gives 0.5 and left 1/6. endAngle must
// differ from startAngle.
float AKnob::angleToValue(int px, int py, float oldValue) const
{
    const float dx = static_cast<float>(px - centerX);
    const float dy = static_cast<float>(py - centerY);
    // The centre has no direction, and r would be 0 in the division below.
    if (dx == 0.0f && dy == 0.0f)
        return oldValue;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float a = std::acos(dy / r);
    float angle = dx > 0.0f ? a : kTwoPi - a;
    while (angle < 0.0f)
        angle += kTwoPi;
    const float t = std::clamp(kTwoPi - angle, startAngle, endAngle);
    const float v = (t - startAngle) / (endAngle - startAngle);
    // Stops a jump across the gap between the ends: from 0.95 a new 0.1 is refused, while from 0.8
    // it is accepted.
    if (!look->wrapAllowed && ((oldValue > 0.9f && v < 0.3f) || (oldValue < 0.1f && v > 0.7f)))
        return oldValue;
    return v;
}

bool AKnob::onMouseDown(int px, int py, long buttons)
{
    if (!enabled)
        return false;
    moved = false;
    hoverStart = 0;
    const bool alternate = (buttons & (kShift | kRButton)) != 0;

    int target = primaryParameter;
    if (learnsSecond && (buttons & kShift) != 0 && secondParameter >= 0)
        target = secondParameter;
    if (learnClick(model, target))
        return true;

    const int64_t now = getTimeMs();
    if (look->doubleClickInterval > 0)
    {
        // The reset is an edit of its own; the press then goes on, and a drag starts from the
        // default.
        if (ControlSupport::isWithin(lastClickTime, now, look->doubleClickInterval))
        {
            model->beginEdit(currentParameter);
            setValue(look->defaultValue);
            model->endEdit(currentParameter);
        }
        lastClickTime = now;
        // Keeps the release from stepping the value, so steppedClick takes effect only in looks
        // without a double-click interval.
        moved = true;
    }

    const bool altHeld = (buttons & kAlt) != 0;
    const bool linearMode = model->getKnobMode() == InstrumentInterface::kLinearKnobMode;
    // Alt swaps the drag style: it asks for circular in linear mode and for linear otherwise. A
    // look that forbids circular stays linear.
    circularDrag = circularAllowed && (linearMode ? altHeld : !altHeld);

    activeDragRange = kDragRange;
    // Shift or the right button reaches the second parameter; where there is none, it selects the
    // fine range instead.
    if (secondParameter >= 0 && alternate)
        currentParameter = secondParameter;
    else
    {
        currentParameter = primaryParameter;
        if (alternate)
            activeDragRange = kFineDragRange;
    }
    startValue = model->getParameter(currentParameter);

    model->beginEdit(currentParameter);
    // Otherwise idle would go on pulling the value against the hand.
    springRunning = false;
    dragging = true;
    startY = py;
    if (circularDrag)
        setValue(angleToValue(px, py, getValue()));
    if (model->isPopupOnClick())
        showValuePopup();
    return true;
}

bool AKnob::onMouseDrag(int px, int py, long)
{
    if (!enabled)
        return false;
    if (!dragging)
        return true;
    dimmed = false;
    // Linear values count from the press, so clamping does not shift the start; circular ones need
    // the current value for the wrap test.
    const float v = circularDrag ? angleToValue(px, py, getValue())
                                 : ControlSupport::clampUnit(startValue - static_cast<float>(py - startY) / activeDragRange);
    setValue(v);
    moved = true;
    return true;
}

bool AKnob::onMouseUp(int, int, long)
{
    // Only a drag that began here ends here: a learn click or a refused press sends no gesture.
    if (!dragging)
        return true;
    if (!moved && look->steppedClick && look->frameCount > 0)
    {
        // Steps one frame's share and starts over: from 0 with 4 frames the clicks give 0.25, 0.5,
        // 0.75, then 0.
        float v = getValue() + 1.0f / static_cast<float>(look->frameCount);
        if (v >= 1.0f)
            v = 0.0f;
        setValue(v);
    }
    hideValuePopup();
    model->endEdit(currentParameter);
    dragging = false;
    if (springsBack)
    {
        springRunning = true;
        springStartTime = getTimeMs();
        springStartValue = getValue();
    }
    // Put back last, since endEdit and getValue above still need the parameter that was dragged.
    currentParameter = primaryParameter;
    return true;
}

void AKnob::idle()
{
    const int64_t now = getTimeMs();
    if (springsBack && springRunning)
    {
        // A wall clock that stepped back holds the glide where it started.
        const int32_t elapsed = std::max<int32_t>(0, ControlSupport::msSince(springStartTime, now));
        // Halfway through kSpringTime the value is midway between start and target; past the end
        // the target itself is written and the glide stops.
        if (elapsed > kSpringTime)
        {
            springRunning = false;
            setValue(kSpringTarget);
        }
        else
            setValue(springStartValue
                     + (kSpringTarget - springStartValue) * static_cast<float>(elapsed) / static_cast<float>(kSpringTime));
    }
    if (hoverStart > 0 && ControlSupport::msSince(hoverStart, now) > kHoverDelay)
    {
        showValuePopup();
        hoverStart = 0;
    }
}

bool AKnob::onMouseHover(int, int, long)
{
    if (!enabled)
        return false;
    // A running delay is kept, so further hover calls do not restart it.
    if (hoverStart > 0)
        return true;
    if (model->isPopupOnHover())
        hoverStart = getTimeMs();
    return true;
}

bool AKnob::onMouseExit(int, int, long)
{
    hideValuePopup();
    return true;
}

void AKnob::draw(CDrawContext* context, int ox, int oy)
{
    if (!visible)
        return;
    const CRect area {ox, oy, ox + look->frameWidth, oy + look->frameHeight};
    const int f = look->framesReversed ? look->frameCount - frame - 1 : frame;
    const CPoint source {0, f * look->frameHeight};
    const bool hasParent = getParentPanel() != nullptr;
    ControlSupport::drawParentBackground(*this, context, ox, oy, area, 255);
    if (look->overlay != nullptr && hasParent)
    {
        look->overlay->drawTransparent(context, area, source);
        // A dimmed strip is drawn before the second background pass and so lies under it;
        // otherwise it is drawn after, on top.
        if (dimmed)
            look->strip->drawTransparent(context, area, source);
        ControlSupport::drawParentBackground(*this, context, ox, oy, area, 128);
    }
    if (!dimmed)
    {
        if (look->transparent)
            look->strip->drawTransparent(context, area, source);
        else
            look->strip->draw(context, area, source);
    }
    drawHighlight(context, ox, oy, look->frameWidth, look->frameHeight);
}
