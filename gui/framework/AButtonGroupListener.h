#pragma once

class AButton;
class AButtonGroup;

// Told when a group's selection changes: one button selected alone, or one button toggled in
// or out of a Shift multi-selection.
class AButtonGroupListener
{
public:
    virtual ~AButtonGroupListener() = default;
    virtual void buttonSelected(AButtonGroup* group, AButton* button) = 0;
    virtual void buttonToggled(AButtonGroup* group, AButton* button) = 0;
};
