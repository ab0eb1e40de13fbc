#pragma once

#include "platform/vstgui/CViewContainer.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

class FrameComponent;
class VSTGUIEditorInterface;

namespace juce
{
class Component;
}

// The editor's window: one JUCE component attached to the host's window (the parent window of
// effEditOpen), holding a light tree of views drawn into the frame's image. The whole tree
// also runs with no window at all: every drawing lands in the image, and the mouse entries
// below are what the window calls, so a test can drive them the same way.
//
// The frame's size is its rectangle in the parent window; its children use frame coordinates.
class CFrame : public CViewContainer
{
public:
    // With a null parent window the frame has no window and is drawn only into its image.
    CFrame(const CRect& size, void* parentWindow, VSTGUIEditorInterface* editor);
    ~CFrame() override;

    // Resizes the frame, its window and its image; the editor's rectangle follows.
    bool setSize(int width, int height);
    bool getSize(CRect& rect) const;

    // Redraws every dirty view, and puts what was drawn since the last idle on the screen.
    void idle();
    // Redraws a rectangle of the frame at once.
    void invalidRect(const CRect& rect) override;
    // The frame's pixels, everything drawn that was asked for.
    const juce::Image& render();
    // Puts the frame's pixels on its window now rather than at the window's next paint, so a
    // window that has just grown shows its new rows drawn.
    void showNow();
    // Puts on the window now what was drawn since the window last painted, rather than at its
    // next paint: a popup that has closed leaves its place at once, even when a dialog or a
    // slow host holds the next paint back.
    void paintNow();

    // The view that receives keys and the wheel; the view that loses the focus is told.
    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }

    // The mouse position in frame coordinates, where the window last saw the pointer (asking the
    // display server instead would cost a round trip on every idle).
    bool getCurrentMouseLocation(CPoint& where) const;
    // The frame's position in its parent window.
    bool getPosition(int& x, int& y) const;

    VSTGUIEditorInterface* getEditor() const { return editor; }
    void* getSystemWindow() const { return systemWindow; }
    // The JUCE component of the frame (always present; on the desktop only with a window).
    juce::Component* getComponent() const;
    bool isWindowed() const { return systemWindow != nullptr; }

    // Mouse, wheel and keys in frame coordinates, as the window delivers them.
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    long onKeyDown(vst::VstKeyCode& keyCode) override;
    long onKeyUp(vst::VstKeyCode& keyCode) override;

    // The tooltip text of the view under a point of the frame ('cvtt'), or empty.
    juce::String getTooltipAt(const CPoint& where) const;

    void forgetView(CView* view) override;

protected:
    CRect ownRect() const override { return {0, 0, size.width(), size.height()}; }

private:
    void redrawPending();

    VSTGUIEditorInterface* editor;
    void* systemWindow;
    std::unique_ptr<FrameComponent> component;
    juce::Image image;
    juce::RectangleList<int> pending;
    CView* focusView = nullptr;
    CPoint lastMouse;
    bool drawing = false;
    bool closing = false;
};
