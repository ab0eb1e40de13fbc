#pragma once

#include "gui/editor/LayoutBox.h"
#include "gui/editor/TabPagesLayout.h"

// The about window (739 x 183) and the effect window of the Van5 layout (772 x 268), in window
// pixels. The windows place their controls from these tables and the artwork draws each
// control's label from them.
struct EditorWindowsLayout
{
    // The preference switches of the about window, in the order they are created.
    static constexpr PageControl kPreferenceSwitches[] = {{217, 231, 59, "Animate mode changes"},
                                                          {218, 231, 82, "Resize window with the mode"},
                                                          {222, 231, 105, "Adapt program to the mode"},
                                                          {219, 231, 128, "Value popup on click"},
                                                          {220, 231, 151, "Value popup on hover"}};
    static constexpr LayoutBox kCredits{300, 20, 210, 145};

    // The effect window: chorus knobs, the three chorus types, delay knobs and tempo sync.
    static constexpr PageControl kChorusKnobs[] = {{96, 72, 211, "RATE"}, {97, 119, 211, "DEPTH"}, {98, 166, 211, "DRY-WET"}};
    static constexpr PageControl kChorusTypes[] = {{131, 269, 214, "1"}, {131, 287, 214, "2"}, {131, 305, 214, "3"}};
    static constexpr PageControl kDelayKnobs[] = {{132, 409, 211, "TIME L"}, {133, 456, 211, "TIME R"},
                                                  {101, 503, 211, "DRY-WET"}, {99, 597, 211, "FDBK L"},
                                                  {100, 644, 211, "FDBK R"}};
    static constexpr PageControl kDelaySync{134, 695, 214, "SYNC"};
};
