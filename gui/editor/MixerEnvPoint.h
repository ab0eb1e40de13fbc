#pragma once

#include "gui/framework/AComponent.h"

class CBitmap;
class MixerEnvEditor;

// The draggable handle of one point of the vector-mix path. A press tells the editor which
// point it is and is then left to the editor below it, which takes the drag.
class MixerEnvPoint : public AComponent
{
public:
    MixerEnvPoint(int index, int bitmapId, MixerEnvEditor* editor);

    void draw(CDrawContext* context, int ox, int oy) override;
    bool onMouseDown(int px, int py, long buttons) override;

    void setSelected(bool state) { selected = state ? 1 : 0; }
    bool isSelected() const { return selected != 0; }
    int getIndex() const { return index; }

private:
    int index;
    MixerEnvEditor* editor;
    CBitmap* bitmap;
    int selected = 0;
};
