#pragma once

#include "gui/framework/APanel.h"
#include "gui/framework/AParameterReceptor.h"

class CBitmap;

// The root of the editor's panel area until the mode layouts exist: the background picture of
// the current synth mode (1001 Van5, 1002 VS, 1000 Hybrid), following parameter 156.
class ModeBackgroundPanel : public APanel, public AParameterReceptor
{
public:
    static constexpr int kSynthModeParameter = 156;

    explicit ModeBackgroundPanel(GuiInterface* looks);

    void setMode(int mode);
    void drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha) override;
    void parameterChanged(int index, float value) override;
    void setHighlight(float /*state*/) override {}

private:
    CBitmap* background = nullptr;
};
