/*
 * Runs a tree of nested components: painting goes down in context coordinates, while mouse
 * positions are made relative to each child on the way. Painting follows list order and the mouse
 * search runs in reverse, so the child drawn last is asked first. Popup calls climb to the panel
 * without a parent, which holds the window and fits it into the frame's view. The captured and
 * hovered pointers carry state from one event to the next, so remove clears them before a child
 * goes. Walks that draw, idle or pass on input use a copy of the child list, because a callback
 * may change the original.
 */
#include "gui/framework/APanel.h"

#include "gui/framework/AFrame.h"
#include "gui/framework/AWindow.h"
#include "plugin/GuiUtilities.h"
#include "platform/vstgui/CDrawContext.h"

#include <algorithm>

namespace
{

// A pulled-up popup keeps this many pixels between its bottom and the bottom of the view.
constexpr int kPopupBottomMargin = 30;

// Rectangles that share an edge count as overlapping: a right of 10 against a left of 10 is not
// disjoint. A neighbour touching a repainted area is therefore drawn whole as well.
bool disjoint(const CRect& a, const CRect& b)
{
    return a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top;
}

} // namespace

APanel::APanel(InstrumentInterface* model, GuiInterface* looks) : looks(looks), model(model)
{
}

// The subclass that made the children deletes them; the panel does not touch them here.
APanel::~APanel() = default;

AFrame* APanel::getFrame()
{
    return frame != nullptr ? frame : AComponent::getFrame();
}

int APanel::getAbsoluteX(bool inWindow)
{
    const int base = AComponent::getAbsoluteX(inWindow);
    return inWindow && frame != nullptr ? base + frame->getOffsetX() : base;
}

// Only a panel holding a frame adds the window offset. Here the scroll position is taken off too:
// base 100, frame offset 20 and view offset 50 give 70.
int APanel::getAbsoluteY(bool inWindow)
{
    const int base = AComponent::getAbsoluteY(inWindow);
    return inWindow && frame != nullptr ? base + frame->getOffsetY() - frame->getViewOffset() : base;
}

// The new child takes the focus before the old one loses it, and captured changes last, so during
// both calls it still names the old child. Asking for the current child again does nothing.
void APanel::moveFocusTo(AComponent* child)
{
    if (child == captured)
        return;
    child->takeFocus();
    if (captured != nullptr)
        captured->loseFocus();
    captured = child;
}

// Does the least painting that brings the panel up to date: the whole panel if it is not drawn,
// else its dirty rectangle, else whatever the children need. out must come in empty and returns
// the painted area in context coordinates. When a guard is set, the call leaves out and the
// pending work untouched.
void APanel::redrawIfDirty(CDrawContext* context, int ox, int oy, CRect& out)
{
    if (redrawGuard || drawGuard)
        return;
    redrawGuard = true;
    if (!drawn)
    {
        drawn = true;
        draw(context, ox, oy);
        out = {ox, oy, ox + width, oy + height};
    }
    else if (!dirtyRect.isEmpty())
    {
        // dirtyRect is kept in panel coordinates, so it is shifted by the panel's origin before it
        // can serve as a clip.
        CRect moved = dirtyRect;
        moved.offset(ox, oy);
        drawRect(context, ox, oy, moved);
        dirtyRect = kEmptyRect;
        out = moved;
    }
    else
    {
        const std::vector<AComponent*> list = children;
        for (AComponent* child : list)
        {
            const int cx = ox + child->getX();
            const int cy = oy + child->getY();
            const CRect area {cx, cy, cx + child->getWidth(), cy + child->getHeight()};
            context->setClipRect(area);
            CRect painted = kEmptyRect;
            // Something painted earlier in this pass may now cover this child, which lies above
            // it. On overlap the child is drawn whole even if it was up to date.
            if (out.isEmpty() || disjoint(out, area))
                child->redrawIfDirty(context, cx, cy, painted);
            else
            {
                child->setDrawn(true);
                child->draw(context, cx, cy);
                painted = area;
            }
            context->setClipRect({0, 0, context->getWidth(), context->getHeight()});
            rectUnion(out, painted);
        }
        // The foreground goes only over what was painted again, or it would thicken where it is.
        if (!out.isEmpty())
        {
            context->setClipRect(out);
            drawForeground(context, out, {out.left - ox, out.top - oy}, 255);
            context->setClipRect({0, 0, context->getWidth(), context->getHeight()});
        }
    }
    redrawGuard = false;
}

