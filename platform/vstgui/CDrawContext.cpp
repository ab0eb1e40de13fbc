/*
 * Draws lines, shapes and text into a JUCE image, pixel by pixel except for the text, which JUCE
 * renders. Each primitive adds the context's offset to its coordinates and then writes through a
 * Canvas, which applies the clip and the draw mode. Shapes whose strokes can cross themselves are
 * first collected in a ShapeMask and painted from it in one pass, so that xor does not undo its
 * own pixels. The clip is stored in image pixels and kept inside the image, and the pixel writes
 * rely on that.
 */
#include "platform/vstgui/CDrawContext.h"

#include <cmath>
#include <vector>

namespace
{

constexpr double kPi = 3.14159265358979323846;

int roundToPixel(double value)
{
    // Halves go up for negative values as well: 2.5 gives 3 and -2.5 gives -2. A shape moved by
    // whole pixels therefore keeps its form, even across zero.
    return (int)std::floor(value + 0.5);
}

// Writes pixels of an ARGB image inside a clip with a draw mode; everything it writes is opaque.
class Canvas
{
public:
    Canvas(const juce::Image& image, const CRect& clip, CDrawMode mode)
        : data(image, juce::Image::BitmapData::readWrite), clip(clip), mode(mode)
    {
    }

    void put(int x, int y, const CColor& color)
    {
        // The only bounds check before the pixel is addressed, so the clip given to the
        // constructor must lie inside the image.
        if (!clip.pointInside({x, y}))
            return;
        auto* pixel = reinterpret_cast<juce::PixelARGB*>(data.getPixelPointer(x, y));
        switch (mode)
        {
        case kOrMode:
            pixel->setARGB(255, pixel->getRed() | color.red, pixel->getGreen() | color.green,
                           pixel->getBlue() | color.blue);
            break;
        case kXorMode:
            // On an opaque pixel, drawing the same colour a second time restores what was there:
            // 200 ^ 255 = 55, and 55 ^ 255 = 200.
            pixel->setARGB(255, pixel->getRed() ^ color.red, pixel->getGreen() ^ color.green,
                           pixel->getBlue() ^ color.blue);
            break;
        case kCopyMode:
            pixel->setARGB(255, color.red, color.green, color.blue);
            break;
        }
    }

    void fill(const CRect& area, const CColor& color)
    {
        CRect inside = area;
        inside.bound(clip);
        // The or and xor modes depend on the pixel underneath, so they go through put one by one;
        // copy mode can write one prepared value along each row.
        if (mode != kCopyMode)
        {
            for (int y = inside.top; y < inside.bottom; ++y)
                for (int x = inside.left; x < inside.right; ++x)
                    put(x, y, color);
            return;
        }
        juce::PixelARGB value;
        value.setARGB(255, color.red, color.green, color.blue);
        for (int y = inside.top; y < inside.bottom; ++y)
        {
            juce::uint8* pixel = data.getPixelPointer(inside.left, y);
            for (int x = inside.left; x < inside.right; ++x, pixel += data.pixelStride)
                *reinterpret_cast<juce::PixelARGB*>(pixel) = value;
        }
    }

    const CRect& getClip() const { return clip; }

private:
    juce::Image::BitmapData data;
    CRect clip;
    CDrawMode mode;
};

// Calls plot (x, y, n) for the n-th pixel of the line from (x0, y0) to (x1, y1).
template <typename Plot>
void walkLine(int x0, int y0, int x1, int y1, bool includeEnd, Plot&& plot)
{
    // Integer line stepping (Bresenham), with dy held negative so that one error term serves both
    // axes. From (0, 0) to (3, 1), dx = 3, dy = -1 and error starts at 2; the pixels are (0, 0),
    // (1, 0), (2, 1) and, only with includeEnd, (3, 1).
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (int n = 0;; ++n)
    {
        const bool atEnd = x0 == x1 && y0 == y1;
        // A line whose two ends are equal therefore plots nothing without includeEnd, and a single
        // pixel with it.
        if (atEnd && !includeEnd)
            return;
        plot(x0, y0, n);
        if (atEnd)
            return;
        // Taken once before either update, so both tests judge the same error and a diagonal step
        // can move x and y together.
        const int twice = 2 * error;
        if (twice >= dy)
        {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx)
        {
            error += dx;
            y0 += sy;
        }
    }
}

// The pixels of one shape, each marked once as interior or outline (the outline wins), so a
// shape paints every pixel a single time whatever the draw mode.
class ShapeMask
{
public:
    // The numeric order matters: mark keeps the larger kind, which is what lets the outline win in
    // whatever order the pixels are marked.
    enum Kind : unsigned char
    {
        none = 0,
        interior = 1,
        outline = 2,
    };

