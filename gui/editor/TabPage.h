#pragma once

#include "gui/framework/APanel.h"

class CBitmap;

// A page of the tabbed area: a panel on a 434 x 208 picture of its own, blended with the alpha
// the panel is drawn with. The page deletes its children.
class TabPage : public APanel
{
public:
    TabPage(InstrumentInterface* model, GuiInterface* looks, int backgroundId);
    ~TabPage() override;

    void drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha) override;

private:
    CBitmap* background;
};
