/*
 * Builds the effect page from the layout tables and keeps its chorus-type buttons in step with one
 * model parameter. A press goes from the button group to the model. A parameter change comes back
 * through the receptor and updates the choice shown.
 */
#include "gui/editor/EffectTab.h"

#include "gui/editor/ChorusType.h"
#include "gui/editor/TabPagesLayout.h"
#include "gui/framework/AButton.h"
#include "gui/framework/GuiInterface.h"
#include "gui/framework/InstrumentInterface.h"

namespace
{

constexpr int kEffectKnobLook = 9;
constexpr int kEffectSwitchLook = 5;
constexpr int kEffectButtonLook = 12;

} // namespace

EffectTab::EffectTab(InstrumentInterface* model, GuiInterface* looks, bool /*unused*/) : TabPage(model, looks, kBackground)
{
    using L = TabPagesLayout;
    for (const PageControl& knob : L::kEffectKnobs)
        addKnob(kEffectKnobLook, knob.parameter, knob.x, knob.y);
    addSwitch(kEffectSwitchLook, L::kEffectSync.parameter, L::kEffectSync.x, L::kEffectSync.y);
    // Tags count from 0 in table order and ChorusType::valueOf later turns them into parameter
    // values, so a button's place in the table decides what it writes.
    int tag = 0;
    for (const PageControl& type : L::kChorusTypes)
        chorusTypes.addButton(addButton(kEffectButtonLook, type.x, type.y), tag++);
    chorusTypes.setMultiSelect(false);
    chorusTypes.setListener(this);
    looks->addReceptor(ChorusType::kParameter, this);
    ChorusType::show(chorusTypes, model->getParameter(ChorusType::kParameter));
}

EffectTab::~EffectTab()
{
    looks->removeReceptor(ChorusType::kParameter, this);
}

void EffectTab::buttonSelected(AButtonGroup* /*group*/, AButton* button)
{
    model->setParameter(ChorusType::kParameter, ChorusType::valueOf(button->getTag()));
}

void EffectTab::parameterChanged(int /*index*/, float value)
{
    ChorusType::show(chorusTypes, value);
}
