/*
 * Makes one frame of a mode transition from ready-drawn layouts. draw() turns the picture id into
 * an index and subtracts the strip lengths in turn to find the strip and the frame within it. It
 * then returns a plain layout, a glowing Hybrid from settle(), or a mix of two layouts from
 * slide(). The static_asserts tie this arithmetic to the strip table, so a change there that
 * breaks the order stops the build.
 */
#include "tools/artwork/TransitionArt.h"

#include "gui/editor/VanthorPanelLayout.h"
#include "tools/artwork/PanelArt.h"

#include <algorithm>
#include <cmath>

namespace
{

using Layout = VanthorPanelLayout;

// The strips follow each other in the picture table: Van5 <-> Hybrid, settling, VS <-> Hybrid,
// Van5 <-> VS.
static_assert(Layout::kSettle.firstId == Layout::kVan5Hybrid.firstId + Layout::kVan5Hybrid.frames);
static_assert(Layout::kVsHybrid.firstId == Layout::kSettle.firstId + Layout::kSettle.frames);
static_assert(Layout::kVan5Vs.firstId == Layout::kVsHybrid.firstId + Layout::kVsHybrid.frames);

// Starts and ends with no speed, so a slide doesn't jerk at its ends: 0.25 gives 0.0625 * 2.5 =
// 0.156, 0.5 stays 0.5 and 0.75 gives 0.844.
float ease(float t)
{
    t = juce::jlimit(0.0f, 1.0f, t);
    return t * t * (3.0f - 2.0f * t);
}

// The shadow under a sliding edge.
constexpr int kShadowRows = 6;

// The frame of a strip that carries a name.
constexpr int namedFrame(const Layout::TransitionStrip& strip, const char* name)
{
    for (int n = 0; n < strip.nameCount; ++n)
        if (strip.names[n].name == name)
            return strip.names[n].frame;
    // -1 means the strip has no such name; the results feed the static_assert below, which checks
    // them while compiling.
    return -1;
}

// Where the live panels are: the frames of each run's ends that must show the plain layout.
constexpr int kHybridOnVan5Hybrid = namedFrame(Layout::kVan5Hybrid, Layout::kAddHybrid);
constexpr int kHybridOnVsHybrid = namedFrame(Layout::kVsHybrid, Layout::kAddHybrid);
constexpr int kVsOnVsHybrid = namedFrame(Layout::kVsHybrid, Layout::kAddVs);
constexpr int kVsOnVan5Vs = namedFrame(Layout::kVan5Vs, Layout::kAddVs);
constexpr int kVan5OnVan5Vs = namedFrame(Layout::kVan5Vs, Layout::kAddVan5);
static_assert(kHybridOnVan5Hybrid == Layout::kVan5Hybrid.frames - 1 && kHybridOnVsHybrid == 0
                  && kVsOnVsHybrid == Layout::kVsHybrid.frames - 1 && kVsOnVan5Vs == 0
                  && kVan5OnVan5Vs == Layout::kVan5Vs.frames - 2,
              "the slides run between the frames the panels arrive on");

} // namespace

juce::Image TransitionArt::top(const juce::Image& layout)
{
    // A clipped image shares its pixels with the layout. The copy is needed because settle() and
    // slide() draw into the result, which would otherwise spoil the layout for later frames.
    return layout.getClippedImage({0, 0, Layout::kTransition.width, Layout::kTransition.height}).createCopy();
}