    ShapeMask(const CRect& bounds, const CRect& clip) : box(bounds)
    {
        // Only the part inside the clip gets cells, so a huge shape costs no more memory than its
        // visible area.
        box.bound(clip);
        if (!box.isEmpty())
            cells.assign((size_t)box.width() * (size_t)box.height(), none);
    }

    const CRect& getBox() const { return box; }

    void mark(int x, int y, Kind kind)
    {
        if (!box.pointInside({x, y}))
            return;
        // Cells lie row by row from the box's top-left corner. In a box with left 10, top 5 and
        // width 4, the pixel (12, 6) has index 1 * 4 + 2 = 6.
        unsigned char& cell = cells[(size_t)(y - box.top) * (size_t)box.width() + (size_t)(x - box.left)];
        if (kind > cell)
            cell = kind;
    }

    // A pen of width x width pixels centred on (x, y).
    void markPen(int x, int y, int width)
    {
        // The division truncates towards zero, so a pen of even width reaches one pixel further
        // right and down: width 3 covers -1..1, width 2 covers 0..1 and width 4 covers -1..2.
        const int first = -(width - 1) / 2;
        for (int dy = 0; dy < width; ++dy)
            for (int dx = 0; dx < width; ++dx)
                mark(x + first + dx, y + first + dy, outline);
    }

    void apply(Canvas& canvas, const CColor& fillColor, const CColor& frameColor) const
    {
        if (box.isEmpty())
            return;
        // i advances with x in the same row order that mark uses for its index, and must step for
        // unmarked cells too.
        size_t i = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x, ++i)
                if (cells[i] == interior)
                    canvas.put(x, y, fillColor);
                else if (cells[i] == outline)
                    canvas.put(x, y, frameColor);
    }

private:
    CRect box;
    std::vector<unsigned char> cells;
};

// The box of a set of points grown by a pen's reach.
CRect boundsOf(const CPoint* points, int count, int reach)
{
    // Needs at least one point. The + 1 turns the inclusive last pixel into an exclusive edge: the
    // single point (5, 5) with a reach of 2 gives 3..8 on both axes.
    CRect box {points[0].h, points[0].v, points[0].h + 1, points[0].v + 1};
    for (int i = 1; i < count; ++i)
    {
        box.left = std::min(box.left, points[i].h);
        box.top = std::min(box.top, points[i].v);
        box.right = std::max(box.right, points[i].h + 1);
        box.bottom = std::max(box.bottom, points[i].v + 1);
    }
    return {box.left - reach, box.top - reach, box.right + reach, box.bottom + reach};
}

// The outline of the ellipse inscribed in the pixel box l..r, t..b (inclusive) from startAngle
// counter-clockwise over sweep degrees, as connected pixels.
void markEllipseOutline(ShapeMask& mask, const CRect& box, double startAngle, double sweep, int penWidth)
{
    // The edges are pixel positions that the outline itself touches: left 10 and right 20 give a
    // centre of 15 and a radius of 5.
    const double cx = (box.left + box.right) * 0.5;
    const double cy = (box.top + box.bottom) * 0.5;
    const double rx = (box.right - box.left) * 0.5;
    const double ry = (box.bottom - box.top) * 0.5;
    // Consecutive samples lie less than half a pixel apart; the gaps are joined by lines.
    const int steps = std::max(8, (int)std::ceil(std::abs(sweep) / 360.0 * 4.0 * kPi * std::max(rx, ry)));
    int lastX = 0;
    int lastY = 0;
    for (int i = 0; i <= steps; ++i)
    {
        const double angle = (startAngle + sweep * i / steps) * kPi / 180.0;
        // y grows downwards, so subtracting the cosine puts angle 0 at the top, and subtracting
        // the sine makes the angle grow to the left. With centre (15, 15) and radius 5, 0 degrees
        // gives (15, 10) and 90 degrees gives (10, 15).
        const int x = roundToPixel(cx - rx * std::sin(angle));
        const int y = roundToPixel(cy - ry * std::cos(angle));
        // The first sample has no predecessor to join, so it is marked alone. Later lines mark
        // their shared ends again, which the mask absorbs.
        if (i == 0)
            mask.markPen(x, y, penWidth);
        else
            walkLine(lastX, lastY, x, y, true, [&](int px, int py, int) { mask.markPen(px, py, penWidth); });
        lastX = x;
        lastY = y;
    }
}

} // namespace

