#pragma once

#include "gui/framework/AButtonListener.h"
#include "gui/framework/AParameterReceptor.h"
#include "gui/framework/AWindow.h"

class ACredits;
class CBitmap;

// The about window: the version, the scrolling credits and the five preference switches
// (animations, resizing, program adaptation and the two value-popup triggers). It is always
// drawn whole.
class VanthorAboutWindow : public AWindow, public AParameterReceptor, public AButtonListener
{
public:
    static constexpr int kBackground = 1017;

    VanthorAboutWindow(InstrumentInterface* model, GuiInterface* looks);
    ~VanthorAboutWindow() override;

    void drawRect(CDrawContext* context, int ox, int oy, const CRect& update) override;
    void drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha) override;

    void parameterChanged(int /*index*/, float /*value*/) override {}
    void setHighlight(float /*state*/) override {}
    void buttonPressed(AButton* /*button*/, long /*buttons*/) override {}
    void buttonReleased(AButton* /*button*/) override {}

    // The credits start again from the top, with their rest; each opening of the window calls it.
    void restartCredits();

    ACredits* getCredits() const { return credits; }

private:
    CBitmap* background;
    ACredits* credits;
};
