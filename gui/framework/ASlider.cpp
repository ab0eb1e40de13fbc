/*
 * Turns mouse movement into a parameter value and a parameter value into a handle position. A
 * press opens the host's edit gesture and records where it began, drags compute the value from
 * that start, and the release may step the value before closing the gesture. Values travel through
 * setValue to the model, while changes from elsewhere arrive in parameterChanged; both end in
 * showOffsetOf, which keeps handleOffset, the position draw uses. The hover timer and the click
 * option share one value popup.
 */
#include "gui/framework/ASlider.h"

#include "gui/framework/AControlPopup.h"
#include "gui/framework/ASliderLook.h"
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
constexpr float kDragRange = 128.0f;
constexpr float kFineDragRange = 2000.0f;
} // namespace

// Both look and model must be non-null, as they are read at once. A stepped look uses its own
// height for the normal and the fine range alike, so the modifier buttons make no difference
// there.
ASlider::ASlider(ASliderLook* look, InstrumentInterface* model, int parameter, bool assignable)
    : AAssignableComponent(assignable),
      dragRange(look->stepCount < 1 ? kDragRange : static_cast<float>(look->height)),
      fineDragRange(look->stepCount < 1 ? kFineDragRange : static_cast<float>(look->height)), look(look),
      model(model), parameter(parameter),
      valuePopup(std::make_unique<AControlPopup>(model, parameter, -1, nullptr, nullptr))
{
    width = look->width;
    height = look->height;
    handleOffset = valueToOffset(model->getParameter(parameter));
    activeDragRange = dragRange;
    if (GuiInterface* registry = model->getGuiInterface())
        registry->addReceptor(parameter, this);
}

ASlider::~ASlider()
{
    // The popup has to be closed while it still exists: valuePopup deletes it as soon as this body
    // ends.
    ControlSupport::closePopup(valuePopup.get());
}

// Offsets count down as the value rises. Continuous with a travel of 100, 0.25 gives 75. With 3
// steps and the same travel, 0.5 gives position 1 and offset 50.
int ASlider::valueToOffset(float value) const
{
    const float v = ControlSupport::clampUnit(value);
    const float travel = static_cast<float>(look->travel);
    const int steps = look->stepCount;
    if (steps < 1)
        return static_cast<int>((1.0f - v) * travel);
    // A single position sits at the value-1 end.
    if (steps == 1)
        return 0;
    // Value 1 would give i equal to steps, one past the last position; the min keeps it on the
    // last, whose offset is 0.
    const int i = std::min(static_cast<int>(static_cast<float>(steps) * v), steps - 1);
    return static_cast<int>((1.0f - static_cast<float>(i) / static_cast<float>(steps - 1)) * travel);
}

// Redraws only when the handle moves by a whole pixel or more, so small value changes cost nothing
// on screen.
void ASlider::showOffsetOf(float value)
{
    const int next = valueToOffset(value);
    if (next == handleOffset)
        return;
    handleOffset = next;
    invalidate();
}

void ASlider::setValue(float value)
{
    const float v = ControlSupport::clampUnit(value);
    // An unchanged value is not written again, so dragging on past an end stop sends the model
    // nothing new.
    if (model->getParameter(parameter) != v)
        model->setParameter(parameter, v);
    valuePopup->refresh();
    showOffsetOf(v);
}

void ASlider::parameterChanged(int, float value)
{
    showOffsetOf(value);
}

void ASlider::setHighlight(float state)
{
    changeHighlight(state);
}

void ASlider::refreshAltState()
{
    // A changed state needs its own invalidate, since parameterChanged redraws only when the
    // handle moves.
    float value = 0.0f;
    bool state = false;
    model->getParameterAndState(parameter, &value, &state);
    const bool changed = state != dimmed;
    dimmed = state;
    parameterChanged(parameter, value);
    if (changed)
        invalidate();
}

void ASlider::showValuePopup()
{
    // Without a parent panel, or with an unnamed parameter, no popup opens.
    if (getParentPanel() == nullptr || model->getParameterName(parameter).empty())
        return;
    ControlSupport::openPopupBeside(*this, *valuePopup, 500, 400);
}

void ASlider::hideValuePopup()
{
    // Clearing the timer also cancels a hover whose popup has not opened yet.
    hoverStart = 0;
    if (getParentPanel() != nullptr)
        ControlSupport::closePopup(valuePopup.get());
}

