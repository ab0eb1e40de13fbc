/*
 * Keeps an ordered list of child views and passes drawing, mouse events and repaint requests
 * through it. What comes from the parent is shifted by childOrigin into the children's
 * coordinates, and invalidRect shifts rectangles back on their way up. Children are drawn first to
 * last but searched last to first, so the one drawn on top is asked first. mouseDownView remembers
 * the child that took a press until the button goes up or the child leaves.
 */
#include "platform/vstgui/CViewContainer.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"

#include <algorithm>

CViewContainer::CViewContainer(const CRect& size, CFrame* frame, CBitmap* background) : CView(size)
{
    // Set before the container is attached, so that children added early already receive the
    // frame.
    parentFrame = frame;
    setBackground(background);
}

CViewContainer::~CViewContainer()
{
    removeAll(true);
    if (background != nullptr)
        background->forget();
}

bool CViewContainer::addView(CView* view)
{
    // No reference is added here: the container takes over the caller's. A refused view stays the
    // caller's to release.
    if (view == nullptr || isChild(view))
        return false;
    children.push_back(view);
    view->attached(this);
    // Must follow attached, since without a parent link the repaint request would be dropped.
    view->invalid();
    return true;
}

bool CViewContainer::removeView(CView* view, bool withForget)
{
    const auto found = std::find(children.begin(), children.end(), view);
    if (found == children.end())
        return false;
    children.erase(found);
    // Copied now because the view may be deleted by forget before its area is redrawn.
    const CRect area = view->getViewSize();
    forgetView(view);
    view->removed(this);
    if (withForget)
        view->forget();
    invalidRect(area);
    return true;
}

bool CViewContainer::removeAll(bool withForget)
{
    mouseDownView = nullptr;
    while (!children.empty())
    {
        CView* view = children.back();
        // The view leaves the list before its removed runs, so code called from there no longer
        // finds it as a child. Unlike removeView, this asks for no repaint itself.
        children.pop_back();
        view->removed(this);
        if (withForget)
            view->forget();
    }
    return true;
}

bool CViewContainer::isChild(const CView* view) const
{
    return std::find(children.begin(), children.end(), view) != children.end();
}

CView* CViewContainer::getView(int index) const
{
    return index >= 0 && index < (int)children.size() ? children[(size_t)index] : nullptr;
}

void CViewContainer::setBackground(CBitmap* bitmap)
{
    exchangeReference(background, bitmap);
}

void CViewContainer::draw(CDrawContext* context)
{
    drawRect(context, ownRect());
}

void CViewContainer::drawRect(CDrawContext* context, const CRect& updateRect)
{
    const CRect own = ownRect();
    CRect area = updateRect;
    area.bound(own);
    if (area.isEmpty() || context == nullptr)
        return;
    CRect savedClip;
    context->getClipRect(savedClip);
    const CPoint savedOffset = context->getOffset();

    CRect clip = area;
    // Cut to the caller's clip as well, so a nested container cannot draw outside the part its
    // parent allowed.
    clip.bound(savedClip);
    context->setClipRect(clip);
    // The last argument is where to start inside the bitmap: an area beginning 40 to the right of
    // the container's left edge starts at bitmap column 40, so a partial redraw lines up with the
    // rest.
    if (background != nullptr)
        background->draw(context, area, {area.left - own.left, area.top - own.top});
    else
    {
        context->setFillColor(backgroundColor);
        context->fillRect(area);
    }

    const CPoint origin = childOrigin();
    // Added to the saved offset so that nested containers accumulate. Rectangles handed to the
    // context from here on are in the children's coordinates: with the container at 100, a clip
    // from 120 to 180 becomes 20 to 80.
    context->setOffset({savedOffset.h + origin.h, savedOffset.v + origin.v});
    CRect local = clip;
    local.offset(-origin.h, -origin.v);
    for (CView* view : children)
    {
        if (!view->isVisible())
            continue;
        CRect part = view->getViewSize();
        part.bound(local);
        if (part.isEmpty())
            continue;
        context->setClipRect(part);
        view->drawRect(context, part);
        view->setDirty(false);
    }
    // The offset goes back first, because the saved clip was read in the coordinates that belong
    // to it.
    context->setOffset(savedOffset);
    context->setClipRect(savedClip);
}

