/*
 * Checks the shape and colour tables for preset types, then the map button that draws them. The
 * shape tests probe a path with one point inside and one outside, while the colour test compares
 * the getters with fixed values. The button tests paint into an in-memory picture and read single
 * pixels back, so no window is needed. Their probe columns depend on the button's size and its
 * outline width, and must be worked out again if either changes.
 */
#include "soundmap/PresetMapButton.h"
#include "soundmap/PresetMapRecord.h"
#include "soundmap/PresetMapShapes.h"

#include <gtest/gtest.h>

namespace
{

TEST(PresetMapShapesTest, SixShapesInASixteenPixelBoxTakenByTypeModuloSix)
{
    struct Case
    {
        int type;
        juce::Rectangle<float> bounds;
        juce::Point<float> inside;
        juce::Point<float> outside;
    };
    // The bounds alone cannot tell most shapes apart, so the points do. Both triangles fill the 16
    // pixel box, but (8, 2) with (2, 14) fits only the one pointing down.
    const Case cases[] = {
        {0, {0, 0, 16, 16}, {8, 8}, {1, 1}},       // circle
        {1, {0, 0, 16, 16}, {1, 1}, {17, 8}},      // square
        {2, {0, 0, 16, 16}, {8, 2}, {2, 14}},      // triangle down: its tip at the bottom
        {3, {0, 0, 16, 16}, {8, 14}, {2, 2}},      // triangle up
        {4, {0, 0, 16, 16}, {8, 8}, {1, 1}},       // diamond
        {5, {0, 5, 16, 6}, {8, 8}, {8, 3}},        // bar
        {8, {0, 0, 16, 16}, {8, 2}, {2, 14}},      // 8 mod 6 = 2
        {-1, {0, 5, 16, 6}, {8, 8}, {8, 3}},       // a negative type wraps to 5
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        const juce::Path& shape = PresetMapShapes::getShape(c.type);
        EXPECT_EQ(c.bounds, shape.getBounds());
        EXPECT_TRUE(shape.contains(c.inside));
        EXPECT_FALSE(shape.contains(c.outside));
    }
}

TEST(PresetMapShapesTest, BaseAndCentreColoursPerType)
{
    struct Case
    {
        int type;
        juce::Colour base;
        juce::Colour centre;
    };
    // Colours do not wrap as shapes do: 12 and -3 take the grey of type 0, although -3 would wrap
    // to 3 among the shapes.
    const Case cases[] = {
        {0, {50, 50, 50}, {50, 50, 50}},   {1, {9, 88, 9}, {0, 255, 0}},     {5, {46, 122, 84}, {0, 255, 128}},
        {10, {72, 66, 132}, {25, 0, 255}}, {11, {143, 54, 121}, {25, 0, 128}}, {12, {50, 50, 50}, {50, 50, 50}},
        {-3, {50, 50, 50}, {50, 50, 50}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // The table holds opaque colours, while the getters return them at 0.7 alpha.
        EXPECT_EQ(c.base.withAlpha(0.7f), PresetMapShapes::getBaseColour(c.type));
        EXPECT_EQ(c.centre.withAlpha(0.7f), PresetMapShapes::getCentreColour(c.type));
    }
}

class PresetMapButtonTest : public ::testing::Test
{
protected:
    // Paints the button into a transparent picture of its size.
    juce::Image paint(PresetMapButton& button, bool over, bool down)
    {
        // The last argument clears the picture, so a pixel the button leaves alone has alpha 0.
        juce::Image image(juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g(image);
        button.paintButton(g, over, down);
        return image;
    }

    // As a fixture member it outlives the buttons, which are locals of the test bodies.
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F(PresetMapButtonTest, TheRecordGivesTypeAndTooltipElseTheOwnersType)
{
    PresetMapRecord record;
    record.type = 7;
    record.setName("Warm Pad");
    // The record's 7 wins over the 2 passed in, and it comes back as it is, not reduced modulo 6.
    PresetMapButton onMap(&record, 2);
    EXPECT_EQ(7, onMap.getEffectiveType());
    EXPECT_EQ("Warm Pad", onMap.getTooltip());
    EXPECT_EQ("", onMap.getName());
    EXPECT_EQ(16, onMap.getWidth());
    EXPECT_EQ(16, onMap.getHeight());

    PresetMapButton icon("Preset Map btn1");
    EXPECT_EQ("Preset Map btn1", icon.getName());
    EXPECT_EQ(0, icon.getEffectiveType());
    icon.setType(4);
    EXPECT_EQ(4, icon.getEffectiveType());
}

TEST_F(PresetMapButtonTest, HoverPaintsWhiteHighlightARedOutlineAndDisabledNoHover)
{
    PresetMapButton button(nullptr, 1); // a square fills its box: the outline runs along the edges
    const juce::Image normal = paint(button, false, false);
    EXPECT_EQ(juce::Colour(76, 76, 76), normal.getPixelAt(1, 8));
    EXPECT_NE(juce::Colours::white, normal.getPixelAt(8, 8));

    EXPECT_EQ(juce::Colours::white, paint(button, true, false).getPixelAt(8, 8));

    button.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(juce::Colour(255, 0, 0), paint(button, false, false).getPixelAt(1, 8));

    // pressed, the shape shrinks inwards by 1.5 pixels: the edge column is left empty
    button.setToggleState(false, juce::dontSendNotification);
    // Column 0 is painted when the button is up, so the empty pixel below can only come from the
    // press. It lies wholly within the 1.5 pixels given up; column 1 would still be partly
    // covered.
    EXPECT_EQ(juce::Colour(76, 76, 76), normal.getPixelAt(0, 8));
    EXPECT_EQ(0, paint(button, false, true).getPixelAt(0, 8).getAlpha());

    button.setEnabled(false);
    // Both flags are passed as true, yet the pixels must match the normal picture.
    const juce::Image disabled = paint(button, true, true);
    EXPECT_EQ(normal.getPixelAt(8, 8), disabled.getPixelAt(8, 8));
    EXPECT_EQ(juce::Colour(76, 76, 76), disabled.getPixelAt(1, 8));
}

TEST_F(PresetMapButtonTest, TheOutlineIsAnEighthOfTheSizeAtMostTwoPixels)
{
    struct Case
    {
        int size;
        int outlinedColumn; // a column covered by the outline at half height
        int innerColumn;    // the first column inside it
    };
    // An eighth of 32 is 4, which would cover columns 0 to 3; column 3 being free of outline
    // proves the limit of 2. For 8 the outline is 1 pixel wide, so only column 0 is tested as
    // covered.
    const Case cases[] = {{32, 1, 3}, {16, 1, 3}, {8, 0, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        PresetMapButton button(nullptr, 1);
        button.setSize(c.size, c.size);
        const juce::Image image = paint(button, false, false);
        EXPECT_EQ(juce::Colour(76, 76, 76), image.getPixelAt(c.outlinedColumn, c.size / 2));
        EXPECT_NE(juce::Colour(76, 76, 76), image.getPixelAt(c.innerColumn, c.size / 2));
    }
}

} // namespace
