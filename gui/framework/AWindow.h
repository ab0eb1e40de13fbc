#pragma once

#include "gui/framework/APanel.h"

// A panel shown as the root's popup, above everything. It paints its own face (never its
// parent's background) and swallows every mouse event that reaches it. A transient window
// (a value or name popup) never replaces a lasting one.
class AWindow : public APanel
{
public:
    AWindow();
    AWindow(InstrumentInterface* model, GuiInterface* looks);

    void drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha) override;
    bool onMouseHover(int px, int py, long buttons) override;
    bool onMouseDrag(int px, int py, long buttons) override;
    bool onMouseDown(int px, int py, long buttons) override;
    bool onMouseUp(int px, int py, long buttons) override;

    virtual bool isTransient();
    // Called just before the window becomes the popup.
    virtual void onOpen();
    virtual void windowHook();
};