CDrawContext::CDrawContext(const juce::Image& target) : image(target)
{
    resetClipRect();
}

void CDrawContext::moveTo(const CPoint& point)
{
    penLocation = point;
}

void CDrawContext::lineTo(const CPoint& point)
{
    // The pen location is kept without the offset, so an offset changed between moveTo and lineTo
    // shifts the line's start as well as its end.
    const int x0 = penLocation.h + offset.h;
    const int y0 = penLocation.v + offset.v;
    const int x1 = point.h + offset.h;
    const int y1 = point.v + offset.v;
    // The next lineTo starts here and plots the pixel that this line leaves out at its end.
    penLocation = point;
    Canvas canvas(image, clipRect, drawMode);
    const bool dotted = lineStyle == kLineOnOffDash;
    // A line one pixel wide visits each pixel once and can go straight to the canvas. Wider pens
    // overlap from step to step and need the mask, or xor would flip the same pixel several times.
    if (lineWidth == 1)
    {
        walkLine(x0, y0, x1, y1, false, [&](int x, int y, int n) {
            // n restarts at 0 for every call, so each dotted line begins with a drawn pixel and
            // then paints numbers 2, 4 and so on.
            if (!dotted || n % 2 == 0)
                canvas.put(x, y, frameColor);
        });
        return;
    }
    const CPoint ends[] = {{x0, y0}, {x1, y1}};
    ShapeMask mask(boundsOf(ends, 2, lineWidth), clipRect);
    walkLine(x0, y0, x1, y1, false, [&](int x, int y, int n) {
        if (!dotted || n % 2 == 0)
            mask.markPen(x, y, lineWidth);
    });
    mask.apply(canvas, frameColor, frameColor);
}

void CDrawContext::drawPoint(const CPoint& point, const CColor& color)
{
    Canvas canvas(image, clipRect, drawMode);
    canvas.put(point.h + offset.h, point.v + offset.v, color);
}

void CDrawContext::drawRect(const CRect& rect, CDrawStyle style)
{
    CRect r = rect;
    r.offset(offset.h, offset.v);
    Canvas canvas(image, clipRect, drawMode);
    // Leaves the boundary to the stroke. For the rectangle 0, 0, 4, 3 the fill covers x 1..3 and y
    // 1..2, which is 6 pixels, and a one-pixel frame adds 14, together the 5 x 4 pixels of the
    // inclusive box.
    if (style != kDrawStroked)
        canvas.fill({r.left + 1, r.top + 1, r.right, r.bottom}, fillColor);
    if (style == kDrawFilled)
        return;
    const bool dotted = lineStyle == kLineOnOffDash;
    // Wider frames grow inwards, one ring at a time, and stop once the opposite sides would pass
    // each other. A box 0..4 on both axes takes at most rings 0, 1 and 2, the last being its
    // centre pixel.
    for (int ring = 0; ring < lineWidth && r.left + ring <= r.right - ring && r.top + ring <= r.bottom - ring; ++ring)
    {
        const int l = r.left + ring;
        const int t = r.top + ring;
        const int rr = r.right - ring;
        const int b = r.bottom - ring;
        // Walk the ring once, clockwise from the top-left corner.
        int n = 0;
        auto plot = [&](int x, int y) {
            if (!dotted || n % 2 == 0)
                canvas.put(x, y, frameColor);
            ++n;
        };
        // Each side leaves out the corners already plotted, so no pixel of the ring is visited
        // twice and the dot count runs on round the corners.
        for (int x = l; x <= rr; ++x)
            plot(x, t);
        for (int y = t + 1; y <= b; ++y)
            plot(rr, y);
        // With a height of zero the bottom row would be the top row again; the test on rr below
        // does the same for the left column at zero width.
        if (b > t)
            for (int x = rr - 1; x >= l; --x)
                plot(x, b);
        if (rr > l)
            for (int y = b - 1; y > t; --y)
                plot(l, y);
    }
}