CMouseEventResult CViewContainer::onMouseDown(CPoint& where, const long& buttons)
{
    const CPoint origin = childOrigin();
    CPoint local = where;
    local.offset(-origin.h, -origin.v);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        CView* view = *it;
        if (!view->isVisible() || !view->getMouseEnabled() || !view->hitTest(local, buttons))
            continue;
        // A fresh copy for each child: the handler takes the point by reference and may change it,
        // and the next child needs the original.
        CPoint point = local;
        const CMouseEventResult result = view->onMouseDown(point, buttons);
        if (result == kMouseEventNotHandled || result == kMouseEventNotImplemented)
            continue;
        // Only this result captures the mouse. Other accepting results end the search without a
        // later move or up being tied to the view.
        if (result == kMouseEventHandled)
            mouseDownView = view;
        return result;
    }
    return kMouseEventNotHandled;
}

CMouseEventResult CViewContainer::onMouseUp(CPoint& where, const long& buttons)
{
    CView* view = mouseDownView;
    if (view == nullptr)
        return kMouseEventNotHandled;
    // Cleared before the call, so the press is already over if the handler removes views or starts
    // something new.
    mouseDownView = nullptr;
    const CPoint origin = childOrigin();
    CPoint local = where;
    local.offset(-origin.h, -origin.v);
    return view->onMouseUp(local, buttons);
}

CMouseEventResult CViewContainer::onMouseMoved(CPoint& where, const long& buttons)
{
    const CPoint origin = childOrigin();
    CPoint local = where;
    local.offset(-origin.h, -origin.v);
    // The capturing child gets the moves even when the pointer is outside its mouse area.
    if (mouseDownView != nullptr)
        return mouseDownView->onMouseMoved(local, buttons);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        CView* view = *it;
        if (view->isVisible() && view->getMouseEnabled() && view->hitTest(local, buttons))
        {
            CPoint point = local;
            // Unlike a mouse down, a move goes to the top-most hit only; if that child declines,
            // those beneath are not asked.
            return view->onMouseMoved(point, buttons);
        }
    }
    return kMouseEventNotHandled;
}

bool CViewContainer::onWheel(const CPoint& where, const float& distance, const long& buttons)
{
    const CPoint origin = childOrigin();
    CPoint local = where;
    local.offset(-origin.h, -origin.v);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        CView* view = *it;
        if (view->isVisible() && view->getMouseEnabled() && view->hitTest(local, buttons))
            return view->onWheel(local, distance, buttons);
    }
    return false;
}

void CViewContainer::invalidRect(const CRect& rect)
{
    if (parentView == nullptr)
        return;
    const CPoint origin = childOrigin();
    CRect moved = rect;
    moved.offset(origin.h, origin.v);
    // A child may reach past the container's edge, where it is not drawn, so that part is cut off.
    // With the container at 100, a child's 20 to 60 becomes 120 to 160 in the parent.
    moved.bound(ownRect());
    parentView->invalidRect(moved);
}

bool CViewContainer::isDirty() const
{
    if (CView::isDirty())
        return true;
    for (const CView* view : children)
        if (view->isDirty())
            return true;
    return false;
}

void CViewContainer::collectDirtyViews(std::vector<CView*>& views) const
{
    for (CView* view : children)
    {
        if (!view->isDirty())
            continue;
        // The qualified call reads the container's own flag, as the virtual one is also true for a
        // dirty child. A container dirty in itself is listed whole, since drawing it draws its
        // children too.
        if (view->isContainer() && !view->CView::isDirty())
            static_cast<CViewContainer*>(view)->collectDirtyViews(views);
        else
            views.push_back(view);
    }
}

bool CViewContainer::attached(CView* parent)
{
    // The container's own links come first, because each child copies the frame from it.
    CView::attached(parent);
    for (CView* view : children)
        view->attached(this);
    return true;
}

bool CViewContainer::removed(CView* parent)
{
    // The children go first, while this container still has its parent and frame. They stay in the
    // list, so attaching the container again restores their links.
    for (CView* view : children)
        view->removed(this);
    mouseDownView = nullptr;
    return CView::removed(parent);
}

CView* CViewContainer::getViewAt(const CPoint& where) const
{
    const CPoint origin = childOrigin();
    CPoint local = where;
    local.offset(-origin.h, -origin.v);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        CView* view = *it;
        // Tests the drawn rectangle, not the mouse area, and also finds views that have the mouse
        // disabled.
        if (!view->isVisible() || !view->getViewSize().pointInside(local))
            continue;
        // Where no child of an inner container is hit, the inner container itself is the answer.
        if (view->isContainer())
            if (CView* inner = static_cast<CViewContainer*>(view)->getViewAt(local))
                return inner;
        return view;
    }
    return nullptr;
}

void CViewContainer::forgetView(CView* view)
{
    if (mouseDownView == view)
        mouseDownView = nullptr;
    // Climbs to the outermost container, as each level may hold its own pointer to the view.
    if (parentView != nullptr && parentView->isContainer())
        static_cast<CViewContainer*>(parentView)->forgetView(view);
}
