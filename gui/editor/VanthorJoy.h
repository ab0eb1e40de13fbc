#pragma once

#include "gui/framework/AJoystick.h"
#include "gui/framework/Transform2D.h"

#include <cstdint>
#include <memory>

class AJoyControlPopup;

// The vector joystick: the mix point of the four wave oscillators on a diamond, the unit square
// turned by 45 degrees. Its handle is one of 61 pictures covering the diamond; a drag is turned
// the other way, so a movement to the right raises both values and one downwards raises Y and
// lowers X. Shift or the right button drag four times more finely, a double click recentres the
// mix, and the mix popup shows the four oscillators' shares on a click or after a second of
// hovering, as the preferences ask.
class VanthorJoy : public AJoystick
{
public:
    VanthorJoy(AJoystickLook* look, InstrumentInterface* model, int xParameter, int yParameter);
    ~VanthorJoy() override;

    // The handle picture shown for a position.
    static int pictureFor(float xValue, float yValue);

    void draw(CDrawContext* context, int ox, int oy) override;
    void idle() override;
    bool onMouseHover(int px, int py, long buttons) override;
    bool onMouseDrag(int px, int py, long buttons) override;
    bool onMouseDown(int px, int py, long buttons) override;
    bool onMouseUp(int px, int py, long buttons) override;
    bool onMouseExit(int px, int py, long buttons) override;

    // Shows the mix popup beside the joystick, in its parent.
    void showMixPopup();
    AJoyControlPopup* getMixPopup() const { return mixPopup.get(); }

    static constexpr float kNormalStep = 200.0f;
    static constexpr float kFineStep = 800.0f;
    static constexpr int kHoverDelay = 1000;

private:
    void closeMixPopup();

    Transform2D dragTransform;
    std::unique_ptr<AJoyControlPopup> mixPopup;
    int64_t hoverStart = 0;
    float step = kNormalStep;
};
