#pragma once

#include "gui/framework/AButtonListener.h"

#include <vector>

class AButtonGroupListener;

// A radio group of buttons: pressing one selects it alone; with multi-select on, Shift adds a
// button to the selection or takes it out, but never the last one. The buttons belong to their
// panels.
class AButtonGroup : public AButtonListener
{
public:
    AButtonGroup() = default;

    void buttonPressed(AButton* button, long buttons) override;
    void buttonReleased(AButton* /*button*/) override {}

    // Appends a button, giving it the tag unless the tag is -1; the group becomes its listener.
    void addButton(AButton* button, int tag = -1);
    void setListener(AButtonGroupListener* newListener) { listener = newListener; }
    void setMultiSelect(bool on) { multiSelect = on; }
    // Selects the button at index alone (none for an index outside the group), telling the
    // listener with notify.
    void select(int index, bool notify);
    // Selects every button whose tag equals tag, without telling the listener.
    void selectByTag(int tag);
    const std::vector<AButton*>& getButtons() const { return buttons; }

private:
    int countSelected() const;

    std::vector<AButton*> buttons;
    AButtonGroupListener* listener = nullptr;
    bool multiSelect = true;
};
