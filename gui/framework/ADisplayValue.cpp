/*
 * Shows a parameter's value as text and lets the user change it by dragging or typing. A press
 * first offers itself to learnClick, then starts a drag, or opens the text entry when it quickly
 * follows an earlier one. The text edit is owned here but lent to the parent panel while open, and
 * loseFocus takes it back. Model changes arrive through parameterChanged, which refreshes both the
 * display and the edit.
 */
#include "gui/framework/ADisplayValue.h"

#include "gui/framework/APanel.h"
#include "gui/framework/ATextEdit.h"
#include "gui/framework/ControlSupport.h"
#include "gui/framework/DecimalText.h"
#include "gui/framework/GuiInterface.h"
#include "gui/framework/InstrumentInterface.h"
#include "platform/vstgui/CButtonState.h"
#include "plugin/GuiUtilities.h"

ADisplayValue::ADisplayValue(ADisplayStyle* style, InstrumentInterface* model, int parameter, int, bool assignable)
    : ADisplay(style, "", assignable), model(model), parameter(parameter), value(model->getParameter(parameter)),
      textEdit(std::make_unique<ATextEdit>(style, model, -1))
{
    if (GuiInterface* registry = model->getGuiInterface())
        registry->addReceptor(parameter, this);
    const std::string shown = model->getParameterDisplay(parameter);
    setText(shown);
    textEdit->setText(shown);
}

ADisplayValue::~ADisplayValue()
{
    // The panel's child list would otherwise keep a pointer to the edit after it is destroyed with
    // this display.
    if (APanel* panel = textEdit->getParentPanel())
    {
        textEdit->setVisible(false);
        panel->removeChild(textEdit.get());
    }
}

bool ADisplayValue::isBipolarEntry(int parameter)
{
    switch (parameter)
    {
    case 147:
    case 148:
    case 149:
    case 150:
    case 154:
    case 155: return true;
    default: return false;
    }
}

void ADisplayValue::parameterChanged(int, float newValue)
{
    value = newValue;
    const std::string shown = model->getParameterDisplay(parameter);
    setText(shown);
    textEdit->setText(shown);
}

void ADisplayValue::openTextEntry()
{
    textEdit->setBounds(x, y, width, height);
    APanel* panel = getParentPanel();
    // The panel's list allows duplicates, so a second opening must not add the edit again.
    if (panel != nullptr && !panel->contains(textEdit.get()))
        panel->add(textEdit.get());
    textEdit->setListener(this);
    textEdit->setVisible(true);
    textEdit->requestFocus();
    entryOpen = true;
}

void ADisplayValue::loseFocus()
{
    APanel* panel = getParentPanel();
    if (entryOpen && panel != nullptr)
    {
        textEdit->setVisible(false);
        panel->removeChild(textEdit.get());
        panel->invalidate();
        entryOpen = false;
    }
    invalidate();
}

void ADisplayValue::setVisible(bool state)
{
    if (!state)
        loseFocus();
    invalidate();
}

void ADisplayValue::textEntered(ATextEdit* edit)
{
    double typed = DecimalText::parseLeading(edit->getText());
    // Entries from -1 to 1 are mapped to 0 to 1: a typed -0.5 becomes 0.25.
    if (isBipolarEntry(parameter))
        typed = (typed + 1.0) * 0.5;
    model->setParameter(parameter, ControlSupport::clampUnit(static_cast<float>(typed)));
    // Reads the value back, so the display shows what the model holds, also when the typed number
    // was clamped.
    parameterChanged(parameter, model->getParameter(parameter));
    loseFocus();
}

bool ADisplayValue::onMouseDown(int, int py, long buttons)
{
    startY = py;
    dragActive = false;
    startValue = value;
    if (learnClick(model, parameter))
        return true;
    const int64_t now = getTimeMs();
    if (!ControlSupport::isWithin(lastClickTime, now, kDoubleClickInterval))
    {
        lastClickTime = now;
        dragActive = true;
        activeDragRange = (buttons & (kShift | kRButton)) != 0 ? kFineDragRange : kDragRange;
    }
    else
        openTextEntry();
    return true;
}

bool ADisplayValue::onMouseDrag(int, int py, long)
{
    // Measured from the press, not from the last event, so clamping loses no motion; going up by
    // half of activeDragRange from 0.25 gives 0.75.
    if (dragActive)
        model->setParameter(parameter,
                            ControlSupport::clampUnit(startValue + static_cast<float>(startY - py) / activeDragRange));
    return true;
}

bool ADisplayValue::onMouseUp(int, int, long)
{
    return true;
}
