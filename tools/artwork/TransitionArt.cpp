#include "tools/artwork/TransitionArt.h"

#include "gui/editor/VanthorPanelLayout.h"
#include "tools/artwork/PanelArt.h"

#include <cmath>

namespace
{

using Layout = VanthorPanelLayout;

// The strips follow each other in the picture table: Van5 <-> Hybrid, settling, VS <-> Hybrid,
// Van5 <-> VS.
static_assert(Layout::kSettle.firstId == Layout::kVan5Hybrid.firstId + Layout::kVan5Hybrid.frames);
static_assert(Layout::kVsHybrid.firstId == Layout::kSettle.firstId + Layout::kSettle.frames);
static_assert(Layout::kVan5Vs.firstId == Layout::kVsHybrid.firstId + Layout::kVsHybrid.frames);

float ease(float t)
{
    t = juce::jlimit(0.0f, 1.0f, t);
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

juce::Image TransitionArt::top(const juce::Image& background)
{
    return background.getClippedImage({0, 0, Layout::kTransition.width, Layout::kTransition.height}).createCopy();
}

juce::Image TransitionArt::draw(const resources::BitmapInfo& info, const Backgrounds& backgrounds)
{
    int i = info.id - kFirstId;
    if (i < kVan5HybridFrames)
    {
        // Van5 panel present up to frame 4, both Hybrid panels from frame 16.
        if (i <= 4)
            return top(backgrounds.van5);
        if (i == kVan5HybridFrames - 1)
            return settle(backgrounds, 0);
        auto image = slide(backgrounds.van5, backgrounds.hybrid, static_cast<float>(i - 4) / 12.0f, Layout::kVan5Panel.y);
        juce::Graphics g(image);
        const float dim = 0.3f * std::sin(3.1415927f * static_cast<float>(i - 4) / 12.0f);
        g.setColour(juce::Colours::black.withAlpha(dim));
        g.fillRect(0, Layout::kVan5Panel.y, Layout::kWidth, Layout::kVan5Panel.height);
        return image;
    }
    i -= kVan5HybridFrames;
    if (i < kSettleFrames)
        return settle(backgrounds, i);
    i -= kSettleFrames;
    if (i < kVsHybridFrames)
    {
        if (i == kVsHybridFrames - 1)
            return top(backgrounds.vs);
        if (i == 0)
            return settle(backgrounds, 0);
        return slide(backgrounds.vs, settle(backgrounds, 0), static_cast<float>(kVsHybridFrames - 1 - i) / 6.0f,
                     Layout::kKeyboardPanel.y);
    }
    i -= kVsHybridFrames;
    // The Van5 panel is present in the last two frames, the VS panel arrives after frame 0.
    if (i >= 11)
        return top(backgrounds.van5);
    if (i == 0)
        return top(backgrounds.vs);
    return slide(backgrounds.van5, backgrounds.vs, static_cast<float>(11 - i) / 11.0f, Layout::kKeyboardPanel.y);
}

juce::Image TransitionArt::settle(const Backgrounds& backgrounds, int frame)
{
    auto image = top(backgrounds.hybrid);
    const float glow = static_cast<float>(kSettleFrames - 1 - frame) / static_cast<float>(kSettleFrames - 1);
    if (glow <= 0.0f)
        return image;
    juce::Graphics g(image);
    const float y = static_cast<float>(PanelArt::kDividerTop);
    const float h = static_cast<float>(PanelArt::kDividerHeight);
    const auto warm = juce::Colour(0xffffd9a0);
    g.setColour(warm.withAlpha(0.35f * glow));
    g.fillRect(0.0f, y + 1.0f, static_cast<float>(Layout::kWidth), h - 2.0f);
    g.setGradientFill(juce::ColourGradient(warm.withAlpha(0.18f * glow), 0.0f, y, warm.withAlpha(0.0f), 0.0f, y - 10.0f, false));
    g.fillRect(0.0f, y - 10.0f, static_cast<float>(Layout::kWidth), 10.0f);
    g.setGradientFill(juce::ColourGradient(warm.withAlpha(0.18f * glow), 0.0f, y + h, warm.withAlpha(0.0f), 0.0f, y + h + 10.0f, false));
    g.fillRect(0.0f, y + h, static_cast<float>(Layout::kWidth), 10.0f);
    return image;
}

juce::Image TransitionArt::slide(const juce::Image& leaving, const juce::Image& arriving, float progress, int arrivingRows)
{
    auto image = top(leaving);
    const int shown = juce::roundToInt(ease(progress) * static_cast<float>(arrivingRows));
    if (shown <= 0)
        return image;
    juce::Graphics g(image);
    g.drawImage(arriving, 0, 0, Layout::kWidth, shown, 0, arrivingRows - shown, Layout::kWidth, shown);
    // The arriving picture's lower edge throws a short shadow on the leaving one.
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.55f), 0.0f, static_cast<float>(shown),
                                           juce::Colours::transparentBlack, 0.0f, static_cast<float>(shown + 6), false));
    g.fillRect(0, shown, Layout::kWidth, 6);
    return image;
}
