#pragma once

#include "gui/editor/LayoutBox.h"

// Where the envelope area puts its parts, in the envelope area's pixels (the pages subtract the
// tabbed panel's position), and the parameters each page edits. The artwork draws the page
// backgrounds from the same table.
struct EnvEditorLayout
{
    static constexpr LayoutBox kTabs {73, 14, 359, 192};
    static constexpr LayoutBox kPageButtons[3] = {{3, 72, 0, 0}, {3, 111, 0, 0}, {3, 150, 0, 0}};
    static constexpr int kPageButtonLooks[3] = {8, 9, 10};
    static constexpr int kFilterBackground = 1016;
    static constexpr int kAmpBackground = 1016;
    static constexpr int kMixerBackground = 1015;

    static constexpr LayoutBox kEditor {106, 29, 318, 158};
    // The world the rate/level picture spans (time across, level up).
    static constexpr float kWorldXMin = -0.1f;
    static constexpr float kWorldXMax = 4.32f;
    static constexpr float kWorldYMin = -0.038f;
    static constexpr float kWorldYMax = 1.17f;
    static constexpr LayoutBox kLoopMode {143, 18, 46, 11};
    static constexpr LayoutBox kLoopRepeat {283, 18, 23, 11};
    static constexpr LayoutBox kLevelDisplay {292, 194, 0, 0};
    static constexpr LayoutBox kTimeDisplay {347, 194, 0, 0};
    static constexpr int kLoopModeList = 4;
    static constexpr int kLoopRepeatList = 5;
    static constexpr int kTextStyle = 2;

    // The rate/level envelopes: times r1..r4, levels L0..L4 (-1 none), loop mode and repeat.
    struct Envelope
    {
        int rates[4];
        int levels[5];
        int loopMode;
        int loopRepeat;
    };
    static constexpr Envelope kFilter {{33, 35, 37, 39}, {32, 34, 36, 38, 40}, 166, 167};
    static constexpr Envelope kAmp {{43, 45, 47, 49}, {42, 44, 46, 48, -1}, 168, 169};

    // The vector-mix page.
    static constexpr LayoutBox kMixer {157, 68, 98, 98};
    static constexpr int kMixerFirstPoint = 170;
    static constexpr int kMixerFirstTime = 180;
    static constexpr int kMixerLoopMode = 186;
    static constexpr int kMixerLoopRepeat = 187;
    // Editor-only indices of the dragged point's share of A, B, C and D.
    static constexpr int kFirstShare = 212;
    static constexpr LayoutBox kTimeDisplays[4] = {{321, 53, 0, 0}, {321, 92, 0, 0}, {321, 131, 0, 0}, {321, 169, 0, 0}};
    static constexpr LayoutBox kShareDisplays[4] = {{133, 111, 0, 0}, {196, 53, 0, 0}, {260, 111, 0, 0}, {196, 170, 0, 0}};
    static constexpr int kShareStyle = 3;

    // Point handles 312..316 (two 12 x 12 frames: normal, selected), loop markers 317 and 318.
    static constexpr int kFirstHandle = 312;
    static constexpr int kHandleSize = 12;
    static constexpr int kLoopEndMarker = 317;
    static constexpr int kLoopStartMarker = 318;
};
