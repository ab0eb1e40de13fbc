#pragma once

class ControlGlideMap;

// What MIDI learn and the controller path need of a control map.
class ControlMapInterface
{
public:
    virtual void requestAssignment(int kind, int number, int param, float value) = 0;
    virtual void handleController(ControlGlideMap* glides, int kind, int number, float value) = 0;
    virtual void processAssignmentRequests(ControlGlideMap* glides) = 0;

protected:
    ~ControlMapInterface() = default;
};
