/*
 * Shows part of a world of float coordinates in a view with optional scroll bars, whose far ends
 * are zoom zones. Scroll and zoom are fractions from 0 to 1 on each axis, and the coordinate
 * mapping, the bar drawing and the hit tests all derive from them, so their formulas must change
 * together. A press sets flags that decide what the following drags move; the release clears them.
 * drawRect stores the context that the world drawing helpers use, so they belong inside drawWorld.
 * Changes of scroll or zoom made with the mouse are copied to linked panes.
 */
#include "gui/framework/ScrollablePane.h"

#include "gui/framework/AFrame.h"
#include "gui/framework/APanel.h"
#include "gui/framework/RectIntersect.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/COptionMenu.h"

#include <algorithm>
#include <cmath>

namespace
{

// Not painted as a colour: drawRect compares the view colour with it and then shows the parent
// panel's background instead.
constexpr CColor kNoViewColor {255, 255, 255, 0};
constexpr CColor kZoneColor {100, 100, 100, 0};
constexpr CColor kZoneFrameColor {255, 255, 255, 255};
// Half the height of a world text's box.
constexpr int kTextHalfHeight = 6;
// Auto-scroll step per drag event: 1 pixel plus a tenth of the distance outside, at most 3.
constexpr float kAutoScrollGain = 0.1f;
constexpr float kAutoScrollMax = 3.0f;
// The zoom marker is 10 pixels long.
constexpr int kMarkerLength = 10;

float clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// The visible fraction of an axis of world size w: zoom 1 shows all of it, zoom 0 one unit.
float visibleFraction(float w, float zoom)
{
    // A world of 100 at zoom 0.5 gives (99 * 0.5 + 1) / 100 = 0.505. For a positive w and a zoom
    // within 0..1 the result is above 0, which worldToScreen needs because it divides by it.
    return w > 0.0f ? ((w - 1.0f) * zoom + 1.0f) / w : 1.0f;
}

} // namespace

ScrollablePane::ScrollablePane(int width, int height, float xMin, float xMax, float yMin, float yMax,
                               int horizontalBarHeight, int verticalBarWidth, const CColor& viewColor,
                               const CColor& trackColor, const CColor& thumbColor, const CColor& spareColor,
                               const CColor& zoomMarkerColor, const CColor& cornerColor)
    : viewColor(viewColor), trackColor(trackColor), thumbColor(thumbColor), spareColor(spareColor),
      zoomMarkerColor(zoomMarkerColor), cornerColor(cornerColor)
{
    setWorld(width, height, xMin, xMax, yMin, yMax, horizontalBarHeight, verticalBarWidth);
}

ScrollablePane::~ScrollablePane() = default;

// The view is what the bars leave over: a total width of 200 with a vertical bar of 12 gives a
// view of 188. Unlike setWorldRange it asks for no redraw.
void ScrollablePane::setWorld(int totalWidth, int totalHeight, float newXMin, float newXMax, float newYMin,
                              float newYMax, int horizontalBarHeight, int verticalBarWidth)
{
    verticalBarWidth = std::max(verticalBarWidth, 0);
    horizontalBarHeight = std::max(horizontalBarHeight, 0);
    this->verticalBarWidth = (float)verticalBarWidth;
    this->horizontalBarHeight = (float)horizontalBarHeight;
    viewWidth = (float)(totalWidth - verticalBarWidth);
    viewHeight = (float)(totalHeight - horizontalBarHeight);
    takeWorld(newXMin, newXMax, newYMin, newYMax);
    width = totalWidth;
    height = totalHeight;
}

void ScrollablePane::setWorldRange(float newXMin, float newXMax, float newYMin, float newYMax)
{
    takeWorld(newXMin, newXMax, newYMin, newYMax);
    invalidate();
}

// Starts the new world at the left edge and the vertical middle and drops any bar drag, whose
// anchor belonged to the old range. The zoom stays as it was, and linked panes are not told.
void ScrollablePane::takeWorld(float newXMin, float newXMax, float newYMin, float newYMax)
{
    xMin = newXMin;
    xMax = newXMax;
    yMin = newYMin;
    yMax = newYMax;
    worldWidth = xMax - xMin;
    worldHeight = yMax - yMin;
    verticalScroll = 0.5f;
    horizontalScroll = 0.0f;
    draggingVerticalThumb = draggingHorizontalThumb = false;
    draggingVerticalZoom = draggingHorizontalZoom = false;
    thumbAnchor = 0;
}

