#pragma once

#include "gui/framework/AButtonListener.h"
#include "gui/framework/APanel.h"

class VanKeyboard;
class VanthorGuiInterface;
class VanthorInterface;

// The keyboard strip under every layout: the keys, the two wheels and the plates that open the
// about window. Positions are main-panel pixels; (x0, y0) is where the main panel puts it.
class KeybPanel : public APanel, public AButtonListener
{
public:
    KeybPanel(VanthorInterface* model, VanthorGuiInterface* looks, int x0, int y0);
    ~KeybPanel() override;

    // Either plate opens the about window.
    void buttonPressed(AButton* button, long buttons) override;
    void buttonReleased(AButton* /*button*/) override {}

    VanKeyboard* getKeyboard() const { return keyboard; }

private:
    VanthorGuiInterface* guiBridge;
    VanKeyboard* keyboard = nullptr;
};
