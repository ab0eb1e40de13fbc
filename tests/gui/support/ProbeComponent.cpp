/*
 * Implements a widget and a panel that paint one flat colour and keep count of what reaches them.
 * The handlers record first and then answer, so a test can read afterwards which calls arrived, in
 * which order within a kind, and with which coordinates and buttons.
 */
#include "tests/gui/support/ProbeComponent.h"

#include "platform/vstgui/CDrawContext.h"

namespace
{

void fill(CDrawContext* context, const CRect& rect, const CColor& colour)
{
    context->setFillColor(colour);
    context->fillRect(rect);
}

} // namespace

ProbeComponent::ProbeComponent(int left, int top, int w, int h, const CColor& colour) : colour(colour)
{
    setBounds(left, top, w, h);
}

ProbeComponent::~ProbeComponent()
{
    // The hook runs while the probe's members are still alive. It is tested first because calling
    // an empty std::function throws.
    if (onDestroy)
        onDestroy();
}

void ProbeComponent::draw(CDrawContext* context, int ox, int oy)
{
    // Calls are counted even while the probe is hidden; just the painting depends on visibility.
    ++draws;
    if (visible)
        fill(context, {ox, oy, ox + width, oy + height}, colour);
}

bool ProbeComponent::onMouseDown(int px, int py, long buttons)
{
    downs.push_back({px, py, buttons});
    // A refused press has already been recorded, so tests can see it too.
    return acceptsDown;
}

bool ProbeComponent::onMouseUp(int px, int py, long buttons)
{
    ups.push_back({px, py, buttons});
    return true;
}

bool ProbeComponent::onMouseDrag(int px, int py, long buttons)
{
    drags.push_back({px, py, buttons});
    return true;
}

bool ProbeComponent::onMouseHover(int px, int py, long buttons)
{
    hovers.push_back({px, py, buttons});
    return acceptsHover;
}

bool ProbeComponent::onMouseExit(int, int, long)
{
    ++exits;
    return true;
}

void ProbeComponent::takeFocus()
{
    AComponent::takeFocus();
    ++focusGained;
}

void ProbeComponent::loseFocus()
{
    AComponent::loseFocus();
    ++focusLost;
}

void ProbeComponent::idle()
{
    ++idles;
    if (onIdle)
        onIdle();
}

SolidPanel::SolidPanel(const CColor& colour, int w, int h, InstrumentInterface* model, GuiInterface* looks)
    : APanel(model, looks), colour(colour)
{
    setBounds(0, 0, w, h);
}

SolidPanel::~SolidPanel()
{
    // The children are deleted here, so they must be made with new and not be owned by the test as
    // well.
    deleteAll();
}

void SolidPanel::drawBackground(CDrawContext* context, const CRect& rect, const CPoint&, int)
{
    ++backgroundDraws;
    fill(context, rect, colour);
}