void APanel::draw(CDrawContext* context, int ox, int oy)
{
    if (drawGuard)
        return;
    drawGuard = true;
    const CRect area {ox, oy, ox + width, oy + height};
    drawBackground(context, area, {0, 0}, 255);
    const std::vector<AComponent*> list = children;
    for (AComponent* child : list)
    {
        const int cx = ox + child->getX();
        const int cy = oy + child->getY();
        context->setClipRect({cx, cy, cx + child->getWidth(), cy + child->getHeight()});
        // Drawn whole, the child is up to date; a change while it draws marks it again.
        child->setDrawn(true);
        child->draw(context, cx, cy);
        context->setClipRect({0, 0, context->getWidth(), context->getHeight()});
    }
    drawForeground(context, area, {0, 0}, 255);
    drawGuard = false;
}

// Repaints only update, given in context coordinates. For a panel at (100, 50) and an update
// starting at (110, 60), the background and foreground get offset (10, 10).
void APanel::drawRect(CDrawContext* context, int ox, int oy, const CRect& update)
{
    if (drawGuard)
        return;
    drawGuard = true;
    context->setClipRect(update);
    const CPoint offset {update.left - ox, update.top - oy};
    drawBackground(context, update, offset, 255);
    const std::vector<AComponent*> list = children;
    for (AComponent* child : list)
    {
        const int cx = ox + child->getX();
        const int cy = oy + child->getY();
        const CRect part = rectIntersect(update, {cx, cy, cx + child->getWidth(), cy + child->getHeight()});
        if (part.isEmpty())
            continue;
        context->setClipRect(part);
        child->drawRect(context, cx, cy, part);
    }
    context->setClipRect(update);
    drawForeground(context, update, offset, 255);
    drawGuard = false;
}

bool APanel::isDrawn()
{
    if (!drawn)
        return false;
    for (AComponent* child : children)
        if (!child->isDrawn())
            return false;
    return popup == nullptr || popup->isDrawn();
}

// The guard makes a nested call return at once. Ending the pass after a list change matters
// because the copied list could still hold a child that has been removed.
void APanel::idle()
{
    if (idleGuard)
        return;
    idleGuard = true;
    if (popup != nullptr)
        popup->idle();
    listChanged = false;
    // A child that adds or removes children ends the pass; the rest idle on the next tick.
    const std::vector<AComponent*> list = children;
    for (AComponent* child : list)
    {
        child->idle();
        if (listChanged)
            break;
    }
    idleGuard = false;
}

void APanel::loseFocus()
{
    if (captured != nullptr)
        captured->loseFocus();
    captured = nullptr;
}

// An open popup under the pointer takes the press whatever it answers. Otherwise each visible
// child hit is given the focus and asked, from the top down; one that refuses passes the press to
// the child below, and the focus moves along.
bool APanel::onMouseDown(int px, int py, long buttons)
{
    if (popup != nullptr && popup->hitTest(px, py))
    {
        moveFocusTo(popup);
        popup->onMouseDown(px - popup->getX(), py - popup->getY(), buttons);
        return true;
    }
    const std::vector<AComponent*> list = children;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
    {
        AComponent* child = *it;
        // The list is a copy, so contains skips a child that an earlier callback has taken out.
        if (!contains(child) || !child->isVisible() || !child->hitTest(px, py))
            continue;
        moveFocusTo(child);
        if (child->onMouseDown(px - child->getX(), py - child->getY(), buttons))
            return true;
    }
    // Nobody took the press: the panel is marked for a full redraw and the focus is dropped.
    drawn = false;
    if (captured != nullptr)
        captured->loseFocus();
    captured = nullptr;
    return false;
}

