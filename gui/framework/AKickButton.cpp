/*
 * Writes 1 on press and 0 on release, with pressed linking the two and choosing the picture.
 */
#include "gui/framework/AKickButton.h"

#include "gui/framework/ASwitchLook.h"

AKickButton::AKickButton(ASwitchLook* look, InstrumentInterface* model, int parameter)
    : ASwitch(look, model, parameter, true)
{
}

bool AKickButton::onMouseDown(int, int, long)
{
    if (learnClick(model, parameter))
        return true;
    pressed = true;
    setValue(1.0f);
    return true;
}

bool AKickButton::onMouseUp(int, int, long)
{
    // A learn click pressed nothing, so its release writes nothing either.
    if (!pressed)
        return true;
    pressed = false;
    setValue(0.0f);
    return true;
}

void AKickButton::draw(CDrawContext* context, int ox, int oy)
{
    // With framesReversed false, pressed shows frame 0 and released frame 1; with it true, the
    // other way round.
    drawFrame(context, ox, oy, pressed == look->framesReversed ? 1 : 0);
}
