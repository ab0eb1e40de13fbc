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

    // The frames at which sub-panels arrive and leave while a transition runs. A panel stays on
    // screen while its part of the layout does not move, so the first and last frames of every
    // run show the live panels; the pictures draw the controls only where no panel shows them.
    struct NamedFrame
    {
        int frame;
        const char* name;
    };
    static constexpr char kAddVan5[] = "addv5";
    static constexpr char kRemoveVan5[] = "removev5";
    // Both panels of the Hybrid layout, or only its upper one.
    static constexpr char kAddHybrid[] = "addhyb";
    static constexpr char kRemoveHybrid[] = "removehyb";
    static constexpr char kRemoveHybridVs[] = "removehybvs";
    static constexpr char kAddVs[] = "addvs";
    static constexpr char kRemoveVs[] = "removevs";
    // Van5 <-> Hybrid: only the upper part moves; the Van5 panel stays throughout.
    static constexpr NamedFrame kVan5HybridNames[] = {{15, kRemoveHybridVs}, {16, kAddHybrid}};
    static constexpr NamedFrame kVsHybridNames[] = {{0, kAddHybrid}, {1, kRemoveHybrid}, {5, kRemoveVs}, {6, kAddVs}};
    static constexpr NamedFrame kVan5VsNames[] = {{0, kAddVs}, {1, kRemoveVs}, {10, kRemoveVan5}, {11, kAddVan5}};

    // The four transitions: their first picture, frame count and named frames.
    struct TransitionStrip
    {
        int firstId;
        int frames;
        const NamedFrame* names;
        int nameCount;
    };
    static constexpr TransitionStrip kVan5Hybrid{3000, 17, kVan5HybridNames, 2};
    static constexpr TransitionStrip kSettle{3017, 4, nullptr, 0};
    static constexpr TransitionStrip kVsHybrid{3021, 7, kVsHybridNames, 4};
    static constexpr TransitionStrip kVan5Vs{3028, 13, kVan5VsNames, 4};
};
