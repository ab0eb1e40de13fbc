#pragma once

#include "gui/editor/LayoutBox.h"
#include "gui/editor/PanelControl.h"
#include "gui/editor/TabPagesLayout.h"

// The about window (739 x 183) and the effect window of the Van5 layout (772 x 97), in window
// pixels. The windows place their controls from these tables and the artwork draws each
// control's label, and the effect window's title and section frames, from them.
struct EditorWindowsLayout
{
    // The preference switches of the about window, in the order they are created.
    static constexpr PageControl kPreferenceSwitches[] = {{217, 231, 59, "Animate mode changes"},
                                                          {218, 231, 82, "Resize window with the mode"},
                                                          {222, 231, 105, "Adapt program to the mode"},
                                                          {219, 231, 128, "Value popup on click"},
                                                          {220, 231, 151, "Value popup on hover"}};
    static constexpr LayoutBox kCredits{300, 20, 210, 145};

    // The effect window opens right under the toolbar: its title on the top rows, then the
    // chorus section (knobs and the three chorus types) and the delay section (knobs and tempo
    // sync), each framed with its name on the frame's top edge.
    static constexpr LayoutBox kEffectTitle{16, 6, 120, 14};
    static constexpr PanelSection kEffectSections[] = {{{58, 32, 277, 56}, "CHORUS"}, {{396, 32, 347, 56}, "DELAY"}};
    static constexpr PageControl kChorusKnobs[] = {{96, 72, 40, "RATE"}, {97, 119, 40, "DEPTH"}, {98, 166, 40, "DRY-WET"}};
    static constexpr PageControl kChorusTypes[] = {{131, 269, 43, "1"}, {131, 287, 43, "2"}, {131, 305, 43, "3"}};
    // The word naming the chorus types, right-aligned before the first of them.
    static constexpr LayoutBox kChorusTypesLabel{220, 47, 44, 12};
    static constexpr PageControl kDelayKnobs[] = {{132, 409, 40, "TIME L"}, {133, 456, 40, "TIME R"},
                                                  {101, 503, 40, "DRY-WET"}, {99, 597, 40, "FDBK L"},
                                                  {100, 644, 40, "FDBK R"}};
    static constexpr PageControl kDelaySync{134, 695, 43, "SYNC"};
};
