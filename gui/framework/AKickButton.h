#pragma once

#include "gui/framework/ASwitch.h"

// A momentary switch: its parameter is 1 while the mouse is held on it and 0 after release.
class AKickButton : public ASwitch
{
public:
    AKickButton(ASwitchLook* look, InstrumentInterface* model, int parameter);

    void draw(CDrawContext* context, int ox, int oy) override;
    bool onMouseDown(int px, int py, long buttons) override;
    bool onMouseUp(int px, int py, long buttons) override;

    bool isPressed() const { return pressed; }

private:
    bool pressed = false;
};
