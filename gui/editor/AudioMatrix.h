#pragma once

#include "gui/editor/TabPage.h"

// The routing page of the Hybrid voice: which oscillator feeds each of the mixer inputs A..D
// and the switches that route the two voices' signals into each other's filters.
class AudioMatrix : public TabPage
{
public:
    static constexpr int kBackground = 1010;

    AudioMatrix(InstrumentInterface* model, GuiInterface* looks);
};
