#pragma once

#include "platform/vst/VstAbi.h"
#include "platform/vstgui/CBaseObject.h"
#include "platform/vstgui/CButtonState.h"
#include "platform/vstgui/CRect.h"

#include <cstdint>
#include <map>
#include <vector>

class CDrawContext;
class CFrame;
class CViewContainer;

using CViewAttributeID = uint32_t;

// The attribute under which a view keeps its tooltip text.
constexpr CViewAttributeID kCViewTooltipAttribute = ('c' << 24) | ('v' << 16) | ('t' << 8) | 't';

// A rectangle of the window that draws itself and may take the mouse. Its size is in the
// coordinates of the container that holds it; mouse points arrive in the same coordinates.
class CView : public CBaseObject
{
public:
    explicit CView(const CRect& size);
    ~CView() override;

    virtual void draw(CDrawContext* context);
    // Draws the part of the view in updateRect (the clip is already set to it).
    virtual void drawRect(CDrawContext* context, const CRect& updateRect);

    virtual CMouseEventResult onMouseDown(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const long& buttons);
    virtual bool onWheel(const CPoint& where, const float& distance, const long& buttons);
    // -1 when the key was not used.
    virtual long onKeyDown(vst::VstKeyCode& keyCode);
    virtual long onKeyUp(vst::VstKeyCode& keyCode);

    // A dirty view is redrawn by the frame's next idle; invalid redraws it at once (a view that
    // knows which part of it changed may redraw only that).
    virtual void setDirty(bool state = true) { dirty = state; }
    virtual bool isDirty() const { return dirty; }
    virtual void invalid();
    // Redraws a rectangle of this view's coordinate space (its parent's) at once.
    virtual void invalidRect(const CRect& rect);

    virtual void setViewSize(const CRect& rect, bool invalidate = true);
    CRect& getViewSize(CRect& rect) const;
    const CRect& getViewSize() const { return size; }
    virtual void setMouseableArea(const CRect& rect) { mouseableArea = rect; }
    CRect& getMouseableArea(CRect& rect) const;
    virtual bool hitTest(const CPoint& where, const long& buttons);
    void setMouseEnabled(bool state) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }
    virtual void setVisible(bool state);
    bool isVisible() const { return visible; }

    virtual void takeFocus() {}
    virtual void looseFocus() {}

    // Called when the view enters or leaves a container.
    virtual bool attached(CView* parent);
    virtual bool removed(CView* parent);
    bool isAttached() const { return parentView != nullptr; }
    CFrame* getFrame() const { return parentFrame; }
    CView* getParentView() const { return parentView; }

    // A point of this view's coordinate space (its parent's) in frame coordinates.
    CPoint& localToFrame(CPoint& point) const;
    // The view's rectangle in frame coordinates.
    CRect getFrameRect() const;
    virtual bool isContainer() const { return false; }

    bool setAttribute(CViewAttributeID id, long size, const void* data);
    bool getAttributeSize(CViewAttributeID id, long& size) const;
    bool getAttribute(CViewAttributeID id, long size, void* data, long& outSize) const;
    bool removeAttribute(CViewAttributeID id);

protected:
    CRect size;
    CRect mouseableArea;
    CFrame* parentFrame = nullptr;
    CView* parentView = nullptr;
    bool dirty = false;
    bool mouseEnabled = true;
    bool visible = true;

private:
    friend class CFrame;
    std::map<CViewAttributeID, std::vector<char>> attributes;
};
