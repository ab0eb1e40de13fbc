/*
 * Fills the strip with the keyboard, two wheels and two plates, placed from tables in main-panel
 * pixels. A press on a plate goes through the GUI bridge to the about window. The bridge may also
 * hold the keyboard as its note listener, which ties their lifetimes together.
 */
#include "gui/editor/KeybPanel.h"

#include "gui/editor/KeybPanelLayout.h"
#include "gui/editor/PanelChildren.h"
#include "gui/editor/VanKeyboard.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/editor/VanthorPanelLayout.h"
#include "gui/framework/AButton.h"

using KeybLayout = KeybPanelLayout;

KeybPanel::KeybPanel(VanthorInterface* model, VanthorGuiInterface* looks, int x0, int y0)
    : APanel(model, looks), guiBridge(looks)
{
    setBounds(x0, y0, VanthorPanelLayout::kKeyboardPanel.width, VanthorPanelLayout::kKeyboardPanel.height);
    keyboard = new VanKeyboard(model, looks);
    // The strip's own origin comes off the main-panel position: a strip at (0, 460) would hold the
    // keys at (104, 53).
    keyboard->setBounds(KeybLayout::kKeyboard.x - x0, KeybLayout::kKeyboard.y - y0, KeybLayout::kKeyboard.width, KeybLayout::kKeyboard.height);
    add(keyboard);
    addKnob(KeybLayout::kPitchWheelLook, KeybLayout::kPitchWheelParameter, KeybLayout::kPitchWheel.x - x0, KeybLayout::kPitchWheel.y - y0);
    addKnob(KeybLayout::kModulationWheelLook, KeybLayout::kModulationWheelParameter, KeybLayout::kModulationWheel.x - x0,
            KeybLayout::kModulationWheel.y - y0);
    for (const LayoutBox& plate : {KeybLayout::kMakerPlate, KeybLayout::kNamePlate})
    {
        AButton* button = addButton(KeybLayout::kPlateLook, plate.x - x0, plate.y - y0);
        // The plate look has no picture, so the button's area is set from the table.
        button->setBounds(plate.x - x0, plate.y - y0, plate.width, plate.height);
        button->setListener(this);
    }
}

KeybPanel::~KeybPanel()
{
    // The notes the plug-in reports must not reach a keyboard that is gone.
    if (guiBridge->getKeyboardListener() == keyboard)
        guiBridge->setKeyboardListener(nullptr);
    // Comes last, because the comparison above needs the keyboard to be still alive.
    PanelChildren::deleteAll(*this);
}

void KeybPanel::buttonPressed(AButton* /*button*/, long /*buttons*/)
{
    guiBridge->showAboutWindow();
}