// The bars keep their thickness and the view takes up the whole change. Scroll and zoom are
// fractions, so they need no conversion.
void ScrollablePane::setBounds(int newX, int newY, int newWidth, int newHeight)
{
    viewWidth = (float)newWidth - verticalBarWidth;
    viewHeight = (float)newHeight - horizontalBarHeight;
    AComponent::setBounds(newX, newY, newWidth, newHeight);
}

float ScrollablePane::visibleFractionX() const
{
    return visibleFraction(worldWidth, horizontalZoom);
}

float ScrollablePane::visibleFractionY() const
{
    return visibleFraction(worldHeight, verticalZoom);
}

// Takes pixels relative to the pane. With a view 200 wide, a world of 0..100, a visible fraction
// of 0.5 and scroll 1, pixel 0 gives (0.5 * 200 * 1 + 0) / 200 * 100 = 50 and pixel 200 gives 100.
// World y grows upwards, so the vertical part is subtracted from yMax.
void ScrollablePane::screenToWorld(float px, float py, float& wx, float& wy) const
{
    const float fx = visibleFractionX();
    const float fy = visibleFractionY();
    wx = viewWidth > 0.0f ? ((1.0f - fx) * viewWidth * horizontalScroll + fx * px) / viewWidth * worldWidth + xMin : xMin;
    wy = viewHeight > 0.0f ? yMax - ((1.0f - fy) * viewHeight * verticalScroll + fy * py) / viewHeight * worldHeight
                           : yMax;
}

// Unlike the input of screenToWorld, the result includes the pane's absolute position. Using the
// view size less 1 keeps the world's far edge on the last pixel: in a view 200 wide that shows
// everything, xMax gives 199 + 0.5, which toScreen cuts to 199. The 0.5 makes that cut round to
// the nearest pixel for positive values.
void ScrollablePane::worldToScreen(float wx, float wy, float& sx, float& sy)
{
    const float fx = visibleFractionX();
    const float fy = visibleFractionY();
    const float relativeX = worldWidth != 0.0f ? (wx - xMin) / worldWidth : 0.0f;
    const float relativeY = worldHeight != 0.0f ? (yMax - wy) / worldHeight : 0.0f;
    sx = (relativeX * (viewWidth - 1.0f) - viewWidth * horizontalScroll * (1.0f - fx)) / fx + 0.5f
         + (float)getAbsoluteX(false);
    sy = (relativeY * (viewHeight - 1.0f) - viewHeight * verticalScroll * (1.0f - fy)) / fy + 0.5f
         + (float)getAbsoluteY(false);
}

CPoint ScrollablePane::toScreen(float wx, float wy)
{
    float sx = 0.0f;
    float sy = 0.0f;
    worldToScreen(wx, wy, sx, sy);
    return {(int)sx, (int)sy};
}

// Sorts the corners, because a larger world y lies higher on the screen and callers may name any
// two opposite corners.
CRect ScrollablePane::screenBox(float x1, float y1, float x2, float y2)
{
    const CPoint a = toScreen(x1, y1);
    const CPoint b = toScreen(x2, y2);
    return {std::min(a.h, b.h), std::min(a.v, b.v), std::max(a.h, b.h), std::max(a.v, b.v)};
}

void ScrollablePane::box(const CRect& rect)
{
    context->drawRect(rect, kDrawFilledAndStroked);
}

void ScrollablePane::draw(CDrawContext* drawContext, int ox, int oy)
{
    drawRect(drawContext, ox, oy, {ox, oy, ox + width, oy + height});
}

