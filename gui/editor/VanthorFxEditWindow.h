#pragma once

#include "gui/framework/AButtonGroup.h"
#include "gui/framework/AButtonGroupListener.h"
#include "gui/framework/AButtonListener.h"
#include "gui/framework/AParameterReceptor.h"
#include "gui/framework/AWindow.h"

class CBitmap;

// The effect window of the Van5 layout: chorus rate, depth and mix with the three chorus types
// as a radio group, and the delay's times, mix, feedbacks and tempo sync. It is always drawn
// whole and gives its controls no idle pass.
class VanthorFxEditWindow : public AWindow, public AParameterReceptor, public AButtonListener, public AButtonGroupListener
{
public:
    static constexpr int kBackground = 1018;

    VanthorFxEditWindow(InstrumentInterface* model, GuiInterface* looks);
    ~VanthorFxEditWindow() override;

    void drawRect(CDrawContext* context, int ox, int oy, const CRect& update) override;
    void idle() override {}
    void drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha) override;

    void parameterChanged(int index, float value) override;
    void setHighlight(float /*state*/) override {}
    void buttonPressed(AButton* /*button*/, long /*buttons*/) override {}
    void buttonReleased(AButton* /*button*/) override {}
    void buttonSelected(AButtonGroup* group, AButton* button) override;
    void buttonToggled(AButtonGroup* /*group*/, AButton* /*button*/) override {}

    const AButtonGroup& getChorusTypes() const { return chorusTypes; }

private:
    CBitmap* background;
    AButtonGroup chorusTypes;
};
