#pragma once

#include "gui/editor/VanthorPanelLayout.h"
#include "resources/BitmapInfo.h"

#include <juce_graphics/juce_graphics.h>

// Frames of the mode transitions, made from the main backgrounds' top area. Van5 <-> Hybrid:
// the Hybrid's upper half slides down over the Van5 header while the Van5 section dims and
// recovers; Hybrid settling: the divider's glow fades; VS <-> Hybrid and Van5 <-> VS: the
// arriving layout slides down over the leaving one. Frames shown while a panel is present are
// exactly its background.
class TransitionArt
{
public:
    struct Backgrounds
    {
        juce::Image hybrid;
        juce::Image van5;
        juce::Image vs;
    };

    static constexpr int kFirstId = VanthorPanelLayout::kVan5Hybrid.firstId;
    static constexpr int kVan5HybridFrames = VanthorPanelLayout::kVan5Hybrid.frames;
    static constexpr int kSettleFrames = VanthorPanelLayout::kSettle.frames;
    static constexpr int kVsHybridFrames = VanthorPanelLayout::kVsHybrid.frames;
    static constexpr int kVan5VsFrames = VanthorPanelLayout::kVan5Vs.frames;

    static juce::Image draw(const resources::BitmapInfo& info, const Backgrounds& backgrounds);

private:
    static juce::Image top(const juce::Image& background);
    static juce::Image settle(const Backgrounds& backgrounds, int frame);
    static juce::Image slide(const juce::Image& leaving, const juce::Image& arriving, float progress, int arrivingRows);
};
