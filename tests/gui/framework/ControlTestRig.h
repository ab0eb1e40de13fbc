#pragma once

#include "gui/framework/GuiInterface.h"
#include "platform/vstgui/CBitmap.h"
#include "tests/gui/support/FakeClock.h"
#include "tests/gui/support/FakeModel.h"

#include <memory>
#include <vector>

// A registry and a fake model joined as the editor joins them, the fake clock, and plain
// pictures for looks whose pixels the test does not look at.
struct ControlTestRig
{
    ControlTestRig();
    ~ControlTestRig();

    // A picture of the size, in one colour (released with the rig).
    CBitmap* picture(int width, int height, juce::Colour colour = juce::Colours::grey);

    FakeClock clock;
    GuiInterface registry;
    FakeModel model {&registry};
    std::vector<CBitmap*> pictures;
};
