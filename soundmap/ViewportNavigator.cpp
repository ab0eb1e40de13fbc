/*
 * Draws a scaled picture of a viewport's content and turns drags of the frame into scroll
 * positions. What shows rests on two cached things: the snapshot and the fractions fx, fy, fw and
 * fh, which painting and hit testing scale to the navigator's size. Scrolling refreshes the
 * fractions alone. A drag does not move the frame itself: it sets the viewport's position, and the
 * frame follows when visibleAreaChanged comes back.
 */
#include "soundmap/ViewportNavigator.h"

#include <algorithm>

namespace juce
{

namespace
{

constexpr float kFrameThickness = 2.0f;
const Colour kFrameColour = Colours::red.withAlpha(0.55f);

} // namespace

ViewportNavigator::ViewportNavigator(ViewportExt* newViewport)
{
    setOpaque(true);
    setWantsKeyboardFocus(false);
    setViewport(newViewport);
}

ViewportNavigator::~ViewportNavigator()
{
    stopTimer();
    // The viewport and its viewed component hold bare pointers to this object, so these
    // registrations must end before it does. The viewport must still exist here, since detach
    // calls into it.
    detach();
}

void ViewportNavigator::detach()
{
    if (viewport == nullptr)
        return;
    if (Component* viewed = viewport->getViewedComponent())
        viewed->removeComponentListener(this);
    viewport->removeComponentListener(this);
    viewport->removeListener(this);
    viewport = nullptr;
}

void ViewportNavigator::setViewport(ViewportExt* newViewport)
{
    // Noted before detach clears the pointer, so that going from a viewport to none still leads to
    // a repaint without the frame. Going from none to none starts no timer.
    const bool hadViewport = viewport != nullptr;
    detach();
    viewport = newViewport;
    if (viewport != nullptr)
    {
        if (Component* viewed = viewport->getViewedComponent())
            viewed->addComponentListener(this);
        viewport->addListener(this);
        viewport->addComponentListener(this);
    }
    if (hadViewport || viewport != nullptr)
        resized();
}

void ViewportNavigator::resized()
{
    // Each call restarts the countdown, so a run of quick resizes ends in one snapshot, 500 ms
    // after the last of them.
    startTimer(kSnapshotDelayMs);
}

void ViewportNavigator::timerCallback()
{
    // A JUCE timer repeats until it is stopped; this makes it fire once per request.
    stopTimer();
    takeSnapshot();
    updateFractions();
    repaint();
}

Rectangle<float> ViewportNavigator::getViewRectangle() const
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    return {w * fx, h * fy, w * fw, h * fh};
}

void ViewportNavigator::paint(Graphics& g)
{
    if (snapshot.isValid())
        g.drawImage(snapshot, getLocalBounds().toFloat());
    else
        g.fillAll(Colours::black);
    if (viewport != nullptr)
    {
        g.setColour(kFrameColour);
        g.drawRect(getViewRectangle(), kFrameThickness);
    }
}

bool ViewportNavigator::isInsideFrame(Point<float> point) const
{
    // the edges count as inside
    const Rectangle<float> frame = getViewRectangle();
    return point.x >= frame.getX() && point.x <= frame.getRight() && point.y >= frame.getY()
           && point.y <= frame.getBottom();
}

void ViewportNavigator::updateCursor(const MouseEvent& event)
{
    setMouseCursor(isInsideFrame(event.position) ? MouseCursor::DraggingHandCursor : MouseCursor::NormalCursor);
}

void ViewportNavigator::mouseMove(const MouseEvent& event)
{
    updateCursor(event);
}

void ViewportNavigator::mouseDown(const MouseEvent& event)
{
    if (!event.mods.isLeftButtonDown() || !isInsideFrame(event.position))
        return;
    // The whole drag is measured from the fractions at the press, because fx and fy change as the
    // viewport scrolls. A negative anchorX tells mouseDrag that the press was not on the frame.
    anchorX = fx;
    anchorY = fy;
    setMouseCursor(MouseCursor::DraggingHandCursor);
}

