/*
 * Keeps an offscreen image of the whole component tree and shows a window-sized slice of it,
 * starting at row viewOffset. Root coordinates, the control's rectangle and the frame's
 * coordinates, shifted by origin, meet here; rootX, rootY and windowAreaOf convert between them. A
 * tick passes hover and idle to the tree; invalid then paints the changes into the image and marks
 * the matching part of the window, and draw copies the image there. While setSize waits for the
 * host's answer, resizing holds back ticks and copying.
 */
#include "gui/framework/AFrame.h"

#include "gui/framework/APanel.h"
#include "gui/framework/AWindow.h"
#include "gui/framework/InstrumentInterface.h"
#include "gui/framework/RectIntersect.h"
#include "plugin/GuiUtilities.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/COffscreenContext.h"
#include "platform/vstgui/COptionMenu.h"

#include <algorithm>

namespace
{

constexpr int kWheelStep = -30;     // pixels per wheel unit; wheel up scrolls up
constexpr int kAutoScrollEdge = 20; // pixels from the top or bottom that start auto-scrolling
constexpr int kAutoScrollStep = 10;

// A component's rectangle in its parent's coordinates.
CRect areaOf(const AComponent& component)
{
    return {component.getX(), component.getY(), component.getX() + component.getWidth(),
            component.getY() + component.getHeight()};
}

} // namespace

AFrame::AFrame(const CRect& size, CControlListener* listener, long tag, void* /*unused*/, const CPoint& origin,
               CFrame* frame, InstrumentInterface* model, GuiInterface* looks)
    : CControl(size, listener, tag), cframe(frame), origin(origin), looks(looks), model(model),
      initialHeight(size.height())
{
}

AFrame::~AFrame()
{
    // Popups that close while the tree goes find no image to draw into.
    offscreen.reset();
    delete root;
}

void AFrame::setRoot(APanel* panel)
{
    root = panel;
    if (root != nullptr)
        root->setFrame(this);
}

void AFrame::close()
{
    closeOptionMenu();
    offscreen.reset();
    if (root != nullptr)
        root->setVisible(false);
}

CRect AFrame::getVisibleRect() const
{
    return {0, viewOffset, size.width(), viewOffset + size.height()};
}

void AFrame::notifyHostPosition(int hostX, int hostY)
{
    // Row 0 of the root lies viewOffset rows above the control's top edge: host row 200 at offset
    // 50 gives 150.
    if (root != nullptr)
        root->setHostPosition(hostX, hostY - viewOffset);
}

void AFrame::trackHover(int mouseX, int mouseY)
{
    if (root == nullptr || (mouseX == lastHover.h && mouseY == lastHover.v))
        return;
    if (!buttonDown)
        root->onMouseHover(rootX({mouseX, mouseY}), rootY({mouseX, mouseY}), 0);
    lastHover = {mouseX, mouseY};
}

void AFrame::idleAt(int mouseX, int mouseY)
{
    if (root == nullptr || resizing)
        return;
    trackHover(mouseX, mouseY);
    root->idle();
    if (!root->isDrawn())
        setDirty(true);
}

void AFrame::idleAtInvalidate(int mouseX, int mouseY)
{
    if (root == nullptr || resizing)
        return;
    trackHover(mouseX, mouseY);
    root->idle();
    if (!root->isDrawn())
        invalid();
}

bool AFrame::onKeyDown(const vst::VstKeyCode& key)
{
    return root != nullptr && root->onKeyDown(key);
}

bool AFrame::onKeyUp(const vst::VstKeyCode& key)
{
    return root != nullptr && root->onKeyUp(key);
}

long AFrame::onKeyDown(vst::VstKeyCode& key)
{
    // The cast selects the const overload, which asks the root; without it this function would
    // call itself without end. 1 means the key was used, -1 that it was not.
    return onKeyDown(static_cast<const vst::VstKeyCode&>(key)) ? 1 : -1;
}

long AFrame::onKeyUp(vst::VstKeyCode& key)
{
    return onKeyUp(static_cast<const vst::VstKeyCode&>(key)) ? 1 : -1;
}