bool ASlider::onMouseDown(int px, int py, long buttons)
{
    if (!enabled)
        return false;
    moved = false;
    hoverStart = 0;
    // A press taken by learnClick returns before beginEdit and before dragging is set, so the
    // matching release closes no gesture.
    if (learnClick(model, parameter))
        return true;
    model->beginEdit(parameter);
    // The range is chosen once per press; pressing or letting go of shift during the drag does not
    // change it.
    activeDragRange = (buttons & (kShift | kRButton)) != 0 ? fineDragRange : dragRange;
    dragging = true;
    startPosition = look->horizontal ? px : py;
    startValue = model->getParameter(parameter);
    if (model->isPopupOnClick())
        showValuePopup();
    return true;
}

bool ASlider::onMouseDrag(int px, int py, long)
{
    if (!enabled)
        return false;
    if (!dragging)
        return true;
    dimmed = false;
    // Up, or right for a horizontal look, makes delta negative and so raises the value. From 0.5,
    // moving up 32 pixels with a range of 128 gives 0.5 + 0.25 = 0.75.
    const int delta = look->horizontal ? startPosition - px : py - startPosition;
    // Working from startValue instead of the last value keeps the clamping in setValue from adding
    // up: after overshooting an end, the handle moves again only once the mouse is back within
    // range.
    setValue(startValue - static_cast<float>(delta) / activeDragRange);
    moved = true;
    return true;
}

bool ASlider::onMouseUp(int px, int py, long)
{
    // Only a drag that began here ends here: a learn click or a refused press sends no gesture.
    if (!dragging)
        return true;
    // Any drag event sets moved, so a step happens only for a press and release with no drag
    // between them.
    if (!moved && look->clickSteps && look->stepCount > 0)
    {
        const int position = look->horizontal ? px : py;
        // With more than two positions on a vertical look, a click below the handle's offset steps
        // down and another click steps up. One or two positions only ever step up.
        const float direction = look->stepCount > 2 && handleOffset < position ? -1.0f : 1.0f;
        float v = model->getParameter(parameter) + direction / static_cast<float>(look->stepCount);
        // Reaching 1 already counts as past the end, so two positions starting at 0 go to 0.5 and
        // then back to 0. Stepping below 0 wraps to 1.
        if (v >= 1.0f)
            v = 0.0f;
        else if (v < 0.0f)
            v = 1.0f;
        setValue(v);
    }
    // The step above must come before this call to fall inside the gesture that onMouseDown
    // opened.
    model->endEdit(parameter);
    hideValuePopup();
    dragging = false;
    return true;
}

void ASlider::idle()
{
    // A hoverStart of 0 means that no hover is being timed.
    if (hoverStart > 0 && ControlSupport::msSince(hoverStart, getTimeMs()) > kHoverDelay)
    {
        showValuePopup();
        hoverStart = 0;
    }
}

bool ASlider::onMouseHover(int, int, long)
{
    if (enabled && hoverStart == 0 && model->isPopupOnHover())
        hoverStart = getTimeMs();
    return true;
}

bool ASlider::onMouseExit(int, int, long)
{
    hideValuePopup();
    return true;
}

void ASlider::draw(CDrawContext* context, int ox, int oy)
{
    if (!visible)
        return;
    const CRect area {ox, oy, ox + width, oy + height};
    if (look->background != nullptr)
        look->background->draw(context, area, {look->backgroundX, 0});
    else
        ControlSupport::drawParentBackground(*this, context, ox, oy, area, 255);

    // The offset is measured from the value-1 end, which is on the right here, so it is subtracted
    // from the travel: with a travel of 100, value 0.75 has offset 25 and puts the handle 75
    // pixels in.
    const int handleX = ox + look->travel - handleOffset;
    const CRect handle = look->horizontal
                             ? CRect {handleX, oy, handleX + look->handleRight, oy + look->handleBottom}
                             : CRect {ox + look->handleLeft, oy + handleOffset + look->handleTop,
                                      ox + look->handleRight, oy + handleOffset + look->handleBottom};
    if (look->handleOverlay != nullptr && getParentPanel() != nullptr)
    {
        // The order makes the veil: the parent's background clears the handle area, the overlay
        // and, when dimmed, the handle go on top, and the background at alpha 128 then fades them.
        // A handle that is not dimmed is drawn afterwards at full strength.
        ControlSupport::drawParentBackground(*this, context, ox, oy, handle, 255);
        look->handleOverlay->drawTransparent(context, handle, {0, 0});
        if (dimmed)
            look->handle->drawTransparent(context, handle, {0, 0});
        ControlSupport::drawParentBackground(*this, context, ox, oy, handle, 128);
    }
    if (!dimmed && look->handle != nullptr)
        look->handle->drawTransparent(context, handle, {0, 0});
    drawHighlight(context, ox, oy, width, height);
}