// Goes to the captured child wherever the pointer is, so the child may get negative coordinates or
// ones beyond its size.
bool APanel::onMouseDrag(int px, int py, long buttons)
{
    if (captured == nullptr)
        return false;
    return captured->onMouseDrag(px - captured->getX(), py - captured->getY(), buttons);
}

// The capture is not released here: captured also marks the child with the focus, which it keeps
// after the button goes up.
bool APanel::onMouseUp(int px, int py, long buttons)
{
    if (captured == nullptr)
        return false;
    captured->onMouseUp(px - captured->getX(), py - captured->getY(), buttons);
    return true;
}

// A child that declines the hover lets the one below it try. The previous child gets its exit call
// before hovered moves on, and also when no child accepts.
bool APanel::onMouseHover(int px, int py, long buttons)
{
    if (popup != nullptr && popup->hitTest(px, py))
    {
        moveFocusTo(popup);
        return popup->onMouseHover(px - popup->getX(), py - popup->getY(), buttons);
    }
    const std::vector<AComponent*> list = children;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
    {
        AComponent* child = *it;
        if (!contains(child) || !child->hitTest(px, py))
            continue;
        if (!child->onMouseHover(px - child->getX(), py - child->getY(), buttons))
            continue;
        if (hovered != nullptr && hovered != child)
            hovered->onMouseExit(px - hovered->getX(), py - hovered->getY(), buttons);
        hovered = child;
        return true;
    }
    if (hovered != nullptr)
        hovered->onMouseExit(px - hovered->getX(), py - hovered->getY(), buttons);
    hovered = nullptr;
    return false;
}

bool APanel::onMouseExit(int px, int py, long buttons)
{
    if (hovered != nullptr)
        hovered->onMouseExit(px - hovered->getX(), py - hovered->getY(), buttons);
    hovered = nullptr;
    return true;
}

// Turning the wheel outside an open popup closes it first. Only the topmost child hit is asked,
// and its answer is final; with no child hit, the focus is dropped and the wheel still counts as
// handled.
bool APanel::onWheel(int px, int py, float distance)
{
    if (popup != nullptr && popup->hitTest(px, py))
    {
        moveFocusTo(popup);
        return popup->onWheel(px - popup->getX(), py - popup->getY(), distance);
    }
    if (popup != nullptr)
        closePopup(nullptr);
    const std::vector<AComponent*> list = children;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
    {
        AComponent* child = *it;
        if (!contains(child) || !child->hitTest(px, py))
            continue;
        moveFocusTo(child);
        return child->onWheel(px - child->getX(), py - child->getY(), distance);
    }
    if (captured != nullptr)
        captured->loseFocus();
    captured = nullptr;
    return true;
}

// Keys do not follow the focus: children are asked in list order until one takes the key.
bool APanel::onKeyDown(const vst::VstKeyCode& key)
{
    const std::vector<AComponent*> list = children;
    for (AComponent* child : list)
        if (contains(child) && child->onKeyDown(key))
            return true;
    return false;
}

bool APanel::onKeyUp(const vst::VstKeyCode& key)
{
    const std::vector<AComponent*> list = children;
    for (AComponent* child : list)
        if (contains(child) && child->onKeyUp(key))
            return true;
    return false;
}

AComponent* APanel::componentAt(int px, int py)
{
    for (AComponent* child : children)
        if (child->hitTest(px, py))
            return child->componentAt(px - child->getX(), py - child->getY());
    return this;
}

void APanel::setHostPosition(int hostX, int hostY)
{
    for (AComponent* child : children)
        child->setHostPosition(hostX, hostY);
}

void APanel::setVisible(bool state)
{
    for (AComponent* child : children)
        child->setVisible(state);
}

// Clears the capture and hover without calling loseFocus or onMouseExit, so later events cannot
// reach the child through them. Its old area becomes dirty so that what lay beneath is painted
// again.
void APanel::remove(AComponent* child)
{
    if (!contains(child))
        return;
    if (captured == child)
        captured = nullptr;
    if (hovered == child)
        hovered = nullptr;
    dirtyRect = {child->getX(), child->getY(), child->getX() + child->getWidth(), child->getY() + child->getHeight()};
    AContainer::remove(child);
}

