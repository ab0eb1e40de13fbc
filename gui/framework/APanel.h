#pragma once

#include "gui/framework/AComponent.h"
#include "gui/framework/AContainer.h"
#include "gui/framework/RectIntersect.h"
#include "platform/vstgui/CPoint.h"

class AButton;
class AChoice;
class AChoiceListener;
class ADisplay;
class AKickButton;
class AKnob;
class ALamp;
class ASlider;
class ASwitch;
class AWindow;
class GuiInterface;
class InstrumentInterface;

// A component that holds children (and the root of the tree). It draws its background, its
// children in list order and its foreground; it passes the mouse to the child on top first,
// moving the focus (and the mouse capture) to a child before asking it; it remembers the child
// under the pointer for hovering; and the root holds the single popup window drawn above
// everything. A panel does not delete its children itself.
class APanel : public AComponent, public AContainer
{
public:
    APanel(InstrumentInterface* model, GuiInterface* looks);
    ~APanel() override;

    // AComponent
    AFrame* getFrame() override;
    int getAbsoluteX(bool inWindow) override;
    int getAbsoluteY(bool inWindow) override;
    void drawRect(CDrawContext* context, int ox, int oy, const CRect& update) override;
    void draw(CDrawContext* context, int ox, int oy) override;
    void redrawIfDirty(CDrawContext* context, int ox, int oy, CRect& out) override;
    bool isDrawn() override;
    void idle() override;
    void loseFocus() override;
    bool onMouseHover(int px, int py, long buttons) override;
    bool onMouseDrag(int px, int py, long buttons) override;
    bool onMouseDown(int px, int py, long buttons) override;
    bool onMouseUp(int px, int py, long buttons) override;
    bool onMouseExit(int px, int py, long buttons) override;
    bool onWheel(int px, int py, float distance) override;
    bool onKeyDown(const vst::VstKeyCode& key) override;
    bool onKeyUp(const vst::VstKeyCode& key) override;
    AComponent* componentAt(int px, int py) override;
    void setHostPosition(int hostX, int hostY) override;
    void setVisible(bool state) override;

    // AContainer
    void remove(AComponent* child) override;
    void invalidateChild(AComponent* child) override;

    // Paints rect of the panel's background with alpha (255 opaque); offset is the position of
    // rect's top-left corner in this panel's coordinates. By default a panel shows its
    // parent's background.
    virtual void drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha);
    virtual void drawForeground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha);
    virtual void drawPopup(CDrawContext* context, int ox, int oy, CRect& out);
    virtual void setFrame(AFrame* newFrame);
    // Opens a popup above everything (position in this panel's coordinates); false when a
    // transient window would replace a lasting one.
    virtual bool openPopup(AWindow* window);
    // Closes the open popup, or only the given window when it is the one open.
    virtual void closePopup(AWindow* window);
    virtual AWindow* getPopup();
    virtual void setAutoScroll(bool state);

    // Controls made from a look of the panel's registry and bound through the panel's model,
    // placed at (x, y) and appended; they belong to the panel subclass, which deletes them.
    AKnob* addKnob(int look, int parameter, int px, int py);
    ASlider* addSlider(int look, int parameter, int px, int py);
    ASwitch* addSwitch(int look, int parameter, int px, int py);
    AButton* addButton(int look, int px, int py);
    AKickButton* addKickButton(int look, int parameter, int px, int py);
    ALamp* addLamp(int look, int lampIndex, int px, int py);
    ADisplay* addDisplay(int style, const char* text, int px, int py);
    AChoice* addChoiceWithListener(int list, AChoiceListener* listener, int px, int py);
    // Only moved to (x, y) when w + h < 1, else given the bounds.
    AChoice* addChoice(int list, int parameter, int px, int py, int w, int h);

    // The same as remove, for a child the panel created and is taking out.
    void removeChild(AComponent* child) { remove(child); }

    InstrumentInterface* getModel() const { return model; }
    GuiInterface* getLooks() const { return looks; }
    AComponent* getCaptured() const { return captured; }
    AComponent* getHovered() const { return hovered; }
    const CRect& getDirtyRect() const { return dirtyRect; }

protected:
    // Gives the focus (and the mouse capture) to child.
    void moveFocusTo(AComponent* child);

    AWindow* popup = nullptr;
    AComponent* captured = nullptr;
    AFrame* frame = nullptr;
    AComponent* hovered = nullptr;
    GuiInterface* looks;
    InstrumentInterface* model;
    bool drawGuard = false;
    bool redrawGuard = false;
    bool idleGuard = false;
    CRect dirtyRect = kEmptyRect;
};