void ScrollablePane::drawRect(CDrawContext* drawContext, int ox, int oy, const CRect& update)
{
    if (drawContext == nullptr)
        return;
    // Has to be set before drawWorld runs, since the drawing helpers take no context of their own.
    context = drawContext;
    const float vw = viewWidth;
    const float vh = viewHeight;
    const float bw = verticalBarWidth;
    const float bh = horizontalBarHeight;

    CRect previousClip;
    context->getClipRect(previousClip);
    // Only the view is limited to the update area; the bars below are drawn whole under the
    // caller's clip.
    const CRect viewArea = rectIntersect({ox, oy, ox + (int)vw - 1, oy + (int)vh - 1}, update);
    if (!viewArea.isEmpty())
    {
        context->setClipRect(viewArea);
        if (viewColor == kNoViewColor)
        {
            // The offset turns the drawing position into the place within the parent, so the
            // background joins up with the panel around the pane.
            if (APanel* panel = getParentPanel())
                panel->drawBackground(context, viewArea, {viewArea.left - ox + x, viewArea.top - oy + y}, 255);
        }
        else
        {
            context->setFrameColor(viewColor);
            context->setFillColor(viewColor);
            box(viewArea);
        }
        float xLeft = 0.0f;
        float yBottom = 0.0f;
        float xRight = 0.0f;
        float yTop = 0.0f;
        // The bottom left pixel gives the smallest visible x and y, the top right one the largest,
        // because screen y runs downwards.
        screenToWorld(0.0f, vh, xLeft, yBottom);
        screenToWorld(vw, 0.0f, xRight, yTop);
        drawWorld(xLeft, xRight, yBottom, yTop, (int)vw, (int)vh);
    }
    // The bars lie outside the view's clip, so the caller's clip must be back first. The draw mode
    // is reset because drawWorld may have changed it.
    context->setClipRect(previousClip);
    context->setDrawMode(kCopyMode);
    context->setFillColor(kZoneColor);
    context->setFrameColor(kZoneFrameColor);

    // Each zone is a fraction of the view's length at the far end of its bar: 0.25 of a view 200
    // wide starts at 150, and the scroll track ends just before it.
    const float hZone = horizontalZoomZone;
    const float vZone = verticalZoomZone;
    if (bh != 0.0f && hZone != 0.0f)
        box({(int)((1.0f - hZone) * vw + ox), (int)(oy + vh), (int)(ox + vw - 1), (int)(oy + vh + bh - 1)});
    if (bw != 0.0f && vZone != 0.0f)
        box({(int)(ox + vw), (int)((1.0f - vZone) * vh + oy), (int)(ox + vw + bw - 1), (int)(oy + vh - 1)});

    context->setFillColor(zoomMarkerColor);
    if (bh != 0.0f && hZone != 0.0f)
    {
        // z is the marker's free travel. With a view of 200 and a zone of 0.25 it is 40, so the
        // marker starts at 150 for zoom 0 and at 190 for zoom 1.
        const int z = (int)(hZone * vw - kMarkerLength);
        const int p = (int)(vw - z - kMarkerLength + z * horizontalZoom);
        box({ox + p, (int)(oy + vh), ox + p + kMarkerLength - 1, (int)(oy + vh + bh - 1)});
    }
    if (bw != 0.0f && vZone != 0.0f)
    {
        const int z = (int)(vZone * vh - kMarkerLength);
        const int p = (int)(vh - z - kMarkerLength + z * verticalZoom);
        box({(int)(ox + vw), oy + p, (int)(ox + vw + bw - 1), oy + p + kMarkerLength - 1});
    }

    context->setFillColor(trackColor);
    context->setFrameColor(trackColor);
    if (bh != 0.0f)
        box({ox, (int)(oy + vh), (int)((1.0f - hZone) * vw + ox - 1), (int)(oy + vh + bh - 1)});
    if (bw != 0.0f)
        box({(int)(ox + vw), oy, (int)(ox + vw + bw - 1), (int)((1.0f - vZone) * vh + oy - 1)});

    context->setFillColor(thumbColor);
    if (bh != 0.0f)
    {
        // On a track of 150 with half the world visible the thumb is 75 long and starts at 75 for
        // scroll 1. onMouseDown computes the same numbers to find the thumb under the pointer.
        const float track = (1.0f - hZone) * vw;
        const int length = (int)(visibleFractionX() * track);
        const int position = (int)((track - length) * horizontalScroll);
        box({ox + position, (int)(oy + vh), ox + position + length - 1, (int)(oy + vh + bh - 1)});
    }
    if (bw != 0.0f)
    {
        const float track = (1.0f - vZone) * vh;
        const int length = (int)(visibleFractionY() * track);
        const int position = (int)((track - length) * verticalScroll);
        box({(int)(ox + vw), oy + position, (int)(ox + vw + bw - 1), oy + position + length - 1});
    }

    if (bw != 0.0f && bh != 0.0f)
    {
        context->setFillColor(cornerColor);
        context->setFrameColor(cornerColor);
        box({(int)(ox + vw), (int)(oy + vh), (int)(ox + vw + bw - 1), (int)(oy + vh + bh - 1)});
    }
}

