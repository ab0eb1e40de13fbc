/*
 * Fills the play-mode page from layout tables and steps the glide mode when its button is pressed.
 * The press reads the current value from the model, asks nextGlideMode for the following position
 * and writes that back.
 */
#include "gui/editor/PlayModeTab.h"

#include "gui/editor/TabPagesLayout.h"
#include "gui/framework/AButton.h"
#include "gui/framework/InstrumentInterface.h"

namespace
{

constexpr int kPlayModeKnobLook = 9;
constexpr int kPlayModeSwitchLook = 5;
constexpr int kThreeWayLook = 6;
constexpr int kPlayModeButtonLook = 11;

} // namespace

PlayModeTab::PlayModeTab(InstrumentInterface* model, GuiInterface* looks) : TabPage(model, looks, kBackground)
{
    using L = TabPagesLayout;
    for (const PageControl& knob : L::kPlayKnobs)
        addKnob(kPlayModeKnobLook, knob.parameter, knob.x, knob.y);
    for (const PageControl& toggle : L::kPlaySwitches)
        addSwitch(kPlayModeSwitchLook, toggle.parameter, toggle.x, toggle.y);
    AButton* step = addButton(kPlayModeButtonLook, L::kGlideButton.x, L::kGlideButton.y);
    step->setMomentary(true);
    step->setListener(this);
    addSwitch(kThreeWayLook, L::kGlideSwitch.parameter, L::kGlideSwitch.x, L::kGlideSwitch.y);
}

void PlayModeTab::buttonPressed(AButton* /*button*/, long /*buttons*/)
{
    const int p = TabPagesLayout::kGlideModeParameter;
    model->setParameter(p, nextGlideMode(model->getParameter(p)));
}

float PlayModeTab::nextGlideMode(float v)
{
    // The cast cuts towards zero, so v = 1/6 gives 0 and position 1, v = 1/2 gives -1 and position
    // 2, and v = 5/6 gives -2, where 3 % 3 wraps to position 0.
    const int position = (1 - static_cast<int>(-3.0f * v)) % 3;
    // Returns the middle of the chosen third, away from its edges: position 1 gives 0.5.
    return static_cast<float>(position) * 0.33333334f + 0.16666667f;
}
