#pragma once

#include "gui/framework/AButtonGroup.h"
#include "gui/framework/AButtonGroupListener.h"
#include "gui/framework/APanel.h"

class ATabbedPanel;
class CBitmap;

// The envelope area of the VS and Hybrid layouts: three buttons on its left switch between the
// filter, amplifier and vector-mix envelope pages, each with its own background.
class EnvEditorTab : public APanel, public AButtonGroupListener
{
public:
    EnvEditorTab(InstrumentInterface* model, GuiInterface* looks);
    ~EnvEditorTab() override;

    void buttonSelected(AButtonGroup* group, AButton* button) override;
    void buttonToggled(AButtonGroup*, AButton*) override {}
    void drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha) override;

    void showFilterPage();
    void showAmpPage();

    ATabbedPanel* getTabs() const { return tabs; }
    const AButtonGroup& getGroup() const { return group; }

    static constexpr int kFilterPage = 0;
    static constexpr int kAmpPage = 1;
    static constexpr int kMixerPage = 2;

private:
    void createPages();

    ATabbedPanel* tabs = nullptr;
    AButtonGroup group;
    CBitmap* backgrounds[3];
    CBitmap* background;
};