void CDrawContext::fillRect(const CRect& rect)
{
    CRect r = rect;
    r.offset(offset.h, offset.v);
    Canvas canvas(image, clipRect, drawMode);
    canvas.fill(r, fillColor);
}

void CDrawContext::drawPolygon(const CPoint* points, int count, CDrawStyle style)
{
    if (points == nullptr || count < 1)
        return;
    // The offset is applied to a copy, so the caller's points stay unchanged.
    std::vector<CPoint> moved(points, points + count);
    for (CPoint& p : moved)
        p.offset(offset.h, offset.v);
    ShapeMask mask(boundsOf(moved.data(), count, lineWidth), clipRect);
    const CRect& box = mask.getBox();
    if (style != kDrawStroked)
    {
        // Even-odd interior, sampled on pixel positions with half-open edges.
        std::vector<double> crossings;
        for (int y = box.top; y < box.bottom; ++y)
        {
            crossings.clear();
            for (int i = 0; i < count; ++i)
            {
                const CPoint& a = moved[(size_t)i];
                const CPoint& b = moved[(size_t)((i + 1) % count)];
                // An edge owns its upper end but not its lower one, so a corner where the outline
                // passes on downwards counts once. Horizontal edges never match, which also keeps
                // the division below from dividing by zero.
                if ((a.v <= y && y < b.v) || (b.v <= y && y < a.v))
                    crossings.push_back(a.h + (double)(y - a.v) * (b.h - a.h) / (b.v - a.v));
            }
            std::sort(crossings.begin(), crossings.end());
            // Between each pair of sorted crossings lies the interior. For the triangle (0, 0),
            // (4, 0), (0, 4) at y = 1 the crossings are 0 and 3, which marks x = 0, 1 and 2.
            for (size_t i = 0; i + 1 < crossings.size(); i += 2)
                for (int x = (int)std::ceil(crossings[i]); x < crossings[i + 1]; ++x)
                    mask.mark(x, y, ShapeMask::interior);
        }
    }
    if (style != kDrawFilled)
    {
        // Stroked alone leaves out the segment from the last point back to the first; with the
        // fill, the index wraps round and closes the outline.
        const int segments = style == kDrawFilledAndStroked ? count : count - 1;
        const bool dotted = lineStyle == kLineOnOffDash;
        // A single point has no segments when only stroked, so its pen mark is made here.
        if (count == 1)
            mask.markPen(moved[0].h, moved[0].v, lineWidth);
        for (int i = 0; i < segments; ++i)
        {
            const CPoint& a = moved[(size_t)i];
            const CPoint& b = moved[(size_t)((i + 1) % count)];
            // Both ends are included, so neighbouring segments mark their common corner twice; the
            // mask still paints it once.
            walkLine(a.h, a.v, b.h, b.v, true, [&](int x, int y, int n) {
                if (!dotted || n % 2 == 0)
                    mask.markPen(x, y, lineWidth);
            });
        }
    }
    Canvas canvas(image, clipRect, drawMode);
    mask.apply(canvas, fillColor, frameColor);
}

void CDrawContext::drawEllipse(const CRect& rect, CDrawStyle style)
{
    CRect r = rect;
    r.offset(offset.h, offset.v);
    // Line width on every side leaves room for the pen, and the extra 1 is there because right and
    // bottom belong to the ellipse while the mask's box excludes them.
    ShapeMask mask({r.left - lineWidth, r.top - lineWidth, r.right + lineWidth + 1, r.bottom + lineWidth + 1},
                   clipRect);
    if (style != kDrawStroked)
    {
        const double cx = (r.left + r.right) * 0.5;
        const double cy = (r.top + r.bottom) * 0.5;
        const double rx = (r.right - r.left) * 0.5;
        const double ry = (r.bottom - r.top) * 0.5;
        // A box without width or height would divide by zero below. It gets no interior, but its
        // outline is still drawn.
        if (rx > 0.0 && ry > 0.0)
            for (int y = r.top; y <= r.bottom; ++y)
                for (int x = r.left; x <= r.right; ++x)
                {
                    const double u = (x - cx) / rx;
                    const double v = (y - cy) / ry;
                    // Distances are scaled by the radii, so the edge is at 1 and counts as inside.
                    // In the box 0, 0, 4, 4 the pixel (1, 1) gives 0.25 + 0.25 and is filled,
                    // while the corner (0, 0) gives 2 and is not.
                    if (u * u + v * v <= 1.0)
                        mask.mark(x, y, ShapeMask::interior);
                }
    }
    if (style != kDrawFilled)
        markEllipseOutline(mask, r, 0.0, 360.0, lineWidth);
    Canvas canvas(image, clipRect, drawMode);
    mask.apply(canvas, fillColor, frameColor);
}

