#pragma once

#include "gui/framework/APanel.h"
#include "gui/framework/AParameterReceptor.h"

class ADisplay;
class MixerEnvEditor;

// The vector-mix envelope page: the path editor with its five handles, the loop choices, the
// four segment times and, while a point is dragged, its share of each oscillator at the
// diamond's corners. Children are placed from the envelope area's layout less the origin of the
// page within that area.
class MixerEnvTab : public APanel, public AParameterReceptor
{
public:
    MixerEnvTab(InstrumentInterface* model, GuiInterface* looks, int originX, int originY);
    ~MixerEnvTab() override;

    void parameterChanged(int index, float value) override;
    void setHighlight(float) override {}

    MixerEnvEditor* getEditor() const { return editor; }
    ADisplay* getTimeDisplay(int i) const { return timeDisplays[i]; }
    ADisplay* getShareDisplay(int i) const { return shareDisplays[i]; }

private:
    MixerEnvEditor* editor;
    ADisplay* timeDisplays[4] = {};
    ADisplay* shareDisplays[4] = {};
};
