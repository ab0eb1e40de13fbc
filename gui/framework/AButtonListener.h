#pragma once

class AButton;

// Told when a button is pressed (with the mouse buttons) and released.
class AButtonListener
{
public:
    virtual ~AButtonListener() = default;
    virtual void buttonPressed(AButton* button, long buttons) = 0;
    virtual void buttonReleased(AButton* button) = 0;
};
