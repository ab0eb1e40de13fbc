/*
 * Keeps a lamp lit long enough to be seen: a non-zero state pushes a deadline forward, and a zero
 * arriving before it is only noted, then tried again from idle. With a model, idle polls the lamp
 * state; without one, it finishes the noted switch-off.
 */
#include "gui/framework/ALamp.h"

#include "gui/framework/ASwitchLook.h"
#include "gui/framework/ControlSupport.h"
#include "gui/framework/InstrumentInterface.h"
#include "platform/vstgui/CBitmap.h"
#include "plugin/GuiUtilities.h"

#include <algorithm>

ALamp::ALamp(ASwitchLook* look) : look(look)
{
    width = look->frameWidth;
    height = look->frameHeight;
}

ALamp::ALamp(ASwitchLook* look, InstrumentInterface* model, int lampIndex)
    : ALamp(look)
{
    this->model = model;
    this->lampIndex = lampIndex;
}

void ALamp::setState(int newState)
{
    const int64_t now = getTimeMs();
    // The deadline is renewed even when the state is unchanged: lit again at 1000, the lamp holds
    // until 1100.
    if (newState != 0)
    {
        offPending = false;
        litUntil = now + kMinimumLitTime;
    }
    if (newState == state)
        return;
    if (newState != 0)
        state = newState;
    else if (ControlSupport::msSince(now, litUntil) >= 0)
    {
        offPending = true;
        return;
    }
    else
    {
        offPending = false;
        state = 0;
    }
    invalidate();
}

void ALamp::idle()
{
    if (model != nullptr)
        setState(model->getLampState(lampIndex));
    else if (offPending && ControlSupport::msSince(getTimeMs(), litUntil) < 0)
        setState(0);
}

void ALamp::setLook(ASwitchLook* newLook)
{
    look = newLook;
    invalidate();
}

void ALamp::draw(CDrawContext* context, int ox, int oy)
{
    const int n = std::max(1, look->frameCount);
    // With 4 frames reversed, state 1 shows frame 2; the clamp keeps a state beyond the strip on
    // an end frame.
    const int f = std::clamp(look->framesReversed ? n - state - 1 : state, 0, n - 1);
    const CRect area {ox, oy, ox + width, oy + height};
    const CPoint source {0, f * look->frameHeight};
    if (look->transparent)
        look->strip->drawTransparent(context, area, source);
    else
        look->strip->draw(context, area, source);
}