// With a zone of 0.25 in a view of 200, position 175 gives (175 - 150) / 50 = 0.5. Positions
// before the zone give 0 and those past the view give 1, so a drag may leave the bar.
float ScrollablePane::zoomFrom(float position, float zone, float viewSize) const
{
    const float zoneLength = zone * viewSize;
    return zoneLength > 0.0f ? clamp01((position - (1.0f - zone) * viewSize) / zoneLength) : 0.0f;
}

// thumbAnchor is the pointer's distance from the thumb's start at the press. With a track of 150,
// a thumb of 50 and an anchor of 10, pointer 60 gives (60 - 10) / 100 = 0.5.
void ScrollablePane::scrollFromThumb(float& scroll, int pointer, float track, int thumb) const
{
    // A thumb that fills its track has nowhere to go.
    const float free = track - (float)thumb;
    scroll = free > 0.0f ? clamp01((float)(pointer - thumbAnchor) / free) : 0.0f;
}

// Tests the zoom zones first, then the thumbs and tracks, then the view, and reports the press as
// handled wherever it fell. The coordinates are relative to the pane.
bool ScrollablePane::onMouseDown(int px, int py, long buttons)
{
    pressed = true;
    const float vw = viewWidth;
    const float vh = viewHeight;
    const float bw = verticalBarWidth;
    const float bh = horizontalBarHeight;
    const float hTrack = (1.0f - horizontalZoomZone) * vw;
    const int hThumb = (int)(visibleFractionX() * hTrack);
    const int hPosition = (int)((hTrack - hThumb) * horizontalScroll);
    const float vTrack = (1.0f - verticalZoomZone) * vh;
    const int vThumb = (int)(visibleFractionY() * vTrack);
    const int vPosition = (int)((vTrack - vThumb) * verticalScroll);
    const bool inHorizontalBar = vh <= py && py < vh + bh;
    const bool inVerticalBar = vw <= px && px < vw + bw;

    // The range runs on past the view across the vertical bar's width, so the corner between the
    // bars belongs to the horizontal zoom; the vertical test comes too late for it.
    if (inHorizontalBar && (1.0f - horizontalZoomZone) * vw <= px && px < vw + bw)
    {
        horizontalZoom = zoomFrom((float)px, horizontalZoomZone, vw);
        draggingHorizontalZoom = true;
        syncLinkedPanes(nullptr);
        invalidate();
        return true;
    }
    if (inVerticalBar && (1.0f - verticalZoomZone) * vh <= py && py < vh + bh)
    {
        verticalZoom = zoomFrom((float)py, verticalZoomZone, vh);
        draggingVerticalZoom = true;
        syncLinkedPanes(nullptr);
        invalidate();
        return true;
    }
    bool onBar = false;
    if (inHorizontalBar && hPosition <= px && px < hPosition + hThumb)
    {
        // Remembers where the thumb was gripped, so that it does not jump on the first drag.
        thumbAnchor = (int)(px - (hTrack - hThumb) * horizontalScroll);
        draggingHorizontalThumb = onBar = true;
    }
    else if (inHorizontalBar && 0 <= px && px < hTrack)
    {
        // A press beside the thumb centres it on the pointer. The anchor must be 0 for that, as
        // scrollFromThumb subtracts it. With a track of 150 and a thumb of 50, a press at 100
        // gives scroll 0.75 and then anchor 25; at 140 the scroll stops at 1 and the anchor
        // becomes 40.
        thumbAnchor = 0;
        scrollFromThumb(horizontalScroll, px - hThumb / 2, hTrack, hThumb);
        thumbAnchor = (int)(px - (hTrack - hThumb) * horizontalScroll);
        draggingHorizontalThumb = onBar = true;
    }
    else if (inVerticalBar && vPosition <= py && py < vPosition + vThumb)
    {
        thumbAnchor = (int)(py - (vTrack - vThumb) * verticalScroll);
        draggingVerticalThumb = onBar = true;
    }
    else if (inVerticalBar && 0 <= py && py < vTrack)
    {
        thumbAnchor = 0;
        scrollFromThumb(verticalScroll, py - vThumb / 2, vTrack, vThumb);
        thumbAnchor = (int)(py - (vTrack - vThumb) * verticalScroll);
        draggingVerticalThumb = onBar = true;
    }
    if (onBar)
    {
        syncLinkedPanes(nullptr);
        invalidate();
        return true;
    }
    if (0 <= px && px < vw && 0 <= py && py < vh)
    {
        AFrame* frame = getFrame();
        // The button value must be exactly kRButton; with any other bit set the press goes to the
        // world.
        if (optionMenu != nullptr && buttons == kRButton && frame != nullptr)
        {
            // The menu takes over the mouse, so no drag may follow from this press. menuShown is
            // set before the menu opens and makes onMouseUp swallow one release.
            pressed = false;
            const int menuX = getAbsoluteX(true) + px;
            const int menuY = getAbsoluteY(true) + py;
            optionMenu->setViewSize({menuX, menuY, menuX, menuY}, false);
            menuShown = true;
            frame->showOptionMenu(optionMenu);
            return true;
        }
        float wx = 0.0f;
        float wy = 0.0f;
        screenToWorld((float)px, (float)py, wx, wy);
        // Marks the press as the world's, so later drags reach onWorldMouseDrag until the release.
        worldPress = true;
        if (onWorldMouseDown(wx, wy, buttons))
            invalidate();
    }
    return true;
}

