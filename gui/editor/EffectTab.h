#pragma once

#include "gui/editor/TabPage.h"
#include "gui/framework/AButtonGroup.h"
#include "gui/framework/AButtonGroupListener.h"
#include "gui/framework/AParameterReceptor.h"

// The effect page: chorus rate, depth and mix with the three chorus types as a radio group,
// and the two delay lines' times, feedbacks, mix and tempo sync.
class EffectTab : public TabPage, public AButtonGroupListener, public AParameterReceptor
{
public:
    static constexpr int kBackground = 1012;

    // The flag is not used.
    EffectTab(InstrumentInterface* model, GuiInterface* looks, bool unused);
    ~EffectTab() override;

    void buttonSelected(AButtonGroup* group, AButton* button) override;
    void buttonToggled(AButtonGroup* /*group*/, AButton* /*button*/) override {}

    void parameterChanged(int index, float value) override;
    void setHighlight(float /*state*/) override {}

    const AButtonGroup& getChorusTypes() const { return chorusTypes; }

private:
    AButtonGroup chorusTypes;
};
