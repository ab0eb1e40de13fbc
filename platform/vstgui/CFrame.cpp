/*
 * Keeps the editor's picture in one image and carries it to the window. Rectangles asked for
 * through invalidRect gather in pending; redrawPending draws the views into the image there and
 * marks the same areas of the component for repainting. The idle, showNow and paintNow methods
 * then decide when the window shows them. Mouse events record the pointer before they go down the
 * view tree, while keys go to the focused view alone.
 */
#include "platform/vstgui/CFrame.h"

#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/DisplayErrorTrap.h"
#include "platform/vstgui/FrameComponent.h"
#include "platform/vstgui/MessagePump.h"
#include "platform/vstgui/VSTGUIEditorInterface.h"

namespace
{

juce::Image makeImage(int width, int height)
{
    // A JUCE image needs at least one pixel each way. Its memory is not cleared on creation, so
    // the black fill gives it defined contents.
    juce::Image image(juce::Image::ARGB, std::max(width, 1), std::max(height, 1), false);
    image.clear(image.getBounds(), juce::Colours::black);
    return image;
}

} // namespace

CFrame::CFrame(const CRect& size, void* parentWindow, VSTGUIEditorInterface* editor)
    : CViewContainer(size, this), editor(editor), systemWindow(parentWindow),
      component(std::make_unique<FrameComponent>(*this)), image(makeImage(size.width(), size.height()))
{
    component->setBounds(size.left, size.top, size.width(), size.height());
    if (parentWindow != nullptr)
    {
        component->addToDesktop(0, parentWindow);
        component->setVisible(true);
    }
    invalidRect(ownRect());
}

CFrame::~CFrame()
{
    // Set before the children go, so that a redraw requested during their removal is ignored. The
    // focus is dropped directly, without a looseFocus call.
    closing = true;
    focusView = nullptr;
    removeAll(true);
    // Also reached outside the host's calls into the editor, when the plug-in goes with its
    // editor open; the host's window may be gone by then.
    const DisplayErrorTrap trap;
    component.reset();
}

bool CFrame::setSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    size.right = size.left + width;
    size.bottom = size.top + height;
    mouseableArea = size;
    const juce::Image old = image;
    image = makeImage(width, height);
    // The old pixels stay at the top left and the added part starts black: growing from 400x300 to
    // 400x500 keeps rows 0 to 299.
    juce::Graphics(image).drawImageAt(old, 0, 0);
    component->setSize(width, height);
    if (editor != nullptr)
        editor->frameResized(width, height);
    return true;
}

bool CFrame::getSize(CRect& rect) const
{
    rect = size;
    return true;
}

void CFrame::idle()
{
    // A frame marked dirty itself redraws everything.
    if (CView::isDirty())
    {
        // The mark is cleared before drawing, so one set during the redraw is kept for the next
        // idle.
        setDirty(false);
        invalidRect(ownRect());
    }
    else
    {
        std::vector<CView*> views;
        collectDirtyViews(views);
        for (CView* view : views)
            view->invalid();
    }
    if (isWindowed())
        component->paintPendingAreas();
}

void CFrame::invalidRect(const CRect& rect)
{
    CRect area = rect;
    // Parts outside the frame are cut off: in a 400x300 frame, {-10, 20, 50, 40} becomes {0, 20,
    // 50, 40}.
    area.bound(ownRect());
    if (area.isEmpty() || closing)
        return;
    pending.add(area.left, area.top, area.width(), area.height());
    redrawPending();
}