void APanel::invalidateChild(AComponent* child)
{
    if (child != nullptr)
        child->invalidate();
}

// rect stays in context coordinates while offset is moved into the parent's: a panel at (20, 30)
// asked for offset (5, 5) passes on (25, 35). Without a parent, nothing is painted.
void APanel::drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha)
{
    if (APanel* panel = getParentPanel())
        panel->drawBackground(context, rect, {offset.h + x, offset.v + y}, alpha);
}

void APanel::drawForeground(CDrawContext*, const CRect&, const CPoint&, int)
{
}

void APanel::drawPopup(CDrawContext* context, int ox, int oy, CRect& out)
{
    if (popup == nullptr)
        return;
    popup->draw(context, ox + popup->getX(), oy + popup->getY());
    rectUnion(out, {popup->getX(), popup->getY(), popup->getX() + popup->getWidth(),
                    popup->getY() + popup->getHeight()});
}

void APanel::setFrame(AFrame* newFrame)
{
    frame = newFrame;
}

// Climbs to the root, adding each panel's position on the way, so the window ends up in root
// coordinates. The window already open counts as success, and a replaced popup is closed before
// the new one is placed.
bool APanel::openPopup(AWindow* window)
{
    if (window == nullptr)
        return false;
    if (APanel* panel = getParentPanel())
    {
        window->setPosition(window->getX() + x, window->getY() + y);
        return panel->openPopup(window);
    }
    if (popup == window)
        return true;
    if (popup != nullptr && !popup->isTransient() && window->isTransient())
        return false;
    if (popup != nullptr)
        closePopup(nullptr);
    if (frame != nullptr)
    {
        if (frame->isPopupLocked())
            return false;
        const CRect visibleArea = frame->getVisibleRect();
        int wx = window->getX();
        int wy = window->getY();
        // With a visible right edge of 800, a 100-pixel window at 750 moves to 700. The left limit
        // is applied last, so a window wider than the view starts at its left edge.
        if (visibleArea.right < wx + window->getWidth())
            wx = visibleArea.right - window->getWidth();
        wx = std::max(wx, visibleArea.left);
        // With a visible bottom of 600, a 20-pixel window at 560 would end inside the margin and
        // moves to 550.
        if (visibleArea.bottom - kPopupBottomMargin < wy + window->getHeight())
            wy = visibleArea.bottom - window->getHeight() - kPopupBottomMargin;
        wy = std::max(wy, visibleArea.top);
        window->setPosition(wx, wy);
    }
    // onOpen runs before the window gets this parent and before getPopup can return it.
    window->onOpen();
    window->setParent(this);
    popup = window;
    return true;
}

// Passing null closes whichever popup is open, while naming a window that is not the open one does
// nothing. The window is only detached here, not deleted.
void APanel::closePopup(AWindow* window)
{
    if (APanel* panel = getParentPanel())
    {
        panel->closePopup(window);
        return;
    }
    if (popup == nullptr || (window != nullptr && window != popup))
        return;
    if (captured == popup)
        captured = nullptr;
    if (frame != nullptr)
        frame->setDirty(true);
    dirtyRect = {popup->getX(), popup->getY(), popup->getX() + popup->getWidth(), popup->getY() + popup->getHeight()};
    // Cleared before the frame shows the changes, so that painting done there no longer finds the
    // popup; its bounds had to be read first.
    popup = nullptr;
    if (frame != nullptr)
        frame->showChangesNow();
}

AWindow* APanel::getPopup()
{
    if (popup != nullptr)
        return popup;
    APanel* panel = getParentPanel();
    return panel != nullptr ? panel->getPopup() : nullptr;
}

// The request climbs to the root, whose frame receives it; a root without a frame drops it.
void APanel::setAutoScroll(bool state)
{
    if (APanel* panel = getParentPanel())
        panel->setAutoScroll(state);
    else if (frame != nullptr)
        frame->setAutoScroll(state);
}
