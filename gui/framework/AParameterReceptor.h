#pragma once

#include <vector>

class GuiInterface;

// What a control implements to be told of changes of the parameters it shows. A receptor
// leaves every registry it is registered with when it is destroyed.
class AParameterReceptor
{
public:
    AParameterReceptor() = default;
    virtual ~AParameterReceptor();

    AParameterReceptor(const AParameterReceptor&) = delete;
    AParameterReceptor& operator=(const AParameterReceptor&) = delete;

    virtual void parameterChanged(int index, float value) = 0;
    virtual void intParameterChanged(int /*index*/, int /*value*/) {}
    // The control-surface highlight: int(state) 0 red, 1 yellow, 2 green, 3 blue, else none.
    virtual void setHighlight(float state) = 0;

private:
    friend class GuiInterface;
    std::vector<GuiInterface*> registries;
};
