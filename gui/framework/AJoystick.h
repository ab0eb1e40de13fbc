#pragma once

#include "gui/framework/AAssignableComponent.h"
#include "gui/framework/AParameterReceptor.h"

class InstrumentInterface;
struct AJoystickLook;

// A two-parameter X/Y pad. Its handle is one of 81 pictures on a 9 x 9 grid, chosen by the
// position and run through row by row from the top, alternating direction. A drag moves the
// values by 1/200 per pixel (right and up raise them), inside one edit gesture for both
// parameters. The creator gives the bounds.
class AJoystick : public AAssignableComponent, public AParameterReceptor
{
public:
    static constexpr int kGridSize = 9;

    AJoystick(AJoystickLook* look, InstrumentInterface* model, int xParameter, int yParameter, bool assignable);

    // Written to the model kept inside 0..1.
    void setXValue(float value);
    void setYValue(float value);
    float getXValue();
    float getYValue();
    // The handle picture shown for a position.
    static int pictureFor(float xValue, float yValue);
    AJoystickLook* getLook() const { return look; }

    void draw(CDrawContext* context, int ox, int oy) override;
    bool onMouseHover(int px, int py, long buttons) override;
    bool onMouseDrag(int px, int py, long buttons) override;
    bool onMouseDown(int px, int py, long buttons) override;
    bool onMouseUp(int px, int py, long buttons) override;
    bool onMouseExit(int px, int py, long buttons) override;

    void parameterChanged(int index, float value) override;
    void setHighlight(float /*state*/) override {}

protected:
    AJoystickLook* look;
    InstrumentInterface* model;
    int xParameter;
    int yParameter;
    float xValue;
    float yValue;
    float startXValue = 0.0f;
    float startYValue = 0.0f;
    int startX = 0;
    int startY = 0;
    bool dragging = false;

private:
    // Stores a value the model now holds; a change repaints the joystick.
    void cacheValue(float& cached, float value);
};
