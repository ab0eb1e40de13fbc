#pragma once

class CControl;

// Told when a control's value was changed by the user.
class CControlListener
{
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
};
