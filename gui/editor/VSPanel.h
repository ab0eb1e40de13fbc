#pragma once

#include "gui/framework/AButtonGroup.h"
#include "gui/framework/AButtonGroupListener.h"
#include "gui/framework/AButtonListener.h"
#include "gui/framework/APanel.h"
#include "gui/framework/AParameterReceptor.h"

#include <memory>

class AChoice;
class ATabbedPanel;
class EnvEditorTab;
class VanthorGuiInterface;
class VanthorInterface;
struct AJoystickLook;

// The vector layouts: the VS layout of the vector mode and the Hybrid layout of the upper half
// of the hybrid mode. Four wave oscillators, the vector joystick and its mix envelope times, the
// VS filter and amplifier with the pan of the selected voice, two LFOs, two compact envelope
// pictures and the tabbed area (matrix, routing, envelopes, effects, play mode). Positions are
// main-panel pixels; (x0, y0) is where the main panel puts it. The voice choice's entries
// follow the voice count.
class VSPanel : public APanel, public AButtonListener, public AButtonGroupListener, public AParameterReceptor
{
public:
    VSPanel(VanthorInterface* model, VanthorGuiInterface* looks, int x0, int y0, bool hybrid);
    ~VSPanel() override;

    // Shows the effect settings page.
    void showEffectTab();

    void buttonPressed(AButton* button, long buttons) override;
    void buttonReleased(AButton* /*button*/) override {}
    void buttonSelected(AButtonGroup* group, AButton* button) override;
    void buttonToggled(AButtonGroup* /*group*/, AButton* /*button*/) override {}
    // The voice list changed: the voice choice's menu is built again.
    void parameterChanged(int index, float value) override;
    void setHighlight(float /*state*/) override {}

    ATabbedPanel* getTabs() const { return tabs; }
    EnvEditorTab* getEnvelopeTab() const { return envelopeTab; }
    const AButtonGroup& getTabButtons() const { return tabButtons; }
    AChoice* getVoiceChoice() const { return voiceChoice; }

private:
    void createTabs(bool hybrid, int x0, int y0);
    // Shows a page and lights its button.
    void showPage(int page);

    VanthorInterface* bridge;
    VanthorGuiInterface* guiBridge;
    std::unique_ptr<AJoystickLook> joystickLook;
    ATabbedPanel* tabs = nullptr;
    EnvEditorTab* envelopeTab = nullptr;
    AButtonGroup tabButtons;
    AChoice* voiceChoice = nullptr;
};