void AFrame::draw(CDrawContext* context)
{
    if (root == nullptr || context == nullptr)
        return;
    if (offscreen == nullptr)
    {
        offscreen = std::make_unique<COffscreenContext>(cframe, root->getWidth(), root->getHeight(), kBlackCColor);
        // The new image is blank and as large as the root, so the whole tree must be painted into
        // it; scrolling later just picks other rows.
        root->setDrawn(false);
    }
    CRect painted = kEmptyRect;
    root->redrawIfDirty(offscreen.get(), 0, 0, painted);
    // Asked before paintPopup, which marks the popup as drawn; afterwards its area would be
    // missing from painted.
    if (AWindow* popup = root->getPopup(); popup != nullptr && !popup->isDrawn())
        rectUnion(painted, areaOf(*popup));
    // Overlay views are placed in window coordinates; the image holds root coordinates.
    offscreen->setOffset({-getOffsetX(), viewOffset - getOffsetY()});
    for (CView* view : overlayViews)
        view->draw(offscreen.get());
    // The popup is drawn in root coordinates and above the overlays, so their offset and clip are
    // undone first.
    offscreen->setOffset({0, 0});
    offscreen->resetClipRect();
    paintPopup();
    // Only the part inside the context's clip reaches the window.
    if (!resizing)
    {
        CRect destination = size;
        destination.offset(-origin.h, -origin.v);
        offscreen->copyFrom(context, destination, {0, viewOffset});
    }
    offscreen->resetClipRect();
    // A draw asked for one part of the window (a closed popup's place, another view's area) paints
    // every change of the tree that waited for the next idle, and the tree counts it as drawn
    // from now on: what lies outside that part is drawn in the window as well, or it would stay
    // in the image unseen.
    CRect clip;
    context->getClipRect(clip);
    const CRect shown = windowAreaOf(painted);
    // The two differ unless the clip holds all of shown: rows 0 to 50 against a clip of 0 to 30
    // leave 0 to 30, and the whole area is queued again.
    if (!shown.isEmpty() && rectIntersect(shown, clip) != shown)
        invalidRect(shown);
}

// Needs a root and an image, which draw has made sure of. The painted area is dropped here, as
// draw has already added an undrawn popup's.
void AFrame::paintPopup()
{
    CRect painted = kEmptyRect;
    root->drawPopup(offscreen.get(), 0, 0, painted);
    if (AWindow* popup = root->getPopup())
        popup->setDrawn(true);
}

void AFrame::invalid()
{
    // After a scroll each visible row shows another part of the image, so redrawing the changed
    // areas alone would leave old rows on screen.
    if (root == nullptr || offscreen == nullptr || offsetMoved)
    {
        offsetMoved = false;
        CControl::invalid();
        return;
    }
    setDirty(false);
    CRect painted = kEmptyRect;
    root->redrawIfDirty(offscreen.get(), 0, 0, painted);
    offscreen->resetClipRect();
    // The popup lies above the tree: it is drawn again when it changed or was painted over.
    CRect popupArea = kEmptyRect;
    if (AWindow* popup = root->getPopup())
    {
        const CRect area = areaOf(*popup);
        if (!popup->isDrawn() || !rectIntersect(painted, area).isEmpty())
            popupArea = area;
    }
    redrawInWindow(painted);
    redrawInWindow(popupArea);
}

void AFrame::showChangesNow()
{
    if (root == nullptr || offscreen == nullptr || cframe == nullptr || resizing)
        return;
    invalid();
    cframe->paintNow();
}

void AFrame::redrawInWindow(CRect area)
{
    area = windowAreaOf(area);
    if (!area.isEmpty())
        invalidRect(area);
}

// With size at 0, 0, an origin of 10, 20 and an offset of 100, root rows 150 to 170 become frame
// rows 30 to 50; whatever lies outside the control is cut off.
CRect AFrame::windowAreaOf(CRect area) const
{
    if (area.isEmpty())
        return kEmptyRect;
    // From root coordinates to the frame's.
    area.offset(size.left - origin.h, size.top - origin.v - viewOffset);
    CRect shown = size;
    shown.offset(-origin.h, -origin.v);
    return area.bound(shown);
}

CMouseEventResult AFrame::onMouseDown(CPoint& where, const long& buttons)
{
    if (root == nullptr)
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    mouseDownResult = root->onMouseDown(rootX(where), rootY(where), buttons);
    buttonDown = true;
    buttonsAtMouseDown = buttons;
    lastMousePoint = where;
    if ((buttons & (kLButton | kRButton)) != 0)
    {
        offsetAtMouseDown = viewOffset;
        pointerYAtMouseDown = where.v;
    }
    // lastMousePoint already equals where, so this starts no drag; it stores lastMovePoint and
    // supplies the result.
    return onMouseMoved(where, buttons);
}

CMouseEventResult AFrame::onMouseMoved(CPoint& where, const long& buttons)
{
    lastMovePoint = where;
    if ((buttons & (kLButton | kRButton)) == 0)
        return kMouseEventHandled;
    // Button bits that differ from those at the press, such as Shift added halfway, suspend the
    // drag until they match again.
    if (where == lastMousePoint || buttons != buttonsAtMouseDown || root == nullptr)
        return kMouseEventHandled;
    lastMousePoint = where;
    const bool dragHandled = root->onMouseDrag(rootX(where), rootY(where), buttons);
    // The content follows the pointer when neither the press nor the drag was taken by the tree:
    // pressed at 200 with offset 50, then moved to 180, gives 70.
    if (scrollable && !mouseDownResult && !dragHandled)
        setViewOffset(offsetAtMouseDown + pointerYAtMouseDown - where.v);
    // Works per mouse move, not on a timer: a pointer resting at the edge is turned away above and
    // scrolls no further.
    if (autoScroll)
    {
        if (where.v < kAutoScrollEdge)
            setViewOffset(viewOffset - kAutoScrollStep);
        else if (size.bottom - where.v < kAutoScrollEdge)
            setViewOffset(viewOffset + kAutoScrollStep);
    }
    return kMouseEventHandled;
}

