/*
 * Builds the classic layout from its control table and keeps the program buttons in line with the
 * current preset. A press on a program or bank button goes to the programmer, which has the model
 * as a listener; the lamps are not touched by the press itself but follow presetChanged, for which
 * the panel registers as a program view. The portamento button bypasses the programmer and works
 * on its parameter directly.
 */
#include "gui/editor/Van5Panel.h"

#include "gui/editor/PanelChildren.h"
#include "gui/editor/PlayModeTab.h"
#include "gui/editor/Van5PanelLayout.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/editor/VanthorPanelLayout.h"
#include "gui/editor/VanthorProgrammer.h"
#include "gui/framework/AButton.h"

using Van5Layout = Van5PanelLayout;

namespace
{

// The sub-banks of the first bank whose presets light a program button.
constexpr int kLitSubBanks = 5;

} // namespace

Van5Panel::Van5Panel(VanthorInterface* model, VanthorGuiInterface* looks, int x0, int y0)
    : APanel(model, looks), bridge(model), guiBridge(looks)
{
    setBounds(x0, y0, VanthorPanelLayout::kVan5Panel.width, VanthorPanelLayout::kVan5Panel.height);
    for (const Van5Control& c : Van5Layout::kControls)
    {
        const int px = c.x - x0;
        const int py = c.y - y0;
        switch (c.kind)
        {
        case Van5Control::knob: addKnob(c.look, c.parameter, px, py); break;
        case Van5Control::toggle: addSwitch(c.look, c.parameter, px, py); break;
        case Van5Control::button:
        {
            AButton* button = addButton(c.look, px, py);
            button->setTag(c.parameter);
            button->setMomentary(true);
            button->setListener(this);
            // Tags 1 to 8 pass; portamento (0) and bank (9) stay out. Buttons are stored in table
            // order, so the one with tag 1 gets index 0, the index setProgramDisplay compares with
            // the preset.
            if (c.parameter >= Van5Layout::kFirstProgramTag && c.parameter < Van5Layout::kFirstProgramTag + Van5Layout::kPrograms)
                programButtons.push_back(button);
            break;
        }
        case Van5Control::programmer:
            programmer = new VanthorProgrammer(looks);
            programmer->setPosition(px, py);
            programmer->addListener(model);
            add(programmer);
            break;
        }
    }
    if (looks != nullptr)
        looks->addProgramView(this);
    // Sets the lamps and the selector from the model's current preset, so the panel starts out
    // right without waiting for a change.
    const int bank = model->getCurrentBank();
    const int subBank = model->getCurrentSubBank();
    const int preset = model->getCurrentPreset();
    setProgramDisplay(bank, subBank, preset);
    programmer->presetChanged(bank, subBank, preset);
}

Van5Panel::~Van5Panel()
{
    if (guiBridge != nullptr)
        guiBridge->removeProgramView(this);
    // The programmer is one of the children, so the model is taken off its listeners before
    // deleteAll.
    programmer->removeListener(bridge);
    PanelChildren::deleteAll(*this);
}

void Van5Panel::setProgrammerEnabled(bool enabled)
{
    programsEnabled = enabled;
    programmer->setProgrammerEnabled(enabled);
}

void Van5Panel::setProgramDisplay(int bank, int subBank, int preset)
{
    // Bank 0, sub-bank 2, preset 3 lights the fourth button; sub-bank 5, or another bank, leaves
    // all of them dark.
    const bool firstBank = bank == 0 && subBank < kLitSubBanks;
    for (int i = 0; i < (int)programButtons.size(); ++i)
        programButtons[(size_t)i]->setVariant(firstBank && preset == i ? Van5Layout::kLitVariant : Van5Layout::kDarkVariant);
}

void Van5Panel::presetChanged(int bank, int subBank, int preset)
{
    setProgramDisplay(bank, subBank, preset);
}

void Van5Panel::buttonPressed(AButton* button, long /*buttons*/)
{
    const int tag = button->getTag();
    if (tag == Van5Layout::kPortamentoTag)
    {
        const int p = Van5Layout::kPortamentoModeParameter;
        // While learning, a press picks the parameter for MIDI learn and leaves its value alone.
        if (bridge->isLearning())
        {
            bridge->openMidiLearnWindowAt(this, {button->getX(), button->getY()}, p);
            bridge->startLearning(p);
        }
        else
            bridge->setParameter(p, PlayModeTab::nextGlideMode(bridge->getParameter(p)));
        return;
    }
    // Checked after the portamento branch, so that button keeps working while the programs are
    // disabled.
    if (!programsEnabled)
        return;
    // Other than 9, only tags 1 to 8 get here, and they are passed on counting from 1.
    if (tag == Van5Layout::kNextBankTag)
        programmer->nextBank();
    else
        programmer->selectProgram(tag);
}
