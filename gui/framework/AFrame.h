#pragma once

#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CControlListener.h"

#include <memory>
#include <vector>

class APanel;
class CFrame;
class COffscreenContext;
class COptionMenu;
class GuiInterface;
class InstrumentInterface;

// The single control through which the component tree lives in the editor's frame. It owns
// the root panel, paints the tree into an offscreen image (only what changed) and copies it to
// the window; it turns the frame's mouse calls into calls on the root in root coordinates,
// passes keys on, runs the tree's idle tick, hosts the native option menus and text edits the
// tree needs, and resizes itself and the host window. When the tree has changed, only the
// part of the window that the redraw pass painted is drawn again.
class AFrame : public CControl, public CControlListener
{
public:
    // The fourth argument is not used.
    AFrame(const CRect& size, CControlListener* listener, long tag, void* unused, const CPoint& origin,
           CFrame* frame, InstrumentInterface* model, GuiInterface* looks);
    ~AFrame() override;

    virtual void idleAt(int mouseX, int mouseY);
    virtual void idleAtInvalidate(int mouseX, int mouseY);
    virtual bool onKeyDown(const vst::VstKeyCode& key);
    virtual bool onKeyUp(const vst::VstKeyCode& key);
    virtual bool scrollByWheel(CDrawContext* context, const CPoint& where, float distance);
    virtual int frameHook() { return 1; }

    // CView and CControlListener
    // Paints what changed into the image and copies the context's part of it to the window; what
    // it painted outside that part is redrawn in the window too.
    void draw(CDrawContext* context) override;
    // Paints what changed into the image and redraws that part of the window: the undrawn or
    // dirty parts of the tree, and the popup when it changed or was painted over. With no image
    // yet, or after the view offset moved, the whole control is redrawn.
    void invalid() override;
    // The same, and the window shows it before this returns rather than at its next paint: a
    // popup that closes leaves its place at once, whatever holds the next idle back.
    void showChangesNow();
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    long onKeyDown(vst::VstKeyCode& key) override;
    long onKeyUp(vst::VstKeyCode& key) override;
    void valueChanged(CControl* control) override;

    void setFrame(CFrame* newFrame) { cframe = newFrame; }
    CFrame* getCFrame() const { return cframe; }
    // Takes ownership of the root and makes this its frame.
    void setRoot(APanel* panel);
    APanel* getRoot() const { return root; }
    // The window closes: an open option menu leaves the frame, the tree is hidden and the
    // offscreen image goes (the next draw makes a new one and paints everything).
    void close();

    int getOffsetX() const { return origin.h + size.left; }
    int getOffsetY() const { return origin.v + size.top; }
    int getViewOffset() const { return viewOffset; }
    // The part of the root the window shows, in root coordinates.
    CRect getVisibleRect() const;
    void notifyHostPosition(int hostX, int hostY);
    bool isPopupLocked() const { return false; }
    void trackHover(int mouseX, int mouseY);

    // Pops the menu up at its rectangle, which is in the frame's (window) coordinates.
    bool showOptionMenu(COptionMenu* menu);
    void closeOptionMenu();
    void addOverlayView(CView* view);
    void removeOverlayView(CView* view);

    void setScrollable(bool state) { scrollable = state; }
    void setAutoScroll(bool state) { autoScroll = state; }
    void setViewOffset(int offset);
    // Resizes the control, the frame and the host window; offset -1 keeps the view offset.
    // False when the host refuses the window size: the frame then keeps its size and offset.
    bool setSize(int newWidth, int newHeight, int offset = -1);

private:
    int rootX(const CPoint& where) const { return where.h - size.left; }
    int rootY(const CPoint& where) const { return viewOffset + where.v - size.top; }
    int limitedOffset(int offset, int visibleHeight) const;
    void applySize(int newWidth, int newHeight, int offset);
    void redrawFrame();
    void paintPopup();
    // Redraws a rectangle of the image (root coordinates) in the window.
    void redrawInWindow(CRect area);
    // The part of the window (frame coordinates) that shows a rectangle of the image; empty when
    // none does.
    CRect windowAreaOf(CRect area) const;

    int viewOffset = 0;
    // The view offset moved since the window last received the whole image.
    bool offsetMoved = false;
    bool scrollable = false;
    bool autoScroll = false;
    CFrame* cframe;
    COptionMenu* openMenu = nullptr;
    APanel* root = nullptr;
    std::unique_ptr<COffscreenContext> offscreen;
    std::vector<CView*> overlayViews;
    CPoint lastHover;
    bool buttonDown = false;
    CPoint origin;
    GuiInterface* looks;
    InstrumentInterface* model;
    bool resizing = false;
    CPoint lastMousePoint;
    CPoint lastMovePoint;
    long buttonsAtMouseDown = 0;
    bool mouseDownResult = false;
    int offsetAtMouseDown = 0;
    int pointerYAtMouseDown = 0;
    int initialHeight;
};