bool ScrollablePane::onMouseDrag(int px, int py, long /*buttons*/)
{
    if (!pressed)
        return false;
    const float vw = viewWidth;
    const float vh = viewHeight;
    // The flags from the press decide, not the pointer's position, so a bar drag goes on when the
    // pointer slips off the bar.
    if (draggingHorizontalZoom || draggingVerticalZoom || draggingHorizontalThumb || draggingVerticalThumb)
    {
        if (draggingHorizontalZoom)
            horizontalZoom = zoomFrom((float)px, horizontalZoomZone, vw);
        else if (draggingVerticalZoom)
            verticalZoom = zoomFrom((float)py, verticalZoomZone, vh);
        else if (draggingHorizontalThumb)
        {
            const float track = (1.0f - horizontalZoomZone) * vw;
            scrollFromThumb(horizontalScroll, px, track, (int)(visibleFractionX() * track));
        }
        else
        {
            const float track = (1.0f - verticalZoomZone) * vh;
            scrollFromThumb(verticalScroll, py, track, (int)(visibleFractionY() * track));
        }
        syncLinkedPanes(nullptr);
        invalidate();
        return true;
    }

    bool scrolled = false;
    if (vw > 0.0f && (float)px >= vw)
    {
        // In a view 200 wide, pointer 210 gives 10 * 0.1 + 1 = 2 pixels, so the scroll grows by 2
        // / 200 = 0.01. Each drag event makes one step.
        horizontalScroll = std::min(1.0f, horizontalScroll + std::min(((float)px - vw) * kAutoScrollGain + 1.0f, kAutoScrollMax) / vw);
        scrolled = true;
    }
    else if (vw > 0.0f && px < 0)
    {
        horizontalScroll = std::max(0.0f, horizontalScroll - std::min(1.0f - (float)px * kAutoScrollGain, kAutoScrollMax) / vw);
        scrolled = true;
    }
    if (vh > 0.0f && (float)py >= vh)
    {
        verticalScroll = std::min(1.0f, verticalScroll + std::min(((float)py - vh) * kAutoScrollGain + 1.0f, kAutoScrollMax) / vh);
        scrolled = true;
    }
    else if (vh > 0.0f && py < 0)
    {
        verticalScroll = std::max(0.0f, verticalScroll - std::min(1.0f - (float)py * kAutoScrollGain, kAutoScrollMax) / vh);
        scrolled = true;
    }
    // Pins the pointer to the view, so the world hook gets a point at the edge while scrolling
    // goes on: 230 becomes 199 in a view of 200. The inner max keeps the upper bound from falling
    // below 0, which std::clamp does not allow.
    const int cx = std::clamp(px, 0, std::max((int)vw - 1, 0));
    const int cy = std::clamp(py, 0, std::max((int)vh - 1, 0));
    if (scrolled)
        syncLinkedPanes(nullptr);
    bool redraw = scrolled;
    if (worldPress)
    {
        float wx = 0.0f;
        float wy = 0.0f;
        screenToWorld((float)cx, (float)cy, wx, wy);
        // The hook stands left of the ||, so it runs even when scrolling has already called for a
        // redraw.
        redraw = onWorldMouseDrag(wx, wy) || redraw;
    }
    if (redraw)
        invalidate();
    return true;
}

