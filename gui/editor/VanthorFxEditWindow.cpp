/*
 * Builds the effect window from the layout tables and keeps its chorus type buttons in step with
 * one parameter of the bridge. A click on a button goes through the radio group to buttonSelected,
 * which sets the parameter on the model; a change of the parameter comes back through
 * parameterChanged, which shows it on the buttons. The constructor registers the window with the
 * looks for that parameter, and the destructor has to take it off again.
 */
#include "gui/editor/VanthorFxEditWindow.h"

#include "gui/editor/ChorusType.h"
#include "gui/editor/EditorWindowsLayout.h"
#include "gui/framework/AButton.h"
#include "gui/framework/BitmapCache.h"
#include "gui/framework/GuiInterface.h"
#include "gui/framework/InstrumentInterface.h"
#include "platform/vstgui/CBitmap.h"

namespace
{

constexpr int kFxKnobLook = 9;
constexpr int kFxSwitchLook = 5;
constexpr int kFxButtonLook = 12;

} // namespace

VanthorFxEditWindow::VanthorFxEditWindow(InstrumentInterface* model, GuiInterface* looks)
    : AWindow(model, looks), background(BitmapCache::getTransparentBitmap(kBackground))
{
    using L = EditorWindowsLayout;
    setBounds(0, 0, background->getWidth(), background->getHeight());
    chorusTypes.setListener(this);
    chorusTypes.setMultiSelect(false);
    for (const PageControl& knob : L::kChorusKnobs)
        addKnob(kFxKnobLook, knob.parameter, knob.x, knob.y);
    // Tags count from 0 in table order, and buttonSelected turns a tag back into a parameter
    // value: the order of the table decides what each button sets.
    int tag = 0;
    for (const PageControl& type : L::kChorusTypes)
        chorusTypes.addButton(addButton(kFxButtonLook, type.x, type.y), tag++);
    for (const PageControl& knob : L::kDelayKnobs)
        addKnob(kFxKnobLook, knob.parameter, knob.x, knob.y);
    addSwitch(kFxSwitchLook, L::kDelaySync.parameter, L::kDelaySync.x, L::kDelaySync.y);
    looks->addReceptor(ChorusType::kParameter, this);
    ChorusType::show(chorusTypes, model->getParameter(ChorusType::kParameter));
}

VanthorFxEditWindow::~VanthorFxEditWindow()
{
    // Deregistered before the controls are deleted, so no parameter change can reach buttons that
    // are gone.
    looks->removeReceptor(ChorusType::kParameter, this);
    deleteAll();
}

void VanthorFxEditWindow::drawRect(CDrawContext* context, int ox, int oy, const CRect& /*update*/)
{
    APanel::drawRect(context, ox, oy, {ox, oy, ox + width, oy + height});
}

void VanthorFxEditWindow::drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int /*alpha*/)
{
    background->drawTransparent(context, rect, offset);
}

void VanthorFxEditWindow::parameterChanged(int /*index*/, float value)
{
    ChorusType::show(chorusTypes, value);
}

void VanthorFxEditWindow::buttonSelected(AButtonGroup* /*group*/, AButton* button)
{
    model->setParameter(ChorusType::kParameter, ChorusType::valueOf(button->getTag()));
}
