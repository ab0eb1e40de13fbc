/*
 * Supplies the default behaviour of a widget: plain geometry, state flags and input handlers that
 * decline. Questions about the frame and the absolute position climb to the parent panel; without
 * one the answer is null or the component's own position. Painting hinges on the drawn flag: a
 * change of enabled or visible clears it, and redrawIfDirty sets it and paints. setBounds and
 * setPosition leave it alone, so a moved component must be invalidated separately.
 */
#include "gui/framework/AComponent.h"

#include "gui/framework/APanel.h"
#include "gui/framework/RectIntersect.h"

AComponent::AComponent() = default;

AComponent::~AComponent() = default;

void AComponent::setBounds(int newX, int newY, int newWidth, int newHeight)
{
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
}

void AComponent::setPosition(int newX, int newY)
{
    x = newX;
    y = newY;
}

bool AComponent::hitTest(int px, int py)
{
    // The right and bottom edges are outside: with x 10 and width 20, px from 10 to 29 hits.
    return x <= px && px < x + width && y <= py && py < y + height;
}

APanel* AComponent::getParentPanel() const
{
    // A cast of a null parent gives null, so an unattached component has no panel.
    return dynamic_cast<APanel*>(parent);
}

AFrame* AComponent::getFrame()
{
    APanel* panel = getParentPanel();
    return panel != nullptr ? panel->getFrame() : nullptr;
}

int AComponent::getAbsoluteX(bool inWindow)
{
    APanel* panel = getParentPanel();
    return (panel != nullptr ? panel->getAbsoluteX(inWindow) : 0) + x;
}

int AComponent::getAbsoluteY(bool inWindow)
{
    APanel* panel = getParentPanel();
    return (panel != nullptr ? panel->getAbsoluteY(inWindow) : 0) + y;
}

void AComponent::drawRect(CDrawContext* context, int ox, int oy, const CRect& /*update*/)
{
    draw(context, ox, oy);
}

void AComponent::redrawIfDirty(CDrawContext* context, int ox, int oy, CRect& out)
{
    if (drawn)
    {
        out = kEmptyRect;
        return;
    }
    // Set before draw, so an invalidate made while drawing survives and brings another paint on
    // the next pass.
    drawn = true;
    draw(context, ox, oy);
    out = {ox, oy, ox + width, oy + height};
}

bool AComponent::isDrawn()
{
    return drawn;
}

void AComponent::idle()
{
}

void AComponent::takeFocus()
{
    focus = true;
}

void AComponent::loseFocus()
{
    focus = false;
}

bool AComponent::onMouseHover(int, int, long)
{
    return false;
}

bool AComponent::onMouseDrag(int, int, long)
{
    return false;
}

bool AComponent::onMouseDown(int, int, long)
{
    return false;
}

bool AComponent::onMouseUp(int, int, long)
{
    return false;
}

bool AComponent::onMouseExit(int, int, long)
{
    return false;
}

bool AComponent::onWheel(int, int, float)
{
    return false;
}

bool AComponent::onKeyDown(const vst::VstKeyCode&)
{
    return false;
}

bool AComponent::onKeyUp(const vst::VstKeyCode&)
{
    return false;
}

AComponent* AComponent::componentAt(int, int)
{
    return this;
}

void AComponent::setHostPosition(int, int)
{
}

void AComponent::setEnabled(bool state)
{
    if (enabled != state)
        drawn = false;
    enabled = state;
}

int AComponent::getExtraState()
{
    return 0;
}

bool AComponent::isVisible()
{
    return visible;
}

void AComponent::setVisible(bool state)
{
    if (visible != state)
        drawn = false;
    visible = state;
}