bool ScrollablePane::onMouseUp(int px, int py, long buttons)
{
    if (menuShown)
    {
        menuShown = false;
        return true;
    }
    pressed = false;
    const int cx = std::clamp(px, 0, std::max((int)viewWidth - 1, 0));
    const int cy = std::clamp(py, 0, std::max((int)viewHeight - 1, 0));
    float wx = 0.0f;
    float wy = 0.0f;
    screenToWorld((float)cx, (float)cy, wx, wy);
    // Runs after bar drags too, so an override cannot assume that a world press came before. The
    // drag flags are still set during the call and are cleared after it.
    const bool redraw = onWorldMouseUp(wx, wy, buttons);
    draggingVerticalThumb = draggingHorizontalThumb = false;
    draggingVerticalZoom = draggingHorizontalZoom = false;
    worldPress = false;
    if (redraw)
        invalidate();
    return true;
}

bool ScrollablePane::onMouseHover(int px, int py, long buttons)
{
    float wx = 0.0f;
    float wy = 0.0f;
    // The position is not pinned to the view here, so over the bars the hook receives world points
    // beyond the visible range.
    screenToWorld((float)px, (float)py, wx, wy);
    if (onWorldMouseHover(wx, wy, buttons))
        invalidate();
    return true;
}

void ScrollablePane::valueChanged(CControl* control)
{
    // Other controls are ignored; for the pane's own menu the value is passed on as the item
    // number.
    if (control != nullptr && control == optionMenu)
        onMenuItem((int)control->getValue());
}

// The link works one way; for both panes to follow each other, each must link the other. The list
// holds plain pointers, so a pane has to be unlinked before it is destroyed.
void ScrollablePane::linkPane(ScrollablePane* pane)
{
    if (pane != nullptr)
        linkedPanes.push_back(pane);
}

void ScrollablePane::unlinkPane(ScrollablePane* pane)
{
    linkedPanes.erase(std::remove(linkedPanes.begin(), linkedPanes.end(), pane), linkedPanes.end());
}

// Treats the axes separately: a pane of equal view width but another height follows only
// horizontally. Panes already in step are skipped, which ends the recursion when links form a
// ring.
void ScrollablePane::syncLinkedPanes(ScrollablePane* asker)
{
    for (ScrollablePane* pane : linkedPanes)
    {
        if (pane == asker || pane == this)
            continue;
        if (pane->viewWidth == viewWidth
            && (pane->horizontalScroll != horizontalScroll || pane->horizontalZoom != horizontalZoom))
        {
            // The values must be copied before the recursive call; otherwise a ring of links would
            // come back to this pane and still find a difference.
            pane->horizontalScroll = horizontalScroll;
            pane->horizontalZoom = horizontalZoom;
            pane->syncLinkedPanes(this);
            pane->invalidate();
        }
        if (pane->viewHeight == viewHeight
            && (pane->verticalScroll != verticalScroll || pane->verticalZoom != verticalZoom))
        {
            pane->verticalScroll = verticalScroll;
            pane->verticalZoom = verticalZoom;
            pane->syncLinkedPanes(this);
            pane->invalidate();
        }
    }
}

// This and the helpers below draw through the context stored by drawRect, so they must not be
// called before a first drawing.
void ScrollablePane::setFrameColor(const CColor& color)
{
    context->setFrameColor(color);
}

void ScrollablePane::setFillColor(const CColor& color)
{
    context->setFillColor(color);
}

void ScrollablePane::setFontColor(const CColor& color)
{
    context->setFontColor(color);
}

void ScrollablePane::setLineWidth(int lineWidth)
{
    context->setLineWidth(lineWidth);
}

void ScrollablePane::setLineStyle(CLineStyle style)
{
    context->setLineStyle(style);
}

void ScrollablePane::setDrawMode(CDrawMode mode)
{
    context->setDrawMode(mode);
}

void ScrollablePane::moveTo(float wx, float wy)
{
    context->moveTo(toScreen(wx, wy));
}

void ScrollablePane::lineTo(float wx, float wy)
{
    context->lineTo(toScreen(wx, wy));
}

void ScrollablePane::drawPoint(float wx, float wy)
{
    context->drawPoint(toScreen(wx, wy), context->getFrameColor());
}

