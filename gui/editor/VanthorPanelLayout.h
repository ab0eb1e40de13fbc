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
    // The wood cheeks at both ends of the Van5 layout; windows opened over it stay between them.
    static constexpr int kCheekWidth = 24;

    static constexpr LayoutBox kHybridVsPanel{0, 0, 1010, 276};
    static constexpr LayoutBox kVsPanel{0, 217, 1010, 233};
    static constexpr LayoutBox kVan5Panel{0, 276, 1010, 174};
    static constexpr LayoutBox kKeyboardPanel{0, 450, 1010, 210};
    // The area every transition animation covers.
    static constexpr LayoutBox kTransition{0, 0, 1010, 485};

    // The frames at which sub-panels arrive and leave while a transition runs.
    struct NamedFrame
    {
        int frame;
        const char* name;
    };
    static constexpr char kAddVan5[] = "addv5";
    static constexpr char kRemoveVan5[] = "removev5";
    static constexpr char kAddHybrid[] = "addhyb";
    static constexpr char kRemoveHybrid[] = "removehyb";
    static constexpr NamedFrame kVan5HybridNames[] = {{4, kAddVan5}, {5, kRemoveVan5}, {15, kRemoveHybrid}, {16, kAddHybrid}};
    static constexpr NamedFrame kVan5VsNames[] = {{10, kRemoveVan5}, {11, kAddVan5}};

    // The four transitions: their first picture, frame count and named frames.
    struct TransitionStrip
    {
        int firstId;
        int frames;
        const NamedFrame* names;
        int nameCount;
    };
    static constexpr TransitionStrip kVan5Hybrid{3000, 17, kVan5HybridNames, 4};
    static constexpr TransitionStrip kSettle{3017, 4, nullptr, 0};
    static constexpr TransitionStrip kVsHybrid{3021, 7, nullptr, 0};
    static constexpr TransitionStrip kVan5Vs{3028, 13, kVan5VsNames, 2};
};
