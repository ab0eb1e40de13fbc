#pragma once

#include "gui/framework/AComponent.h"

#include <cstdint>

class InstrumentInterface;
struct CColor;

// A control bound to a parameter that takes part in MIDI learn: a click while the model is
// learning selects the control's parameter as the learn target instead of changing it. It also
// carries the control-surface highlight that knobs and sliders frame themselves with.
class AAssignableComponent : public AComponent
{
public:
    explicit AAssignableComponent(bool assignable);

    bool isAssignable() const { return assignable; }
    bool hasMoved() const { return moved; }
    // Counts the press as moved, so its release does not act as a click.
    void markMoved() { moved = true; }
    int getHighlight() const { return highlight; }

    // The frame colour of highlight number h (0 red, 1 yellow, 2 green, 3 blue); false for
    // any other number (no frame).
    static bool highlightColor(int h, CColor& color);

protected:
    // When the control is assignable and the model is learning, opens the learn window near the
    // control and makes parameter the learn target: true when the click was taken so.
    bool learnClick(InstrumentInterface* model, int parameter);
    // Stores int(state); a change repaints the control, or its parent when the frame goes.
    void changeHighlight(float state);
    // A one-pixel frame in the highlight's colour round (ox, oy) .. (ox + w - 1, oy + h - 1).
    void drawHighlight(CDrawContext* context, int ox, int oy, int w, int h) const;

    bool assignable;
    bool moved = false;
    int highlight = -1;
};
