/*
 * Builds controls from the panel's look registry, binds them to its model or a listener, and
 * appends them to the child list. A control added later therefore lies above earlier ones and is
 * offered the mouse first.
 */
#include "gui/framework/AButton.h"
#include "gui/framework/AChoice.h"
#include "gui/framework/ADisplay.h"
#include "gui/framework/AKickButton.h"
#include "gui/framework/AKnob.h"
#include "gui/framework/ALamp.h"
#include "gui/framework/APanel.h"
#include "gui/framework/ASlider.h"
#include "gui/framework/ASwitch.h"
#include "gui/framework/GuiInterface.h"

namespace
{
// Positions the control before adding it and returns the same pointer, so the caller can keep it
// for later deletion.
template <typename Control>
Control* placed(APanel& panel, Control* control, int px, int py)
{
    control->setPosition(px, py);
    panel.add(control);
    return control;
}
} // namespace

AKnob* APanel::addKnob(int look, int parameter, int px, int py)
{
    return placed(*this, new AKnob(looks->getKnobLook(look), model, parameter, -1, true), px, py);
}

ASlider* APanel::addSlider(int look, int parameter, int px, int py)
{
    return placed(*this, new ASlider(looks->getSliderLook(look), model, parameter, true), px, py);
}

ASwitch* APanel::addSwitch(int look, int parameter, int px, int py)
{
    return placed(*this, new ASwitch(looks->getSwitchLook(look), model, parameter, true), px, py);
}

AButton* APanel::addButton(int look, int px, int py)
{
    return placed(*this, new AButton(looks->getButtonLook(look), model), px, py);
}

// look is an index into the switch looks, not the button looks; addLamp draws on the same set.
AKickButton* APanel::addKickButton(int look, int parameter, int px, int py)
{
    return placed(*this, new AKickButton(looks->getSwitchLook(look), model, parameter), px, py);
}

ALamp* APanel::addLamp(int look, int lampIndex, int px, int py)
{
    return placed(*this, new ALamp(looks->getSwitchLook(look), model, lampIndex), px, py);
}

ADisplay* APanel::addDisplay(int style, const char* text, int px, int py)
{
    // A null text is replaced by an empty string before it reaches the display.
    return placed(*this, new ADisplay(looks->getDisplayStyle(style), text != nullptr ? text : "", false), px, py);
}

AChoice* APanel::addChoiceWithListener(int list, AChoiceListener* listener, int px, int py)
{
    return placed(*this, new AChoice(looks->getChoiceList(list), listener), px, py);
}

AChoice* APanel::addChoice(int list, int parameter, int px, int py, int w, int h)
{
    auto* choice = new AChoice(looks->getChoiceList(list), model, parameter);
    // A width and height of 0 and 0 keep the size the choice already has, while 0 and 1 add up to
    // 1 and are applied as bounds.
    if (w + h < 1)
        choice->setPosition(px, py);
    else
        choice->setBounds(px, py, w, h);
    add(choice);
    return choice;
}