void ScrollablePane::drawWorldLine(float x1, float y1, float x2, float y2)
{
    moveTo(x1, y1);
    lineTo(x2, y2);
}

void ScrollablePane::drawWorldRect(float x1, float y1, float x2, float y2, bool filled)
{
    const CRect rect = screenBox(x1, y1, x2, y2);
    context->drawRect(rect, filled ? kDrawFilledAndStroked : kDrawStroked);
    context->drawRect(rect, kDrawStroked);
}

void ScrollablePane::drawWorldPolygon(const float* xs, const float* ys, int count, bool filled)
{
    if (xs == nullptr || ys == nullptr || count <= 0)
        return;
    // The corners are converted to pixels one by one; both arrays must hold at least count values.
    std::vector<CPoint> points;
    points.reserve((size_t)count);
    for (int i = 0; i < count; ++i)
        points.push_back(toScreen(xs[i], ys[i]));
    context->drawPolygon(points.data(), count, filled ? kDrawFilledAndStroked : kDrawStroked);
}

void ScrollablePane::drawWorldArc(float x1, float y1, float x2, float y2, float startX, float startY, float endX,
                                  float endY)
{
    const CRect rect = screenBox(x1, y1, x2, y2);
    const float cx = (rect.left + rect.right) * 0.5f;
    const float cy = (rect.top + rect.bottom) * 0.5f;
    const CPoint start = toScreen(startX, startY);
    const CPoint end = toScreen(endX, endY);
    constexpr float kDegrees = 180.0f / 3.14159265358979f;
    // Measures from the top, counter-clockwise on the screen: a point above the centre gives 0,
    // left of it 90 and below it 180, while one to the right gives -90.
    auto angleOf = [&](const CPoint& p) { return 90.0f - std::atan2(cy - (float)p.v, cx - (float)p.h) * kDegrees; };
    // The comparison is made in whole pixels, so two world points that fall on the same pixel also
    // draw the full ellipse.
    if (start == end)
        context->drawArc(rect, 0.0f, 360.0f);
    else
        context->drawArc(rect, angleOf(start), angleOf(end));
}

// The radius is in pixels and does not grow with the zoom. Radius 4 around pixel 50 spans 47 to
// 53.
void ScrollablePane::drawWorldCircle(float wx, float wy, int radius, bool filled)
{
    const CPoint centre = toScreen(wx, wy);
    context->drawEllipse({centre.h - radius + 1, centre.v - radius + 1, centre.h + radius - 1, centre.v + radius - 1},
                         filled ? kDrawFilledAndStroked : kDrawStroked);
}

void ScrollablePane::drawWorldText(const char* text, float wx, float wy)
{
    const CPoint at = toScreen(wx, wy);
    // The font must be set before the text is measured, as the width depends on it. The text
    // starts at the point and is centred on it vertically, at a size the zoom does not change.
    context->setFont(kNormalFontSmall);
    const int textWidth = context->getStringWidth(text);
    context->drawString(text, {at.h, at.v - kTextHalfHeight, at.h + textWidth, at.v + kTextHalfHeight}, false,
                        kLeftText);
}

void ScrollablePane::drawWorldBitmap(CBitmap* bitmap, int frame, int frameWidth, int frameHeight, float wx, float wy)
{
    if (bitmap == nullptr)
        return;
    // A negative size stands for the bitmap's own.
    const int w = frameWidth < 0 ? bitmap->getWidth() : frameWidth;
    const int h = frameHeight < 0 ? bitmap->getHeight() : frameHeight;
    const CPoint at = toScreen(wx, wy);
    const int left = at.h - w / 2;
    const int top = at.v - h / 2;
    // Frames lie below one another in the bitmap, so frame 2 at height 16 is read from row 32. The
    // picture is centred on the world point.
    bitmap->drawTransparent(context, {left, top, left + w, top + h}, {0, frame * h});
}

// Drawing the same rectangle again in XOR mode restores the pixels, provided scroll and zoom have
// not changed in between. Afterwards the mode is copy, whatever it was before.
void ScrollablePane::drawXorRect(float x1, float y1, float x2, float y2)
{
    const CPoint corners[] = {toScreen(x1, y1), toScreen(x2, y1), toScreen(x2, y2), toScreen(x1, y2)};
    context->setDrawMode(kXorMode);
    context->drawPolygon(corners, 4, kDrawFilledAndStroked);
    context->setDrawMode(kCopyMode);
}
