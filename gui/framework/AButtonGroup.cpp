/*
 * Makes a set of buttons act as one selector by listening to each of them. A plain press clears
 * the others and reports a selection; with multiSelect on, a shift press toggles one button and
 * reports that instead. The selection lives only in the buttons' own states.
 */
#include "gui/framework/AButtonGroup.h"

#include "gui/framework/AButton.h"
#include "gui/framework/AButtonGroupListener.h"
#include "platform/vstgui/CButtonState.h"

#include <algorithm>

void AButtonGroup::addButton(AButton* button, int tag)
{
    if (tag != -1)
        button->setTag(tag);
    buttons.push_back(button);
    // A button has one listener, so joining the group replaces any set before.
    button->setListener(this);
}

void AButtonGroup::select(int index, bool notify)
{
    for (AButton* button : buttons)
        button->setState(0);
    // An index out of range, such as -1, leaves every button cleared and tells nobody.
    if (index < 0 || index >= (int)buttons.size())
        return;
    buttons[(size_t)index]->setState(1);
    if (notify && listener != nullptr)
        listener->buttonSelected(this, buttons[(size_t)index]);
}

void AButtonGroup::selectByTag(int tag)
{
    // Buttons sharing the tag all light up, an unknown tag clears all, and the listener is not
    // told.
    for (AButton* button : buttons)
        button->setState(button->getTag() == tag ? 1 : 0);
}

int AButtonGroup::countSelected() const
{
    return (int)std::count_if(buttons.begin(), buttons.end(), [](AButton* b) { return b->getState() == 1; });
}

void AButtonGroup::buttonPressed(AButton* button, long mouseButtons)
{
    if (multiSelect && (mouseButtons & kShift) != 0)
    {
        if (button->getState() == 0)
        {
            button->setState(1);
            if (listener != nullptr)
                listener->buttonToggled(this, button);
        }
        else if (countSelected() >= 2)
        {
            // The last selected button stays selected.
            button->setState(0);
            if (listener != nullptr)
                listener->buttonToggled(this, button);
        }
        // Without this return a shift press would go on to clear the other buttons.
        return;
    }
    for (AButton* other : buttons)
        other->setState(0);
    button->setState(1);
    if (listener != nullptr)
        listener->buttonSelected(this, button);
}
