#pragma once

#include "gui/framework/AAssignableComponent.h"
#include "gui/framework/AParameterReceptor.h"

#include <cstdint>
#include <memory>

class AControlPopup;
struct AKnobLook;

// A rotary knob showing one frame of its look's strip. Dragged up or down (128 pixels for the
// whole range, 2000 fine with Shift or the right button) or, with Alt, round its centre; a
// second parameter, when given, is dragged with Shift or the right button. Drags are wrapped
// in the host's edit gesture. Looks may step on a click, reset on a double click or spring back
// to the middle after release. It shows a value popup on click or after hovering and frames
// itself in the control-surface highlight colour.
class AKnob : public AAssignableComponent, public AParameterReceptor
{
public:
    AKnob(AKnobLook* look, InstrumentInterface* model, int primary, int second, bool assignable);
    ~AKnob() override;

    void draw(CDrawContext* context, int ox, int oy) override;
    void idle() override;
    bool onMouseHover(int px, int py, long buttons) override;
    bool onMouseDrag(int px, int py, long buttons) override;
    bool onMouseDown(int px, int py, long buttons) override;
    bool onMouseUp(int px, int py, long buttons) override;
    bool onMouseExit(int px, int py, long buttons) override;

    virtual void setLook(AKnobLook* newLook);
    virtual void setValue(float value);
    virtual float getValue();
    virtual void bindParameter(int parameter);
    virtual void refreshAltState();
    virtual void showValuePopup();
    virtual void hideValuePopup();

    void parameterChanged(int index, float value) override;
    void setHighlight(float state) override;

    // The value of a pointer position in circular mode; oldValue comes back when the pointer
    // sits on the centre or crossed the dead zone at the bottom.
    float angleToValue(int px, int py, float oldValue) const;

    AKnobLook* getLook() const { return look; }
    int getFrameIndex() const { return frame; }
    int getCurrentParameter() const { return currentParameter; }
    bool isDragging() const { return dragging; }
    bool isSpringRunning() const { return springRunning; }
    bool isDimmed() const { return dimmed; }
    AControlPopup* getValuePopup() const { return valuePopup.get(); }

    static constexpr float kDragRange = 128.0f;
    static constexpr float kFineDragRange = 2000.0f;
    static constexpr int kSpringTime = 200;
    static constexpr float kSpringTarget = 0.5f;
    static constexpr int kHoverDelay = 1000;

private:
    int frameOf(float value) const;
    void showFrameOf(float value);

    bool springsBack;
    bool learnsSecond;
    AKnobLook* look;
    InstrumentInterface* model;
    int currentParameter;
    int primaryParameter;
    int secondParameter;
    int frame = 0;
    float startValue = 0.0f;
    int startY = 0;
    bool dragging = false;
    float activeDragRange = kDragRange;
    bool springRunning = false;
    int64_t springStartTime = 0;
    float springStartValue = 0.0f;
    std::unique_ptr<AControlPopup> valuePopup;
    float startAngle;
    float endAngle;
    int centerX;
    int centerY;
    bool circularAllowed;
    bool circularDrag = false;
    bool dimmed = false;
    int64_t lastClickTime = 0;
    int64_t hoverStart = 0;
};
