#pragma once

#include "gui/editor/VanthorProgramInterface.h"
#include "gui/framework/AButtonListener.h"
#include "gui/framework/APanel.h"

#include <vector>

class AButton;
class VanthorGuiInterface;
class VanthorInterface;
class VanthorProgrammer;

// The classic layout: modulation, oscillators, mixer, filter, amplifier, the program selector
// and its buttons. Positions are main-panel pixels; (x0, y0) is where the main panel puts this
// panel. The program buttons light for the first forty presets of the first bank.
class Van5Panel : public APanel, public AButtonListener, public VanthorProgramInterface
{
public:
    Van5Panel(VanthorInterface* model, VanthorGuiInterface* looks, int x0, int y0);
    ~Van5Panel() override;

    // The program selector and buttons work only while the classic mode is shown.
    void setProgrammerEnabled(bool enabled);
    // Lights program button i for preset i of sub-banks 0..4 of the first bank, darkens the rest.
    void setProgramDisplay(int bank, int subBank, int preset);

    void buttonPressed(AButton* button, long buttons) override;
    void buttonReleased(AButton* /*button*/) override {}
    void presetChanged(int bank, int subBank, int preset) override;

    VanthorProgrammer* getProgrammer() const { return programmer; }
    const std::vector<AButton*>& getProgramButtons() const { return programButtons; }

private:
    VanthorInterface* bridge;
    VanthorGuiInterface* guiBridge;
    VanthorProgrammer* programmer = nullptr;
    std::vector<AButton*> programButtons;
    bool programsEnabled = true;
};
