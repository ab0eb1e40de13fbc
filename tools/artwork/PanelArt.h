#pragma once

#include "gui/editor/TabPagesLayout.h"
#include "gui/editor/VanthorPanelLayout.h"
#include "resources/BitmapInfo.h"

#include <juce_graphics/juce_graphics.h>

// The large pictures: the three main backgrounds (Van5: charcoal with walnut cheeks; VS: slate
// with metal end caps; Hybrid: VS above Van5, split by a brushed-metal divider; the keyboard strip
// under all three), the tab pages, the about and effect windows and the wave preview.
class PanelArt
{
public:
    static juce::Image draw(const resources::BitmapInfo& info);

    // Rows of the brushed-metal divider of the Hybrid layout.
    static constexpr int kDividerTop = 268;
    static constexpr int kDividerHeight = 8;
    static constexpr int kCheekWidth = VanthorPanelLayout::kCheekWidth;

private:
    static juce::Image van5(const resources::BitmapInfo& info);
    static juce::Image vs(const resources::BitmapInfo& info);
    static juce::Image hybrid(const resources::BitmapInfo& info);
    static juce::Image page(const resources::BitmapInfo& info);
    static void matrixPage(juce::Graphics& g, int rows, int columns);
    static void routingPage(juce::Graphics& g);
    static void effectPage(juce::Graphics& g);
    static void playModePage(juce::Graphics& g);
    // Small labels of a table's controls: centred under each control of the given size, or
    // beside it to the right.
    static void labelsUnder(juce::Graphics& g, const PageControl* controls, int count, int controlWidth, int controlHeight,
                            juce::Colour behind);
    static void groupFrame(juce::Graphics& g, juce::Rectangle<float> box, const juce::String& title, juce::Colour behind);
    static juce::Image aboutWindow(const resources::BitmapInfo& info);
    static juce::Image effectWindow(const resources::BitmapInfo& info);
    static juce::Image wavePreview(const resources::BitmapInfo& info);

    // Rows of the Van5 look (charcoal between walnut cheeks) and of the VS look (slate between
    // metal caps).
    static void van5Area(juce::Image& image, int top, int bottom);
    static void vsArea(juce::Image& image, int top, int bottom);
    static void fillRows(juce::Image& image, int top, int bottom, juce::Colour (*colourAt)(int));
    static void walnutCheeks(juce::Image& image, int top, int bottom);
    static void metalCaps(juce::Image& image, int top, int bottom);
    static void divider(juce::Image& image);
    static void keyboardStrip(juce::Image& image);
    // Section frames, titles and control labels from the layout tables.
    static void van5Sections(juce::Image& image);
    static void vsSections(juce::Image& image, bool hybrid);
    static void namePlate(juce::Image& image, int top, int bottom, const juce::String& name, juce::Colour behind);
};
