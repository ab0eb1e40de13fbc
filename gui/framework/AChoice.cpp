/*
 * Keeps one selected index in step with a native option menu, a model parameter and the list's
 * texts. A click places the hidden menu over the choice and hands it to the frame; the menu
 * answers through valueChanged, which stores the index, tells the listener and writes the entry's
 * value to the model. Changes from the model come the other way, through parameterChanged and
 * selectValue, and are not written back. After the list's entries change, rebuildMenu must refill
 * the menu and clamp the index.
 */
#include "gui/framework/AChoice.h"

#include "gui/framework/AChoiceList.h"
#include "gui/framework/AChoiceListener.h"
#include "gui/framework/AFrame.h"
#include "gui/framework/APanel.h"
#include "gui/framework/GuiInterface.h"
#include "gui/framework/InstrumentInterface.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/COptionMenu.h"

#include <algorithm>
#include <cmath>

AChoice::AChoice(AChoiceList* list, AChoiceListener* listener)
    : listener(listener), list(list), menu(new COptionMenu({0, 0, 0, 0}, this, 0, nullptr, nullptr, 0))
{
    fillMenu();
    menu->setNbItemsPerColumn(kEntriesPerColumn);
    // The choice draws itself; the native menu only anchors its popup at the choice.
    menu->setVisible(false);
}

AChoice::AChoice(AChoiceList* list, InstrumentInterface* model, int parameter) : AChoice(list, nullptr)
{
    this->model = model;
    this->parameter = parameter;
    if (GuiInterface* registry = model->getGuiInterface())
        registry->addReceptor(parameter, this);
    selectFromModel();
}

AChoice::~AChoice()
{
    // The menu may still be shown by the editor's frame: it leaves the frame before it goes.
    if (AFrame* aframe = getFrame())
        if (CFrame* cframe = aframe->getCFrame(); cframe != nullptr && cframe->isChild(menu))
            aframe->closeOptionMenu();
    menu->forget();
}

void AChoice::fillMenu()
{
    menu->removeAllEntry();
    for (int i = 0; i < list->count(); ++i)
        menu->addEntry(list->textAt(i));
}

void AChoice::limitSelection()
{
    // An empty list gives the range 0 to 0, so selected becomes 0 and the text is empty; an index
    // of -1 for an unknown value also becomes 0.
    selected = std::clamp(selected, 0, std::max(0, list->count() - 1));
}

void AChoice::selectFromModel()
{
    const float v = model->getParameter(parameter);
    // Converting NaN or infinity to int is undefined in C++, so such values count as 0; others are
    // truncated, so 2.9 looks up 2.
    selected = list->indexOfValue(std::isfinite(v) ? static_cast<int>(v) : 0);
    limitSelection();
}

void AChoice::selectValue(int value)
{
    const int index = list->indexOfValue(value);
    if (index == selected)
        return;
    selected = index;
    limitSelection();
    invalidate();
}

void AChoice::parameterChanged(int, float value)
{
    selectValue(std::isfinite(value) ? static_cast<int>(value) : 0);
}

void AChoice::setList(AChoiceList* newList)
{
    list = newList;
    rebuildMenu();
}

void AChoice::rebuildMenu()
{
    fillMenu();
    limitSelection();
    invalidate();
}

void AChoice::bindParameter(int newParameter)
{
    if (model == nullptr)
        return;
    GuiInterface* registry = model->getGuiInterface();
    if (registry != nullptr)
    {
        // The registration goes by parameter number, so it is moved while the old number is still
        // stored.
        registry->removeReceptor(parameter, this);
        registry->addReceptor(newParameter, this);
    }
    parameter = newParameter;
    selectFromModel();
    invalidate();
}

std::string AChoice::getSelectedText() const
{
    return list->textAt(selected);
}

bool AChoice::onMouseDown(int, int, long)
{
    if (!enabled)
        return true;
    // The menu pops up beside the choice's own rectangle in the window, below it where there is
    // room, so it never opens under the pointer that opened it.
    const int windowX = getAbsoluteX(true);
    const int windowY = getAbsoluteY(true);
    menu->setViewSize({windowX, windowY, windowX + width, windowY + height}, false);
    if (AFrame* aframe = getFrame())
        aframe->showOptionMenu(menu);
    return true;
}

void AChoice::valueChanged(CControl* control)
{
    AFrame* aframe = getFrame();
    if (aframe != nullptr)
        aframe->closeOptionMenu();
    if (control == nullptr)
        return;
    const int i = static_cast<int>(control->getValue());
    if (i < 0 || i >= list->count())
        return;
    // Stored before the listener is called, so the listener already reads the new index and text
    // from the choice.
    selected = i;
    if (listener != nullptr)
        listener->choiceSelected(this, i);
    if (model != nullptr)
        model->setParameter(parameter, static_cast<float>(list->valueAt(i)));
    invalidate();
}

void AChoice::draw(CDrawContext* context, int ox, int oy)
{
    drawRect(context, ox, oy, {ox, oy, ox + width - 1, oy + height - 1});
}

void AChoice::drawRect(CDrawContext* context, int ox, int oy, const CRect& update)
{
    if (!visible)
        return;
    const CRect area {ox, oy, ox + width - 1, oy + height - 1};
    context->setFontColor(enabled ? list->enabledColor : list->disabledColor);
    context->setFrameColor(kBlackCColor);
    context->setFont(list->font != nullptr ? list->font : kNormalFontSmall, list->fontSize, list->fontStyle);
    APanel* panel = getParentPanel();
    // The list's own bitmap is read from the choice's corner, a panel background from the panel's
    // corner. With x 50, ox 200 and update.left 210, the bitmap is read from 10 and the panel from
    // 60.
    if (list->background != nullptr)
        list->background->draw(context, update, {update.left - ox, update.top - oy});
    else if (panel != nullptr)
        panel->drawBackground(context, update, {x + update.left - ox, y + update.top - oy}, 255);
    else
        context->drawRect(area, kDrawStroked);
    // Centred in the whole area, not in update, so a partial repaint puts the text at the same
    // place.
    context->drawString(getSelectedText().c_str(), area, false, kCenterText);
}
