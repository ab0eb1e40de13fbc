/*
 * Builds either of two vector layouts from one shared control table and connects its buttons,
 * pages and voice list. The constructor walks the table, keeping pointers to the tabs and the
 * voice choice on the way, and createTabs then fills the tabs. Only after that does the panel
 * register for voice list changes, because the callback uses the voice choice. Pages change by two
 * routes: the page buttons report to buttonSelected, while the envelope buttons and showEffectTab
 * go through showPage, which moves the tabs and the button group together.
 */
#include "gui/editor/VSPanel.h"

#include "gui/editor/ADisplayValueTable.h"
#include "gui/editor/AudioMatrix.h"
#include "gui/editor/EffectTab.h"
#include "gui/editor/EnvEditor.h"
#include "gui/editor/EnvEditorLayout.h"
#include "gui/editor/EnvEditorTab.h"
#include "gui/editor/ModulationMatrix.h"
#include "gui/editor/PanelChildren.h"
#include "gui/editor/PlayModeTab.h"
#include "gui/editor/TabPagesLayout.h"
#include "gui/editor/VSPanelLayout.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/editor/VanthorJoy.h"
#include "gui/editor/VanthorJoyLayout.h"
#include "gui/editor/VanthorPanelLayout.h"
#include "gui/framework/AButton.h"
#include "gui/framework/AChoice.h"
#include "gui/framework/AJoystickLook.h"
#include "gui/framework/ATabbedPanel.h"
#include "gui/framework/BitmapCache.h"

using VsLayout = VSPanelLayout;

// The joystick gets only a raw pointer to joystickLook. The panel owns the look as a member, so it
// is still there while the destructor body deletes the children.
VSPanel::VSPanel(VanthorInterface* model, VanthorGuiInterface* looks, int x0, int y0, bool hybrid)
    : APanel(model, looks), bridge(model), guiBridge(looks),
      joystickLook(std::make_unique<AJoystickLook>(nullptr, BitmapCache::getTransparentBitmap(VsLayout::kJoystickPicture),
                                                   nullptr, VanthorJoyLayout::kWidth, VanthorJoyLayout::kHeight, 0, 0,
                                                   VanthorJoyLayout::kWidth, VanthorJoyLayout::kHeight, 0, 0,
                                                   VsLayout::kJoystickSpare))
{
    const LayoutBox& band = hybrid ? VanthorPanelLayout::kHybridVsPanel : VanthorPanelLayout::kVsPanel;
    setBounds(x0, y0, band.width, band.height);
    for (const VsControl& c : VsLayout::kControls)
    {
        const LayoutBox& box = hybrid ? c.hybrid : c.vs;
        const int look = hybrid ? c.hybridLook : c.vsLook;
        // The table holds main-panel pixels, but children are placed relative to this panel. With
        // x0 = 20, a knob listed at x = 38 would go to 18.
        const int px = box.x - x0;
        const int py = box.y - y0;
        switch (c.kind)
        {
        case VsControl::waveDisplay:
        {
            auto* display = new ADisplayValueTable(looks->getDisplayStyle(look), model, c.parameter);
            display->setPosition(px, py);
            add(display);
            break;
        }
        case VsControl::knob: addKnob(look, c.parameter, px, py); break;
        case VsControl::toggle: addSwitch(look, c.parameter, px, py); break;
        case VsControl::joystick:
        {
            auto* joystick = new VanthorJoy(joystickLook.get(), model, c.parameter, VsLayout::kJoystickYParameter);
            joystick->setBounds(px, py, box.width, box.height);
            add(joystick);
            break;
        }
        case VsControl::choice: addChoice(look, c.parameter, px, py, box.width, box.height); break;
        case VsControl::voiceChoice: voiceChoice = addChoice(look, c.parameter, px, py, box.width, box.height); break;
        case VsControl::envelope:
        {
            // For an envelope row this field is the envelope's number, not a parameter: 1 takes
            // the filter's parameter set, and the table's other value, 2, the amplifier's.
            const EnvEditorLayout::Envelope& envelope = c.parameter == 1 ? EnvEditorLayout::kFilter : EnvEditorLayout::kAmp;
            auto* editor = new EnvEditor(model, looks, box.width, box.height, envelope.rates, envelope.levels,
                                         envelope.loopMode);
            editor->setCompact(true);
            editor->setPosition(px, py);
            add(editor);
            break;
        }
        case VsControl::button:
        {
            AButton* button = addButton(look, px, py);
            // buttonPressed knows the button only by this tag, 5 or 6 in the table.
            button->setTag(c.parameter);
            button->setMomentary(true);
            button->setListener(this);
            break;
        }
        case VsControl::tabs:
            // createTabs needs this pointer, so the table must keep its tabs row. The page buttons
            // lie inside this box and are added later, which puts them after it in the drawing
            // order.
            tabs = new ATabbedPanel(model, looks);
            tabs->setBounds(px, py, box.width, box.height);
            add(tabs);
            break;
        }
    }
    createTabs(hybrid, x0, y0);
    looks->addReceptor(VsLayout::kVoiceListChanged, this);
    // Passes on the present voice count once the panel is registered and the voice choice exists,
    // so a voice list change announced in answer can already be handled.
    looks->parameterChanged(VsLayout::kVoiceCountParameter, model->getParameter(VsLayout::kVoiceCountParameter));
}

