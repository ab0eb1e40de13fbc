#pragma once

#include "gui/editor/EnvEditorLayout.h"
#include "gui/framework/APanel.h"
#include "gui/framework/AParameterReceptor.h"

class ADisplay;
class EnvEditor;

// A page of one rate/level envelope: the graphic editor, the loop mode and repeat choices, and
// the texts of the last changed level and time. Children are placed from the envelope area's
// layout less the origin of the page within that area.
class RateLevelEnvTab : public APanel, public AParameterReceptor
{
public:
    RateLevelEnvTab(InstrumentInterface* model, GuiInterface* looks, int originX, int originY,
                    const EnvEditorLayout::Envelope& envelope);
    ~RateLevelEnvTab() override;

    void parameterChanged(int index, float value) override;
    void setHighlight(float) override {}

    EnvEditor* getEditor() const { return editor; }
    ADisplay* getLevelDisplay() const { return levelDisplay; }
    ADisplay* getTimeDisplay() const { return timeDisplay; }

private:
    const EnvEditorLayout::Envelope& envelope;
    EnvEditor* editor;
    ADisplay* levelDisplay;
    ADisplay* timeDisplay;
};
