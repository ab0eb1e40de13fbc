/*
 * Runs a push button's picture, presses and name popup. Press and release go to one listener, with
 * the momentary state changed around those calls. Hovering starts a timer that idle checks; the
 * close time of the last popup is shared by all buttons, so moving along a row can skip the wait.
 */
#include "gui/framework/AButton.h"

#include "gui/framework/AButtonListener.h"
#include "gui/framework/AButtonLook.h"
#include "gui/framework/ANamePopup.h"
#include "gui/framework/ControlSupport.h"
#include "gui/framework/InstrumentInterface.h"
#include "platform/vstgui/CBitmap.h"
#include "plugin/GuiUtilities.h"

#include <atomic>

namespace
{
// When the last name popup of any button closed; 0 when the next hover must wait.
std::atomic<int64_t> lastNamePopupClose {0};
} // namespace

AButton::AButton(AButtonLook* look, InstrumentInterface* model) : look(look), model(model)
{
    if (look != nullptr)
    {
        width = look->width;
        height = look->rowHeight;
    }
}

AButton::~AButton()
{
    // The popup is owned here and deleted with the button, so it is closed first.
    ControlSupport::closePopup(namePopup.get());
}

void AButton::draw(CDrawContext* context, int ox, int oy)
{
    if (!visible || look == nullptr)
        return;
    const CRect area {ox, oy, ox + width, oy + height};
    if (look->overlay != nullptr && getParentPanel() != nullptr)
    {
        ControlSupport::drawParentBackground(*this, context, ox, oy, area, 255);
        look->overlay->drawTransparent(context, area, {0, look->rowHeight * state});
        // Painting the parent's background again at alpha 128 leaves the overlay at about half
        // strength.
        ControlSupport::drawParentBackground(*this, context, ox, oy, area, 128);
    }
    if (!enabled && look->disabled != nullptr)
        look->disabled->drawTransparent(context, area, {0, 0});
    else if (look->bitmap != nullptr)
        look->bitmap->drawTransparent(context, area, {0, look->frameOffset(state, variant)});
}

void AButton::idle()
{
    // A hover begun at 5000 ms opens the popup at the first idle tick after 6000.
    if (hoverStart > 0 && ControlSupport::msSince(hoverStart, getTimeMs()) > kHoverDelay)
        showNamePopup();
}

bool AButton::onMouseHover(int, int, long)
{
    if (!enabled)
        return false;
    // A running timer is left alone, so further hover events do not postpone the popup.
    if (hoverStart > 0 || model == nullptr || !model->isPopupOnHover())
        return true;
    const int64_t now = getTimeMs();
    hoverStart = now;
    if (ControlSupport::isWithin(lastNamePopupClose.load(), now, kFollowInterval))
        showNamePopup();
    return true;
}

bool AButton::onMouseDown(int, int, long buttons)
{
    if (!enabled)
        return false;
    if (momentary && state != 1)
    {
        state = 1;
        invalidate();
    }
    if (listener != nullptr)
        listener->buttonPressed(this, buttons);
    return true;
}

bool AButton::onMouseUp(int, int, long)
{
    if (listener != nullptr)
        listener->buttonReleased(this);
    // Reset only after the listener was told, so a momentary button still reads state 1 inside
    // buttonReleased.
    if (momentary && state != 0)
    {
        state = 0;
        invalidate();
    }
    return true;
}

bool AButton::onMouseExit(int, int, long)
{
    hideNamePopup();
    return true;
}

void AButton::showNamePopup()
{
    hoverStart = 0;
    // Cleared even when no popup can open, so a nameless button in a row makes the next one wait
    // the full delay.
    lastNamePopupClose = 0;
    if (getParentPanel() == nullptr || name.empty())
        return;
    if (namePopup == nullptr)
        namePopup = std::make_unique<ANamePopup>(name);
    if (!ControlSupport::openPopupBeside(*this, *namePopup, 700, 400))
        namePopup.reset();
}

void AButton::hideNamePopup()
{
    hoverStart = 0;
    if (namePopup == nullptr)
        return;
    // Recorded only when a popup was really open: after a close at 5000 ms, a hover at 5040 shows
    // the next name at once, one at 5200 waits.
    lastNamePopupClose = getTimeMs();
    ControlSupport::closePopup(namePopup.get());
    namePopup.reset();
}

void AButton::setState(int newState)
{
    if (newState == state)
        return;
    state = newState;
    invalidate();
}

void AButton::setVariant(int newVariant)
{
    variant = newVariant;
    invalidate();
}
