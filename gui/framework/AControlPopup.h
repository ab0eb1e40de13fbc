#pragma once

#include "gui/framework/AWindow.h"

class AChoice;

// The value popup of knobs and sliders: the parameter's name and its value as text, and with a
// second parameter a third line with that one's name and value. With a route (two choices) the
// first line names the route instead.
class AControlPopup : public AWindow
{
public:
    AControlPopup(InstrumentInterface* model, int parameter, int secondParameter, AChoice* routeSource,
                  AChoice* routeDestination);

    void draw(CDrawContext* context, int ox, int oy) override;

    // Repaints the popup with the current values.
    void refresh() { invalidate(); }

    static constexpr int kWidth = 192;
    static constexpr int kHeight = 30;
    static constexpr int kHeightWithSecond = 43;

private:
    int parameter;
    int secondParameter;
    AChoice* routeSource;
    AChoice* routeDestination;
};
