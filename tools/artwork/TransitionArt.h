#pragma once

#include "gui/editor/VanthorPanelLayout.h"
#include "resources/BitmapInfo.h"

#include <juce_graphics/juce_graphics.h>

// Frames of the mode transitions, made from the three layouts: each as its background alone
// (plain) and with its panels' controls drawn on it (dressed). Van5 <-> Hybrid: the Hybrid's
// upper part slides down over the Van5 header while the Van5 panel stays; VS <-> Hybrid and
// Van5 <-> VS: the arriving layout slides down over the leaving one; Hybrid settling: the
// divider's glow fades. A frame shows a layout plain wherever a live panel lies on it (the first
// and last frames of every run, and the Van5 panel's band throughout Van5 <-> Hybrid), and
// dressed wherever the pictures stand in for the panels.
class TransitionArt
{
public:
    struct Layouts
    {
        juce::Image hybrid;
        juce::Image van5;
        juce::Image vs;
        juce::Image dressedHybrid;
        juce::Image dressedVan5;
        juce::Image dressedVs;
    };

    static constexpr int kFirstId = VanthorPanelLayout::kVan5Hybrid.firstId;
    static constexpr int kVan5HybridFrames = VanthorPanelLayout::kVan5Hybrid.frames;
    static constexpr int kSettleFrames = VanthorPanelLayout::kSettle.frames;
    static constexpr int kVsHybridFrames = VanthorPanelLayout::kVsHybrid.frames;
    static constexpr int kVan5VsFrames = VanthorPanelLayout::kVan5Vs.frames;

    static juce::Image draw(const resources::BitmapInfo& info, const Layouts& layouts);

private:
    static juce::Image top(const juce::Image& layout);
    static juce::Image settle(const Layouts& layouts, int frame);
    // The arriving layout's rows from top to bottom slide down over the leaving one's, from
    // nothing (progress 0) to all of them (progress 1).
    static juce::Image slide(const juce::Image& leaving, const juce::Image& arriving, float progress, int top, int bottom);
};
