/*
 * Gives a view its default behaviour: it draws nothing, declines mouse, wheel and key events, and
 * keeps a rectangle, a mouse area and a set of attributes. Repaint requests climb from invalid
 * through invalidRect to the parent, and are dropped where there is none. attached sets the parent
 * and frame links that repainting and frame coordinates depend on, and removed clears them.
 */
#include "platform/vstgui/CView.h"

#include "platform/vstgui/CFrame.h"

#include <cstring>

// The mouse area starts equal to the size but is separate from then on: setViewSize leaves it as
// it is.
CView::CView(const CRect& size) : size(size), mouseableArea(size)
{
}

CView::~CView() = default;

void CView::draw(CDrawContext* /*context*/)
{
}

void CView::drawRect(CDrawContext* context, const CRect& /*updateRect*/)
{
    draw(context);
}

CMouseEventResult CView::onMouseDown(CPoint& /*where*/, const long& /*buttons*/)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseUp(CPoint& /*where*/, const long& /*buttons*/)
{
    return kMouseEventNotImplemented;
}

CMouseEventResult CView::onMouseMoved(CPoint& /*where*/, const long& /*buttons*/)
{
    return kMouseEventNotImplemented;
}

bool CView::onWheel(const CPoint& /*where*/, const float& /*distance*/, const long& /*buttons*/)
{
    return false;
}

long CView::onKeyDown(vst::VstKeyCode& /*keyCode*/)
{
    return -1;
}

long CView::onKeyUp(vst::VstKeyCode& /*keyCode*/)
{
    return -1;
}

void CView::invalid()
{
    // The redraw asked for below covers the change, so the frame's next idle need not draw the
    // view again.
    setDirty(false);
    invalidRect(size);
}

void CView::invalidRect(const CRect& rect)
{
    if (parentView != nullptr)
        parentView->invalidRect(rect);
}

void CView::setViewSize(const CRect& rect, bool invalidate)
{
    const CRect old = size;
    size = rect;
    if (invalidate && parentView != nullptr)
    {
        // Both places are redrawn: the old one to show what lay beneath the view, the new one to
        // show the view.
        parentView->invalidRect(old);
        invalid();
    }
}

CRect& CView::getViewSize(CRect& rect) const
{
    rect = size;
    return rect;
}

CRect& CView::getMouseableArea(CRect& rect) const
{
    rect = mouseableArea;
    return rect;
}

bool CView::hitTest(const CPoint& where, const long& /*buttons*/)
{
    return mouseableArea.pointInside(where);
}

void CView::setVisible(bool state)
{
    if (visible == state)
        return;
    visible = state;
    if (parentView != nullptr)
        parentView->invalidRect(size);
}

bool CView::attached(CView* parent)
{
    parentView = parent;
    // The frame is copied from the parent at this moment, so a parent must have its own frame
    // before it attaches children.
    parentFrame = parent != nullptr ? parent->getFrame() : nullptr;
    return true;
}

bool CView::removed(CView* /*parent*/)
{
    // Done while the frame link still exists; the lines below clear it.
    if (parentFrame != nullptr)
        parentFrame->forgetView(this);
    parentView = nullptr;
    parentFrame = nullptr;
    return true;
}

CPoint& CView::localToFrame(CPoint& point) const
{
    // Adds the origin of each enclosing container except the outermost view, whose coordinates are
    // the frame's. A point at 5 in a container at 20, inside one at 100, comes out as 125.
    for (const CView* container = parentView; container != nullptr && container->parentView != nullptr;
         container = container->parentView)
        point.offset(container->size.left, container->size.top);
    return point;
}

CRect CView::getFrameRect() const
{
    CPoint origin {size.left, size.top};
    localToFrame(origin);
    return {origin.h, origin.v, origin.h + size.width(), origin.v + size.height()};
}

bool CView::setAttribute(CViewAttributeID id, long byteCount, const void* data)
{
    // Zero bytes with null data is accepted and stores an empty attribute.
    if (byteCount < 0 || (data == nullptr && byteCount > 0))
        return false;
    const char* bytes = static_cast<const char*>(data);
    attributes[id].assign(bytes, bytes + byteCount);
    return true;
}

bool CView::getAttributeSize(CViewAttributeID id, long& byteCount) const
{
    const auto found = attributes.find(id);
    if (found == attributes.end())
        return false;
    byteCount = (long)found->second.size();
    return true;
}

bool CView::getAttribute(CViewAttributeID id, long byteCount, void* data, long& outSize) const
{
    const auto found = attributes.find(id);
    // byteCount is the room in data: a 12 byte attribute asked for with 8 copies nothing, leaves
    // outSize alone and returns false.
    if (found == attributes.end() || byteCount < (long)found->second.size() || data == nullptr)
        return false;
    std::memcpy(data, found->second.data(), found->second.size());
    outSize = (long)found->second.size();
    return true;
}

bool CView::removeAttribute(CViewAttributeID id)
{
    return attributes.erase(id) > 0;
}
