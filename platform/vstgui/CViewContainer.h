#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CView.h"

#include <vector>

class CBitmap;

// A view that holds views. It draws its background (a bitmap, else its background colour),
// then its children in the order they were added; the mouse goes to the top-most child under
// the pointer first, and a child that handles a mouse down gets the moves and the up that
// follow. Children's rectangles are in the container's own coordinates. The container holds
// one reference to each child and releases it when it goes.
class CViewContainer : public CView
{
public:
    CViewContainer(const CRect& size, CFrame* frame, CBitmap* background = nullptr);
    ~CViewContainer() override;

    virtual bool addView(CView* view);
    // Takes the view out; withForget also releases the container's reference.
    virtual bool removeView(CView* view, bool withForget = false);
    virtual bool removeAll(bool withForget = true);
    bool isChild(const CView* view) const;
    int getNbViews() const { return (int)children.size(); }
    CView* getView(int index) const;

    virtual void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }
    void setBackgroundColor(const CColor& color) { backgroundColor = color; }
    CColor getBackgroundColor() const { return backgroundColor; }

    void draw(CDrawContext* context) override;
    void drawRect(CDrawContext* context, const CRect& updateRect) override;

    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;

    // A rectangle in the container's own coordinates.
    void invalidRect(const CRect& rect) override;
    bool isDirty() const override;
    // The views to redraw: dirty leaves, or whole containers that are dirty themselves.
    void collectDirtyViews(std::vector<CView*>& views) const;

    bool attached(CView* parent) override;
    bool removed(CView* parent) override;
    bool isContainer() const override { return true; }

    // The deepest visible view under a point of the container's own coordinates, or null.
    CView* getViewAt(const CPoint& where) const;
    // Drops every reference to a view that leaves the tree.
    virtual void forgetView(CView* view);

protected:
    // The container's rectangle in the coordinates its own drawing receives, and the origin of
    // its children's coordinates in them.
    virtual CRect ownRect() const { return size; }
    CPoint childOrigin() const { return {ownRect().left, ownRect().top}; }

    std::vector<CView*> children;
    CBitmap* background = nullptr;
    CColor backgroundColor = kBlackCColor;
    CView* mouseDownView = nullptr;
};