VSPanel::~VSPanel()
{
    // Unregister before the children are deleted: parameterChanged would otherwise reach a voice
    // choice that no longer exists.
    guiBridge->removeReceptor(VsLayout::kVoiceListChanged, this);
    PanelChildren::deleteAll(*this);
}

void VSPanel::createTabs(bool hybrid, int x0, int y0)
{
    for (const VsTab& tab : VsLayout::kTabs)
    {
        // The Hybrid layout drops the play-mode page here, so it gets neither a tab nor a button.
        if (!(hybrid ? tab.inHybrid : tab.inVs))
            continue;
        APanel* page = nullptr;
        switch (tab.page)
        {
        case VsLayout::kMatrixPage:
        {
            using T = TabPagesLayout;
            auto* matrix = hybrid ? new ModulationMatrix(model, looks, T::kHybridMatrixBackground, T::kHybridRows, T::kHybridColumns)
                                  : new ModulationMatrix(model, looks, T::kVsMatrixBackground, T::kVsRows, T::kVsColumns);
            matrix->buildRows();
            page = matrix;
            break;
        }
        case VsLayout::kRoutingPage: page = new AudioMatrix(model, looks); break;
        case VsLayout::kEnvelopePage: page = envelopeTab = new EnvEditorTab(model, looks); break;
        case VsLayout::kEffectPage: page = new EffectTab(model, looks, false); break;
        case VsLayout::kPlayModePage: page = new PlayModeTab(model, looks); break;
        // A page number without a case is skipped as a whole, so addTab is not handed a null page.
        default: continue;
        }
        tabs->addTab(page, tab.page);
        const LayoutBox& place = hybrid ? tab.hybridButton : tab.vsButton;
        // A page can have a tab and no button: the VS layout creates the routing page but gives it
        // kNoButton, whose x is -1.
        if (place.x >= 0)
            tabButtons.addButton(addButton(tab.buttonLook, place.x - x0, place.y - y0), tab.page);
    }
    tabButtons.setMultiSelect(false);
    tabButtons.setListener(this);
    // Index 0 is the matrix page's button in both layouts, as its row comes first. The listener is
    // set beforehand so that a selection reported from here can reach buttonSelected.
    tabButtons.select(0, true);
}

void VSPanel::showPage(int page)
{
    tabs->selectTab(page);
    tabButtons.selectByTag(page);
}

void VSPanel::showEffectTab()
{
    showPage(VsLayout::kEffectPage);
}

void VSPanel::buttonSelected(AButtonGroup* /*group*/, AButton* button)
{
    // The tag is the page number that createTabs gave the group along with the button.
    tabs->selectTab(button->getTag());
}

void VSPanel::buttonPressed(AButton* button, long /*buttons*/)
{
    const int tag = button->getTag();
    // Tag 5 opens the envelope page on the filter and tag 6 on the amplifier; a button with
    // another tag does nothing here.
    if (tag != VsLayout::kOpenEnvelope1Tag && tag != VsLayout::kOpenEnvelope2Tag)
        return;
    showPage(VsLayout::kEnvelopePage);
    if (tag == VsLayout::kOpenEnvelope1Tag)
        envelopeTab->showFilterPage();
    else
        envelopeTab->showAmpPage();
}

void VSPanel::parameterChanged(int /*index*/, float /*value*/)
{
    voiceChoice->rebuildMenu();
}
