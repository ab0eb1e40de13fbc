#pragma once

#include "gui/editor/TabPage.h"
#include "gui/framework/AButtonListener.h"

// The play-mode page of the VS layout: tuning, volume, voice detune, bend range and glide
// knobs, the A440, unison, hold and legato switches, and the glide mode: a three-position
// switch stepped round by the button beside it.
class PlayModeTab : public TabPage, public AButtonListener
{
public:
    static constexpr int kBackground = 1014;

    PlayModeTab(InstrumentInterface* model, GuiInterface* looks);

    void buttonPressed(AButton* button, long buttons) override;
    void buttonReleased(AButton* /*button*/) override {}

    // The glide mode after v: the three positions 1/6, 1/2 and 5/6 in turn.
    static float nextGlideMode(float v);
};