void CDrawContext::drawArc(const CRect& rect, float startAngle, float endAngle)
{
    CRect r = rect;
    r.offset(offset.h, offset.v);
    // The sweep is brought above 0 and up to 360: from 350 to 10 it is -340 and becomes 20, and
    // equal angles give 0 and become 360.
    double sweep = (double)endAngle - (double)startAngle;
    while (sweep <= 0.0)
        sweep += 360.0;
    while (sweep > 360.0)
        sweep -= 360.0;
    ShapeMask mask({r.left - lineWidth, r.top - lineWidth, r.right + lineWidth + 1, r.bottom + lineWidth + 1},
                   clipRect);
    markEllipseOutline(mask, r, startAngle, sweep, lineWidth);
    Canvas canvas(image, clipRect, drawMode);
    mask.apply(canvas, frameColor, frameColor);
}

void CDrawContext::drawString(const char* text, const CRect& rect, bool opaque, CHoriTxtAlign align)
{
    if (text == nullptr)
        return;
    CRect r = rect;
    r.offset(offset.h, offset.v);
    if (opaque)
    {
        // The background is painted in copy mode whatever the context's draw mode, and before the
        // test for empty text, so an empty string still clears its rectangle. The block ends the
        // canvas's access to the pixels before JUCE draws on the same image.
        Canvas canvas(image, clipRect, kCopyMode);
        canvas.fill(r, fillColor);
    }
    CRect visible = r;
    visible.bound(clipRect);
    if (visible.isEmpty() || *text == 0)
        return;
    juce::Graphics g(image);
    g.reduceClipRegion(visible.left, visible.top, visible.width(), visible.height());
    g.setColour(juce::Colour(fontColor.red, fontColor.green, fontColor.blue));
    g.setFont(CFontDesc::makeFont(font->getName(), fontSize, fontStyle));
    const juce::Justification justification = align == kLeftText    ? juce::Justification::centredLeft
                                              : align == kRightText ? juce::Justification::centredRight
                                                                    : juce::Justification::centred;
    // The layout uses the full rectangle, not the visible part, so text that is partly clipped
    // stays in place. The final false means that text too long for it gets no ellipsis.
    g.drawText(juce::String::fromUTF8(text), juce::Rectangle<int>(r.left, r.top, r.width(), r.height()),
               justification, false);
}

int CDrawContext::getStringWidth(const char* text) const
{
    if (text == nullptr)
        return 0;
    // The font is built from the same name, size and style as in drawString, so the measure
    // matches the drawn text. Rounding up turns 10.2 into 11, so no fraction is lost.
    return (int)std::ceil(CFontDesc::makeFont(font->getName(), fontSize, fontStyle)
                              .getStringWidthFloat(juce::String::fromUTF8(text)));
}

void CDrawContext::setFont(const CFontDesc* newFont, int size, int style)
{
    // Only the pointer is kept, without a reference, so the font must outlive its use by this
    // context.
    font = newFont != nullptr ? newFont : kSystemFont;
    fontSize = size > 0 ? size : font->getSize();
    // Zero is a valid style, so only negative values fall back to the font's own, unlike the size,
    // where zero falls back too.
    fontStyle = style >= 0 ? style : font->getStyle();
}

void CDrawContext::setClipRect(const CRect& clip)
{
    clipRect = clip;
    clipRect.offset(offset.h, offset.v);
    // Canvas has no other guard against writing outside the image, so any clip must be cut to it
    // here.
    clipRect.bound({0, 0, image.getWidth(), image.getHeight()});
}

CRect& CDrawContext::getClipRect(CRect& clip) const
{
    clip = clipRect;
    // Uses the offset of this moment, not the one the clip was set with: a left edge of 0 set at
    // offset 10 is stored as 10 and reads as 6 once the offset is 4.
    clip.offset(-offset.h, -offset.v);
    return clip;
}

void CDrawContext::resetClipRect()
{
    // Already in image pixels, so the offset plays no part here.
    clipRect = {0, 0, image.getWidth(), image.getHeight()};
}
