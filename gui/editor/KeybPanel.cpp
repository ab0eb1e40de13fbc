#include "gui/editor/KeybPanel.h"

#include "gui/editor/KeybPanelLayout.h"
#include "gui/editor/PanelChildren.h"
#include "gui/editor/VanKeyboard.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/editor/VanthorPanelLayout.h"
#include "gui/framework/AButton.h"

using Layout = KeybPanelLayout;

KeybPanel::KeybPanel(VanthorInterface* model, VanthorGuiInterface* looks, int x0, int y0)
    : APanel(model, looks), guiBridge(looks)
{
    setBounds(x0, y0, VanthorPanelLayout::kKeyboardPanel.width, VanthorPanelLayout::kKeyboardPanel.height);
    keyboard = new VanKeyboard(model, looks);
    keyboard->setBounds(Layout::kKeyboard.x - x0, Layout::kKeyboard.y - y0, Layout::kKeyboard.width, Layout::kKeyboard.height);
    add(keyboard);
    addKnob(Layout::kPitchWheelLook, Layout::kPitchWheelParameter, Layout::kPitchWheel.x - x0, Layout::kPitchWheel.y - y0);
    addKnob(Layout::kModulationWheelLook, Layout::kModulationWheelParameter, Layout::kModulationWheel.x - x0,
            Layout::kModulationWheel.y - y0);
    for (const LayoutBox& plate : {Layout::kMakerPlate, Layout::kNamePlate})
    {
        AButton* button = addButton(Layout::kPlateLook, plate.x - x0, plate.y - y0);
        button->setBounds(plate.x - x0, plate.y - y0, plate.width, plate.height);
        button->setListener(this);
    }
}

KeybPanel::~KeybPanel()
{
    // The notes the plug-in reports must not reach a keyboard that is gone.
    if (guiBridge->getKeyboardListener() == keyboard)
        guiBridge->setKeyboardListener(nullptr);
    PanelChildren::deleteAll(*this);
}

void KeybPanel::buttonPressed(AButton* /*button*/, long /*buttons*/)
{
    guiBridge->showAboutWindow();
}
