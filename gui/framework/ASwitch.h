#pragma once

#include "gui/framework/AAssignableComponent.h"
#include "gui/framework/AParameterReceptor.h"

class InstrumentInterface;
struct ASwitchLook;

// A switch of n positions showing one frame of its look's strip. A click moves it to the middle
// of the next position's range (wrapping to the first), or, in the look's second click mode, to
// the position under the click. It writes its value without an edit gesture.
class ASwitch : public AAssignableComponent, public AParameterReceptor
{
public:
    // The model may be null (a switch that only shows its look).
    ASwitch(ASwitchLook* look, InstrumentInterface* model, int parameter, bool assignable);

    void draw(CDrawContext* context, int ox, int oy) override;
    bool onMouseDown(int px, int py, long buttons) override;

    virtual void refresh();

    void setValue(float value);
    float getValue() const;
    void setLook(ASwitchLook* newLook);
    void bindParameter(int newParameter);
    int getParameter() const { return parameter; }
    ASwitchLook* getLook() const { return look; }

    void parameterChanged(int index, float value) override;
    void setHighlight(float) override {}

protected:
    // The strip's frame f drawn at (ox, oy) over the parent's background, under the look's second
    // picture veiled when it has one.
    void drawFrame(CDrawContext* context, int ox, int oy, int f);

    ASwitchLook* look;
    InstrumentInterface* model;
    int parameter;
};