void ViewportNavigator::mouseDrag(const MouseEvent& event)
{
    if (!event.mods.isLeftButtonDown() || anchorX < 0.0f || viewport == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;
    const Component* viewed = viewport->getViewedComponent();
    if (viewed == nullptr)
        return;
    const Point<int> offset = event.getOffsetFromDragStart();
    // The upper limit keeps the frame inside the navigator, and the limit of 0 is applied last, so
    // it wins if 1 - fw is negative. With a width of 128, fw 0.25 and anchorX 0.5, a drag of 64
    // pixels to the right gives 1.0, held to 0.75; a viewed width of 1000 then scrolls to x 750.
    const float gx = std::max(0.0f, std::min(1.0f - fw, (float)offset.x / (float)getWidth() + anchorX));
    const float gy = std::max(0.0f, std::min(1.0f - fh, (float)offset.y / (float)getHeight() + anchorY));
    viewport->setViewPosition((int)((float)viewed->getWidth() * gx), (int)((float)viewed->getHeight() * gy));
}

void ViewportNavigator::mouseUp(const MouseEvent& event)
{
    anchorX = -1.0f;
    anchorY = -1.0f;
    updateCursor(event);
}

void ViewportNavigator::componentMovedOrResized(Component& component, bool, bool wasResized)
{
    // Plain moves are left out: scrolling moves the viewed component, and that already arrives
    // through visibleAreaChanged.
    if (!wasResized || viewport == nullptr)
        return;
    if (&component == viewport)
    {
        // The viewport's size alters how much of the component shows, not what the picture holds,
        // so the snapshot stays.
        updateFractions();
        repaint();
    }
    else if (&component == viewport->getViewedComponent())
    {
        takeSnapshot();
        updateFractions();
        repaint();
    }
}

void ViewportNavigator::viewedComponentChanged(Viewport*, Component*)
{
    resized();
}

void ViewportNavigator::visibleAreaChanged(Viewport*, int, int, int, int)
{
    updateFractions();
    repaint();
}

// The picture is drawn at the navigator's size, so the whole viewed component is painted at that
// scale (never above its own): a map zoomed to 5120 pixels gives a picture of the navigator's
// 128 pixels, not one of 100 MB.
void ViewportNavigator::takeSnapshot()
{
    if (viewport == nullptr || getWidth() < 1 || getHeight() < 1)
        return;
    Component* viewed = viewport->getViewedComponent();
    if (viewed == nullptr)
        return;
    if (viewed->getWidth() < 1 || viewed->getHeight() < 1)
    {
        // an empty component gives an empty picture
        snapshot = {};
        return;
    }
    // The larger ratio wins, so the picture is not too coarse in either direction. A 5120 by 2560
    // component in a 128 by 128 navigator has ratios 0.025 and 0.05; at 0.05 the picture is 256 by
    // 128, and paint squeezes its width to fit.
    const float scale = std::min(1.0f, std::max((float)getWidth() / (float)viewed->getWidth(),
                                                (float)getHeight() / (float)viewed->getHeight()));
    snapshot = viewed->createComponentSnapshot(viewed->getLocalBounds(), false, scale);
}

void ViewportNavigator::updateFractions()
{
    if (viewport == nullptr)
        return;
    const Component* viewed = viewport->getViewedComponent();
    // an empty component has no fractions; the last ones stay
    if (viewed == nullptr || viewed->getWidth() <= 0 || viewed->getHeight() <= 0)
        return;
    const auto w = (float)viewed->getWidth();
    const auto h = (float)viewed->getHeight();
    const Rectangle<int> area = viewport->getViewArea();
    // A view 320 pixels wide at x 640 of a component 1280 wide gives fx 0.5 and fw 0.25.
    fx = (float)area.getX() / w;
    fy = (float)area.getY() / h;
    fw = (float)area.getWidth() / w;
    fh = (float)area.getHeight() / h;
}

} // namespace juce