CMouseEventResult AFrame::onMouseUp(CPoint& where, const long& buttons)
{
    if (root != nullptr)
        root->onMouseUp(rootX(where), rootY(where), buttons);
    buttonDown = false;
    return kMouseEventHandled;
}

bool AFrame::onWheel(const CPoint& where, const float& distance, const long& /*buttons*/)
{
    return scrollByWheel(nullptr, where, distance);
}

bool AFrame::scrollByWheel(CDrawContext* /*context*/, const CPoint& /*where*/, float distance)
{
    if (root == nullptr)
        return false;
    if (scrollable)
    {
        setViewOffset(viewOffset + (int)(distance * kWheelStep));
        setDirty(true);
    }
    return true;
}

void AFrame::valueChanged(CControl* /*control*/)
{
}

bool AFrame::showOptionMenu(COptionMenu* menu)
{
    if (menu == nullptr || cframe == nullptr)
        return false;
    if (openMenu != nullptr && cframe->isChild(openMenu))
        cframe->removeView(openMenu, false);
    openMenu = menu;
    cframe->addView(menu);
    // takeFocus opens the menu, so it has to be in the frame by then.
    menu->takeFocus();
    return menu->isPoppedUp();
}

void AFrame::closeOptionMenu()
{
    if (openMenu == nullptr)
        return;
    if (cframe != nullptr && cframe->isChild(openMenu))
        cframe->removeView(openMenu, false);
    openMenu = nullptr;
}

// The list holds plain pointers and owns nothing, so a view must be removed before it is destroyed
// or draw would call into freed memory. Null and repeated views are ignored.
void AFrame::addOverlayView(CView* view)
{
    if (view != nullptr && std::find(overlayViews.begin(), overlayViews.end(), view) == overlayViews.end())
        overlayViews.push_back(view);
}

void AFrame::removeOverlayView(CView* view)
{
    overlayViews.erase(std::remove(overlayViews.begin(), overlayViews.end(), view), overlayViews.end());
}

// For a root 900 high and 400 visible, 600 becomes 500; a root shorter than the view gives a
// negative limit, which max turns into 0.
int AFrame::limitedOffset(int offset, int visibleHeight) const
{
    const int rootHeight = root != nullptr ? root->getHeight() : 0;
    return std::max(0, std::min(offset, rootHeight - visibleHeight));
}

void AFrame::setViewOffset(int offset)
{
    if (root == nullptr)
        return;
    viewOffset = std::max(0, offset);
    if (viewOffset > root->getHeight() - size.height())
        viewOffset = root->getHeight() - initialHeight;
    offsetMoved = true;
    setDirty(true);
}

bool AFrame::setSize(int newWidth, int newHeight, int offset)
{
    resizing = true;
    const int oldWidth = size.width();
    const int oldHeight = size.height();
    const int oldOffset = viewOffset;
    applySize(newWidth, newHeight, offset);
    // The frame takes its new size before the host is asked, so a host that reads the editor's
    // rectangle while it answers finds the new one.
    const bool taken = model == nullptr || model->sizeWindow(size.left + newWidth, size.top + newHeight);
    if (!taken)
        applySize(oldWidth, oldHeight, oldOffset);
    // Cleared before the redraw, because draw copies nothing to the window while it is set.
    resizing = false;
    // The rows the window gains are drawn and shown now, not at the next idle.
    redrawFrame();
    if (cframe != nullptr)
        cframe->showNow();
    return taken;
}

void AFrame::applySize(int newWidth, int newHeight, int offset)
{
    const CRect area {size.left, size.top, size.left + newWidth, size.top + newHeight};
    if (offset != -1)
        viewOffset = offset;
    // Measured against newHeight because size still has the old one. A kept offset can shrink:
    // root 900, offset 500, height growing from 400 to 600 gives 300.
    viewOffset = limitedOffset(viewOffset, newHeight);
    setViewSize(area, true);
    if (cframe != nullptr)
        cframe->setSize(size.left + newWidth, size.top + newHeight);
    setMouseableArea(area);
}

void AFrame::redrawFrame()
{
    if (cframe == nullptr)
        return;
    CRect all;
    cframe->getSize(all);
    cframe->invalidRect({0, 0, all.width(), all.height()});
    cframe->setDirty(true);
}