juce::Image TransitionArt::draw(const resources::BitmapInfo& info, const Layouts& layouts)
{
    int i = info.id - kFirstId;
    if (i < kVan5HybridFrames)
    {
        // The Van5 panel stays throughout.
        if (i == 0)
            return top(layouts.van5);
        // Ends on the first settling frame, glow at full, so the settling strip can follow without
        // a jump.
        if (i == kHybridOnVan5Hybrid)
            return settle(layouts, 0);
        // The band stops at the Van5 panel's top, so the rows below it stay those of the plain
        // Van5 layout.
        return slide(layouts.van5, layouts.dressedHybrid, static_cast<float>(i) / static_cast<float>(kHybridOnVan5Hybrid), 0,
                     Layout::kVan5Panel.y);
    }
    i -= kVan5HybridFrames;
    if (i < kSettleFrames)
        return settle(layouts, i);
    i -= kSettleFrames;
    if (i < kVsHybridFrames)
    {
        if (i == kHybridOnVsHybrid)
            return settle(layouts, 0);
        if (i == kVsOnVsHybrid)
            return top(layouts.vs);
        // This strip runs from Hybrid to VS, so progress falls as i grows. If kVsOnVsHybrid were
        // 4, frame 1 would have progress 0.75 and be mostly Hybrid.
        return slide(layouts.dressedVs, layouts.dressedHybrid, static_cast<float>(kVsOnVsHybrid - i) / static_cast<float>(kVsOnVsHybrid),
                     0, Layout::kKeyboardPanel.y);
    }
    i -= kVsHybridFrames;
    // The window shows the rows from the compact offset down.
    if (i == kVsOnVan5Vs)
        return top(layouts.vs);
    // The run arrives one frame before its end, so the last two frames are both the plain Van5
    // layout.
    if (i >= kVan5OnVan5Vs)
        return top(layouts.van5);
    return slide(layouts.dressedVan5, layouts.dressedVs, static_cast<float>(kVan5OnVan5Vs - i) / static_cast<float>(kVan5OnVan5Vs),
                 Layout::kCompactOffset, Layout::kKeyboardPanel.y);
}

juce::Image TransitionArt::settle(const Layouts& layouts, int frame)
{
    auto image = top(layouts.hybrid);
    // Falls evenly from 1 on frame 0 to 0 on the last: five frames would give 1, 0.75, 0.5, 0.25
    // and 0. The last one is therefore the plain Hybrid layout.
    const float glow = static_cast<float>(kSettleFrames - 1 - frame) / static_cast<float>(kSettleFrames - 1);
    if (glow <= 0.0f)
        return image;
    juce::Graphics g(image);
    const float y = static_cast<float>(PanelArt::kDividerTop);
    const float h = static_cast<float>(PanelArt::kDividerHeight);
    const auto warm = juce::Colour(0xffffd9a0);
    g.setColour(warm.withAlpha(0.35f * glow));
    g.fillRect(0.0f, y + 1.0f, static_cast<float>(Layout::kWidth), h - 2.0f);
    // Two halos of 10 rows, above and below the divider, are strongest at its edge and fade
    // outwards.
    g.setGradientFill(juce::ColourGradient(warm.withAlpha(0.18f * glow), 0.0f, y, warm.withAlpha(0.0f), 0.0f, y - 10.0f, false));
    g.fillRect(0.0f, y - 10.0f, static_cast<float>(Layout::kWidth), 10.0f);
    g.setGradientFill(juce::ColourGradient(warm.withAlpha(0.18f * glow), 0.0f, y + h, warm.withAlpha(0.0f), 0.0f, y + h + 10.0f, false));
    g.fillRect(0.0f, y + h, static_cast<float>(Layout::kWidth), 10.0f);
    return image;
}

juce::Image TransitionArt::slide(const juce::Image& leaving, const juce::Image& arriving, float progress, int top, int bottom)
{
    // The parameter top hides the function of that name, hence the qualified call.
    auto image = TransitionArt::top(leaving);
    const int rows = bottom - top;
    const int shown = juce::roundToInt(ease(progress) * static_cast<float>(rows));
    if (shown <= 0)
        return image;
    juce::Graphics g(image);
    // Takes the lowest rows of the band first, so the picture moves down instead of being
    // uncovered in place. For a band from 0 to 100 with 16 rows shown, source rows 84 to 99 land
    // on 0 to 15.
    g.drawImage(arriving, 0, top, Layout::kWidth, shown, 0, bottom - shown, Layout::kWidth, shown);
    // The arriving picture's lower edge throws a short shadow on the leaving one, inside the band.
    const int shadow = std::min(kShadowRows, rows - shown);
    if (shadow <= 0)
        return image;
    const float edge = static_cast<float>(top + shown);
    // The gradient keeps its full length even when fewer rows remain, so near the end the shadow
    // is cut off, not squeezed.
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.55f), 0.0f, edge, juce::Colours::transparentBlack, 0.0f,
                                           edge + static_cast<float>(kShadowRows), false));
    g.fillRect(0, top + shown, Layout::kWidth, shadow);
    return image;
}
