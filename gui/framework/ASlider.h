#pragma once

#include "gui/framework/AAssignableComponent.h"
#include "gui/framework/AParameterReceptor.h"

#include <cstdint>
#include <memory>

class AControlPopup;
struct ASliderLook;

// A slider: a handle moved over a background, vertical or horizontal, continuous or stepped.
// Dragged like the knob (128 pixels for the whole range, 2000 fine; a stepped look moves over
// its own height), wrapped in the host's edit gesture; a stepped look may move one step on a
// click. It shows the knob's value popup and highlight frame.
class ASlider : public AAssignableComponent, public AParameterReceptor
{
public:
    ASlider(ASliderLook* look, InstrumentInterface* model, int parameter, bool assignable);
    ~ASlider() override;

    void draw(CDrawContext* context, int ox, int oy) override;
    void idle() override;
    bool onMouseHover(int px, int py, long buttons) override;
    bool onMouseDrag(int px, int py, long buttons) override;
    bool onMouseDown(int px, int py, long buttons) override;
    bool onMouseUp(int px, int py, long buttons) override;
    bool onMouseExit(int px, int py, long buttons) override;

    virtual void refreshAltState();
    virtual void showValuePopup();
    virtual void hideValuePopup();

    void setValue(float value);
    void parameterChanged(int index, float value) override;
    void setHighlight(float state) override;

    // Pixels from the handle's position at value 1: 0 at value 1, the travel at value 0.
    int valueToOffset(float value) const;
    int getHandleOffset() const { return handleOffset; }
    bool isDragging() const { return dragging; }
    AControlPopup* getValuePopup() const { return valuePopup.get(); }

    static constexpr int kHoverDelay = 1000;

private:
    void showOffsetOf(float value);

    float dragRange;
    float fineDragRange;
    ASliderLook* look;
    InstrumentInterface* model;
    int parameter;
    int handleOffset = 0;
    float startValue = 0.0f;
    int startPosition = 0;
    bool dragging = false;
    float activeDragRange = 0.0f;
    std::unique_ptr<AControlPopup> valuePopup;
    bool dimmed = false;
    int64_t hoverStart = 0;
};
