#pragma once

#include "platform/vstgui/CBaseObject.h"
#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/CPoint.h"
#include "platform/vstgui/CRect.h"

#include <juce_graphics/juce_graphics.h>

enum CDrawStyle
{
    kDrawStroked = 0,
    kDrawFilled,
    kDrawFilledAndStroked,
};

enum CLineStyle
{
    kLineSolid = 0,
    kLineOnOffDash, // dotted: every other pixel
};

// How a primitive's colour meets the pixels under it.
enum CDrawMode
{
    kCopyMode = 0,
    kOrMode,
    kXorMode,
};

// Horizontal text alignment; text is always centred vertically in its rectangle.
enum CHoriTxtAlign
{
    kLeftText = 0,
    kCenterText,
    kRightText,
};

// Draws into an image, pixel-exact and never resampled:
// - a stroked rectangle draws its boundary pixels left..right and top..bottom inclusive, a
//   filled one paints the interior (left + 1 .. right - 1, top + 1 .. bottom - 1); so a fill
//   of a widget's rectangle stays inside the widget, and filled and stroked together cover
//   (right - left + 1) x (bottom - top + 1) pixels;
// - lines are not anti-aliased; lineTo draws up to, not including, its end point, so a
//   polyline paints every pixel once (which xor drawing relies on);
// - ellipses and arcs lie in the box left..right, top..bottom inclusive;
// - bitmap blits and clips use the exclusive right and bottom;
// - every coordinate is moved by the context's offset, and nothing is drawn outside its clip.
class CDrawContext : public CBaseObject
{
public:
    // Draws into the given image (sharing its pixels).
    explicit CDrawContext(const juce::Image& target);

    void moveTo(const CPoint& point);
    void lineTo(const CPoint& point);
    void getLoc(CPoint& where) const { where = penLocation; }
    void drawPoint(const CPoint& point, const CColor& color);
    void drawRect(const CRect& rect, CDrawStyle style = kDrawStroked);
    // Paints every pixel of rect (exclusive right and bottom) in the fill colour.
    void fillRect(const CRect& rect);
    // Stroked: an open polyline through the points; filled: the even-odd interior; both: the
    // interior with the closed outline on top.
    void drawPolygon(const CPoint* points, int count, CDrawStyle style = kDrawStroked);
    void drawEllipse(const CRect& rect, CDrawStyle style = kDrawStroked);
    // The part of the ellipse in rect from startAngle to endAngle degrees. Angles count from
    // the top of the ellipse counter-clockwise on screen: 0 top, 90 left, 180 bottom, 270
    // right; the arc runs from the start angle counter-clockwise to the end angle, and equal
    // angles give the whole ellipse.
    void drawArc(const CRect& rect, float startAngle, float endAngle);

    // Text in the font colour, aligned horizontally and centred vertically in rect, clipped to
    // rect; opaque fills rect with the fill colour first.
    void drawString(const char* text, const CRect& rect, bool opaque = false, CHoriTxtAlign align = kCenterText);
    int getStringWidth(const char* text) const;

    void setLineStyle(CLineStyle style) { lineStyle = style; }
    CLineStyle getLineStyle() const { return lineStyle; }
    void setLineWidth(int width) { lineWidth = width < 1 ? 1 : width; }
    int getLineWidth() const { return lineWidth; }
    void setDrawMode(CDrawMode mode) { drawMode = mode; }
    CDrawMode getDrawMode() const { return drawMode; }

    void setFillColor(const CColor& color) { fillColor = color; }
    CColor getFillColor() const { return fillColor; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    CColor getFrameColor() const { return frameColor; }
    void setFontColor(const CColor& color) { fontColor = color; }
    CColor getFontColor() const { return fontColor; }
    // A size of 0 keeps the font's own size, a style of -1 its own style.
    void setFont(const CFontDesc* font, int size = 0, int style = -1);
    const CFontDesc* getFont() const { return font; }
    int getFontSize() const { return fontSize; }

    // The clip in the context's (offset) coordinates, kept inside the image.
    void setClipRect(const CRect& clip);
    CRect& getClipRect(CRect& clip) const;
    void resetClipRect();

    // Moves the origin of every later coordinate to offset (in image pixels).
    void setOffset(const CPoint& newOffset) { offset = newOffset; }
    const CPoint& getOffset() const { return offset; }

    const juce::Image& getImage() const { return image; }
    int getWidth() const { return image.getWidth(); }
    int getHeight() const { return image.getHeight(); }

    // The clip in image pixels.
    const CRect& getAbsoluteClip() const { return clipRect; }

private:
    juce::Image image;
    CPoint offset;
    CPoint penLocation;
    CRect clipRect;
    CColor fillColor = kWhiteCColor;
    CColor frameColor = kBlackCColor;
    CColor fontColor = kBlackCColor;
    const CFontDesc* font = kSystemFont;
    int fontSize = 12;
    int fontStyle = 0;
    int lineWidth = 1;
    CLineStyle lineStyle = kLineSolid;
    CDrawMode drawMode = kCopyMode;
};
