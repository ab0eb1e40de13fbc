#pragma once

#include "gui/editor/LayoutBox.h"

// Where the main panel puts its sub-panels, in main-panel pixels; the background pictures and the
// transition frames are drawn to the same bands.
struct VanthorPanelLayout
{
    static constexpr int kWidth = 1010;
    static constexpr int kHeight = 660;
    // Rows hidden above the Van5 and VS layouts while the window resizes with the mode.
    static constexpr int kCompactOffset = 180;

    static constexpr LayoutBox kHybridVsPanel{0, 0, 1010, 276};
    static constexpr LayoutBox kVsPanel{0, 217, 1010, 233};
    static constexpr LayoutBox kVan5Panel{0, 276, 1010, 174};
    static constexpr LayoutBox kKeyboardPanel{0, 450, 1010, 210};
    // The area every transition animation covers.
    static constexpr LayoutBox kTransition{0, 0, 1010, 485};
};