void CFrame::redrawPending()
{
    // A view that invalidates something while it is being drawn gets here with drawing set. Its
    // area stays in pending and the running loop below picks it up, so drawing never nests.
    if (drawing || closing)
        return;
    drawing = true;
    while (!pending.isEmpty())
    {
        // The areas are copied and the list emptied before drawing, so additions made meanwhile
        // are not lost. The loop ends only after a pass that adds nothing; a draw method must not
        // invalidate on every call.
        const juce::RectangleList<int> areas = pending;
        pending.clear();
        for (const juce::Rectangle<int>& area : areas)
        {
            const CRect rect {area.getX(), area.getY(), area.getRight(), area.getBottom()};
            // Each area gets a new context clipped to it, so a view reaching beyond the area
            // changes no pixels outside.
            CDrawContext context(image);
            context.setClipRect(rect);
            drawRect(&context, rect);
            component->repaint(area);
        }
    }
    drawing = false;
}

const juce::Image& CFrame::render()
{
    redrawPending();
    return image;
}

void CFrame::showNow()
{
    redrawPending();
    if (!isWindowed())
        return;
    // Marks the whole component, not just the areas drawn lately, because the window may have lost
    // pixels that did not change in the image.
    component->repaint();
    MessagePump::paintNow(*component);
}

void CFrame::paintNow()
{
    redrawPending();
    if (isWindowed() && component->isShowing())
        MessagePump::paintNow(*component);
}

void CFrame::setFocusView(CView* view)
{
    if (view == focusView)
        return;
    CView* old = focusView;
    // The new focus is stored before the old view is told, so code run from looseFocus already
    // sees it.
    focusView = view;
    if (old != nullptr)
        old->looseFocus();
}

bool CFrame::getCurrentMouseLocation(CPoint& where) const
{
    where = lastMouse;
    return true;
}

bool CFrame::getPosition(int& x, int& y) const
{
    x = component->getX();
    y = component->getY();
    return true;
}

juce::Component* CFrame::getComponent() const
{
    return component.get();
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const long& buttons)
{
    lastMouse = where;
    // A click outside the focused view takes the focus away from it (an open text entry ends).
    if (focusView != nullptr && !focusView->getFrameRect().pointInside(where))
        setFocusView(nullptr);
    return CViewContainer::onMouseDown(where, buttons);
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const long& buttons)
{
    lastMouse = where;
    return CViewContainer::onMouseUp(where, buttons);
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const long& buttons)
{
    lastMouse = where;
    return CViewContainer::onMouseMoved(where, buttons);
}

bool CFrame::onWheel(const CPoint& where, const float& distance, const long& buttons)
{
    lastMouse = where;
    if (focusView != nullptr)
    {
        CPoint local = where;
        if (CView* parent = focusView->getParentView(); parent != nullptr && parent != this)
        {
            const CRect parentRect = parent->getFrameRect();
            // The focused view expects coordinates of its parent: with the parent at (100, 50),
            // the frame point (120, 80) becomes (20, 30). A direct child of the frame takes the
            // point as it is.
            local.offset(-parentRect.left, -parentRect.top);
        }
        return focusView->onWheel(local, distance, buttons);
    }
    return CViewContainer::onWheel(where, distance, buttons);
}

long CFrame::onKeyDown(vst::VstKeyCode& keyCode)
{
    return focusView != nullptr ? focusView->onKeyDown(keyCode) : -1;
}

long CFrame::onKeyUp(vst::VstKeyCode& keyCode)
{
    return focusView != nullptr ? focusView->onKeyUp(keyCode) : -1;
}

juce::String CFrame::getTooltipAt(const CPoint& where) const
{
    const CView* view = getViewAt(where);
    long length = 0;
    if (view == nullptr || !view->getAttributeSize(kCViewTooltipAttribute, length) || length <= 0)
        return {};
    // The extra zero byte ends the text even if the attribute is stored without a terminator.
    std::vector<char> text((size_t)length + 1, 0);
    long read = 0;
    view->getAttribute(kCViewTooltipAttribute, length, text.data(), read);
    return juce::String::fromUTF8(text.data());
}

void CFrame::forgetView(CView* view)
{
    CViewContainer::forgetView(view);
    // The view is leaving the tree, so the pointer is dropped without calling looseFocus on it.
    if (focusView == view)
        focusView = nullptr;
}
