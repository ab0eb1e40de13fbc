/*
 * Holds three envelope pages in a tabbed panel and switches between them with a single-choice
 * group of buttons. A selection arrives in buttonSelected, which changes the background bitmap and
 * the visible tab together. The page constants serve as tab number, button tag and background
 * index alike, so the order of the tables must match them.
 */
#include "gui/editor/EnvEditorTab.h"

#include "gui/editor/EnvEditorLayout.h"
#include "gui/editor/FilterEnvTab.h"
#include "gui/editor/MixerEnvTab.h"
#include "gui/editor/PanelChildren.h"
#include "gui/editor/VcaEnvTab.h"
#include "gui/framework/AButton.h"
#include "gui/framework/ATabbedPanel.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CBitmap.h"

using Layout = EnvEditorLayout;

EnvEditorTab::EnvEditorTab(InstrumentInterface* model, GuiInterface* looks)
    : APanel(model, looks),
      backgrounds {BitmapCache::getBitmap(Layout::kFilterBackground), BitmapCache::getBitmap(Layout::kAmpBackground),
                   BitmapCache::getBitmap(Layout::kMixerBackground)},
      background(backgrounds[0])
{
    createPages();
}

EnvEditorTab::~EnvEditorTab()
{
    PanelChildren::deleteAll(*this);
}

void EnvEditorTab::createPages()
{
    const LayoutBox& area = Layout::kTabs;
    tabs = new ATabbedPanel(model, looks);
    tabs->setBounds(area.x, area.y, area.width, area.height);
    add(tabs);
    // The pages receive the panel's position because their layout is in area pixels, from which
    // they subtract it.
    tabs->addTab(new FilterEnvTab(model, looks, area.x, area.y), kFilterPage);
    tabs->addTab(new VcaEnvTab(model, looks, area.x, area.y), kAmpPage);
    tabs->addTab(new MixerEnvTab(model, looks, area.x, area.y), kMixerPage);
    for (int page = 0; page < 3; ++page)
    {
        AButton* button = addButton(Layout::kPageButtonLooks[page], Layout::kPageButtons[page].x, Layout::kPageButtons[page].y);
        group.addButton(button, page);
    }
    group.setMultiSelect(false);
    // Attached before the first selection, so that a notification from it already reaches
    // buttonSelected.
    group.setListener(this);
    group.select(kFilterPage, true);
}

void EnvEditorTab::buttonSelected(AButtonGroup*, AButton* button)
{
    const int page = button->getTag();
    // A tag outside 0 to 2 would read past the three backgrounds.
    if (page < 0 || page > kMixerPage)
        return;
    background = backgrounds[page];
    tabs->selectTab(page);
    invalidate();
}

void EnvEditorTab::showFilterPage()
{
    group.select(kFilterPage, true);
}

void EnvEditorTab::showAmpPage()
{
    group.select(kAmpPage, true);
}

void EnvEditorTab::drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha)
{
    // The background is the size of the area, so its pixel under rect is the offset itself.
    background->drawAlphaBlend(context, rect, offset, (unsigned char)alpha);
}
