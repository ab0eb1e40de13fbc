#pragma once

#include "gui/framework/AComponent.h"
#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CControlListener.h"
#include "platform/vstgui/CDrawContext.h"

#include <vector>

class CBitmap;
class COptionMenu;

// A component that shows a rectangle of a continuous world (float coordinates, y up) in a view
// of pixels, with an optional horizontal scroll bar below the view and a vertical one to its
// right; the outer 20 % of each bar zooms its axis. Subclasses draw in world coordinates with
// the world drawing operations (valid inside drawWorld) and receive the mouse in world
// coordinates. Panes of equal view size can be linked to share scroll and zoom. An attached
// option menu opens on a right click in the view.
class ScrollablePane : public AComponent, public CControlListener
{
public:
    ScrollablePane(int width, int height, float xMin, float xMax, float yMin, float yMax, int horizontalBarHeight,
                   int verticalBarWidth, const CColor& viewColor, const CColor& trackColor, const CColor& thumbColor,
                   const CColor& spareColor, const CColor& zoomMarkerColor, const CColor& cornerColor);
    ~ScrollablePane() override;

    void setBounds(int newX, int newY, int newWidth, int newHeight) override;
    void drawRect(CDrawContext* context, int ox, int oy, const CRect& update) override;
    void draw(CDrawContext* context, int ox, int oy) override;
    bool onMouseHover(int px, int py, long buttons) override;
    bool onMouseDrag(int px, int py, long buttons) override;
    bool onMouseDown(int px, int py, long buttons) override;
    bool onMouseUp(int px, int py, long buttons) override;

    // A new world with the same sizes; the zooms stay, the scroll returns to its start.
    virtual void setWorldRange(float newXMin, float newXMax, float newYMin, float newYMax);
    virtual void drawWorld(float xLeft, float xRight, float yBottom, float yTop, int viewPixelsX, int viewPixelsY) = 0;
    virtual bool onWorldMouseDown(float wx, float wy, long buttons) = 0;
    virtual bool onWorldMouseUp(float wx, float wy, long buttons) = 0;
    virtual bool onWorldMouseHover(float wx, float wy, long buttons) = 0;
    virtual bool onWorldMouseDrag(float wx, float wy) = 0;
    virtual void onMenuItem(int /*index*/) {}

    void valueChanged(CControl* control) override;

    void setWorld(int totalWidth, int totalHeight, float newXMin, float newXMax, float newYMin, float newYMax,
                  int horizontalBarHeight, int verticalBarWidth);
    // A pixel of the view to the world.
    void screenToWorld(float px, float py, float& wx, float& wy) const;
    // A world point to a pixel in root-panel coordinates.
    void worldToScreen(float wx, float wy, float& sx, float& sy);
    void linkPane(ScrollablePane* pane);
    void unlinkPane(ScrollablePane* pane);
    void syncLinkedPanes(ScrollablePane* asker);
    void setOptionMenu(COptionMenu* menu) { optionMenu = menu; }

    float getHorizontalScroll() const { return horizontalScroll; }
    float getVerticalScroll() const { return verticalScroll; }
    void setHorizontalZoom(float zoom) { horizontalZoom = zoom; }
    void setVerticalZoom(float zoom) { verticalZoom = zoom; }
    float getHorizontalZoom() const { return horizontalZoom; }
    float getVerticalZoom() const { return verticalZoom; }

    // World drawing operations.
    void setFrameColor(const CColor& color);
    void setFillColor(const CColor& color);
    void setFontColor(const CColor& color);
    void setLineWidth(int lineWidth);
    void setLineStyle(CLineStyle style);
    void setDrawMode(CDrawMode mode);
    void moveTo(float wx, float wy);
    void lineTo(float wx, float wy);
    void drawPoint(float wx, float wy);
    void drawWorldLine(float x1, float y1, float x2, float y2);
    void drawWorldRect(float x1, float y1, float x2, float y2, bool filled);
    void drawWorldPolygon(const float* xs, const float* ys, int count, bool filled);
    void drawWorldArc(float x1, float y1, float x2, float y2, float startX, float startY, float endX, float endY);
    void drawWorldCircle(float wx, float wy, int radius, bool filled);
    void drawWorldText(const char* text, float wx, float wy);
    void drawWorldBitmap(CBitmap* bitmap, int frame, int frameWidth, int frameHeight, float wx, float wy);
    void drawXorRect(float x1, float y1, float x2, float y2);

private:
    // A new world range; the scroll returns to its start and no drag goes on.
    void takeWorld(float newXMin, float newXMax, float newYMin, float newYMax);
    float visibleFractionX() const;
    float visibleFractionY() const;
    CPoint toScreen(float wx, float wy);
    CRect screenBox(float x1, float y1, float x2, float y2);
    void box(const CRect& rect);
    float zoomFrom(float position, float zone, float viewSize) const;
    void scrollFromThumb(float& scroll, int pointer, float track, int thumb) const;

    float worldWidth = 0.0f;
    float worldHeight = 0.0f;
    float xMin = 0.0f;
    float xMax = 0.0f;
    float yMin = 0.0f;
    float yMax = 0.0f;
    CColor viewColor;
    COptionMenu* optionMenu = nullptr;
    float verticalZoomZone = 0.2f;
    float horizontalZoomZone = 0.2f;
    float verticalZoom = 0.0f;
    float horizontalZoom = 0.0f;
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    float verticalBarWidth = 0.0f;
    float horizontalBarHeight = 0.0f;
    float verticalScroll = 0.5f;
    float horizontalScroll = 0.0f;
    bool draggingVerticalThumb = false;
    bool draggingHorizontalThumb = false;
    int thumbAnchor = 0;
    bool draggingVerticalZoom = false;
    bool draggingHorizontalZoom = false;
    CColor trackColor;
    CColor thumbColor;
    CColor spareColor;
    CColor zoomMarkerColor;
    CColor cornerColor;
    CDrawContext* context = nullptr;
    std::vector<ScrollablePane*> linkedPanes;
    bool pressed = false;
    bool worldPress = false;
    bool menuShown = false;
};
