#pragma once

#include "gui/framework/AParameterReceptor.h"
#include "gui/framework/AWindow.h"

#include <string>

// The vector joystick's popup: the shares of the four wave oscillators A to D at the mix point,
// the bilinear weights the sound engine gives them. It follows the pad position wherever it
// changes (it leaves the registry with its destruction).
class AJoyControlPopup : public AWindow, public AParameterReceptor
{
public:
    AJoyControlPopup(InstrumentInterface* model, GuiInterface* registry);

    void draw(CDrawContext* context, int ox, int oy) override;

    void parameterChanged(int index, float value) override;
    void setHighlight(float) override {}

    // Line n (0..3) of the popup for the mix point (x, y): "A : 37 %" and so on.
    static std::string mixLine(int oscillator, float x, float y);

    static constexpr int kXParameter = 57;
    static constexpr int kYParameter = 58;
    static constexpr int kWidth = 192;
    static constexpr int kHeight = 43;

private:
    float xValue;
    float yValue;
};
