#pragma once

// Receives the parameter values that controller glides produce.
class ControlMapHandler
{
public:
    // Sets the parameter without reporting the change to the host.
    virtual void applyControlValue(int param, float value) = 0;

protected:
    ~ControlMapHandler() = default;
};
