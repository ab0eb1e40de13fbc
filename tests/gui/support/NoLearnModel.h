/*
 * Gives the MIDI-learn operations empty bodies and fixed answers, so a derived model such as
 * FakeModel overrides just those it wants to observe.
 */
#pragma once

#include "gui/framework/InstrumentInterface.h"

// A parameter model with the MIDI-learn operations left empty: never learning, no controllers.
class NoLearnModel : public InstrumentInterface
{
public:
    using InstrumentInterface::InstrumentInterface;

    void assignControl(int, int, int) override {}
    void forgetControl(int) override {}
    int getAssignedControlType(int) override { return 0; }
    // Minus one cannot be mistaken for a controller, since 0 is a valid MIDI controller number.
    int getAssignedControlNumber(int) override { return -1; }
    void setLearnMinimum(float) override {}
    void setLearnMaximum(float) override {}
    // Together with the maximum below this is the full range 0 to 1, whatever the arguments.
    float getLearnMinimum(int, int, int) override { return 0.0f; }
    float getLearnMaximum(int, int, int) override { return 1.0f; }
    bool isLearning() override { return false; }
    void startLearning(int) override {}
    void stopLearning() override {}
    void openMidiLearnWindowAt(APanel*, const CPoint&, int) override {}
    void openMidiLearnWindowNear(AComponent*, int) override {}
    void closeMidiLearnWindow() override {}
};
