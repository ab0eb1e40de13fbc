#pragma once

#include "platform/vst/VstAbi.h"
#include "platform/vstgui/CRect.h"

class AContainer;
class AFrame;
class APanel;
class CDrawContext;

// The base of every widget of the editor's component tree. Positions are relative to the
// parent panel; mouse events arrive in the component's own coordinates; drawing receives the
// component's top-left corner in the drawing context. Buttons are the drawing layer's bits.
// The drawn flag says whether the component's picture is up to date; any change that needs
// repainting clears it (invalidate) and the frame's next redraw pass paints it.
class AComponent
{
public:
    AComponent();
    virtual ~AComponent();

    virtual void setBounds(int newX, int newY, int newWidth, int newHeight);
    virtual void setPosition(int newX, int newY);
    // A point in the parent's coordinates.
    virtual bool hitTest(int px, int py);
    virtual AFrame* getFrame();
    // The position in root coordinates, or with inWindow in the editor window's frame.
    virtual int getAbsoluteX(bool inWindow);
    virtual int getAbsoluteY(bool inWindow);
    // Draws the part under update (the caller has set the clip to it).
    virtual void drawRect(CDrawContext* context, int ox, int oy, const CRect& update);
    virtual void draw(CDrawContext* context, int ox, int oy) = 0;
    // Draws the component when it is not drawn; out is the rectangle painted, or empty.
    virtual void redrawIfDirty(CDrawContext* context, int ox, int oy, CRect& out);
    virtual bool isDrawn();
    virtual void idle();
    virtual void takeFocus();
    virtual void loseFocus();
    virtual bool onMouseHover(int x, int y, long buttons);
    virtual bool onMouseDrag(int x, int y, long buttons);
    virtual bool onMouseDown(int x, int y, long buttons);
    virtual bool onMouseUp(int x, int y, long buttons);
    virtual bool onMouseExit(int x, int y, long buttons);
    virtual bool onWheel(int x, int y, float distance);
    virtual bool onKeyDown(const vst::VstKeyCode& key);
    virtual bool onKeyUp(const vst::VstKeyCode& key);
    virtual AComponent* componentAt(int px, int py);
    virtual void setHostPosition(int hostX, int hostY);
    virtual void setEnabled(bool state);
    virtual int getExtraState();
    virtual bool isVisible();
    virtual void setVisible(bool state);

    void setParent(AContainer* container) { parent = container; }
    AContainer* getParent() const { return parent; }
    // The parent as a panel (every container of the tree is one), or null.
    APanel* getParentPanel() const;
    void setDrawn(bool state) { drawn = state; }
    void invalidate() { drawn = false; }
    bool hasFocus() const { return focus; }
    bool isEnabled() const { return enabled; }
    void setTag(int newTag) { tag = newTag; }
    int getTag() const { return tag; }
    int getX() const { return x; }
    int getY() const { return y; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }

protected:
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int tag = 0;
    AContainer* parent = nullptr;
    bool drawn = false;
    bool enabled = true;
    bool visible = true;
    bool focus = false;
};
