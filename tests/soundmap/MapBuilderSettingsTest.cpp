/*
 * Checks the map generation weights, the panel of sliders that edits them and the modal dialog
 * around that panel. The weights are static and keyed by name, so they outlive a test; the fixture
 * records them before each one and puts them back afterwards, which is what lets a test count on
 * the initial values. The dialog test opens the dialog, moves a slider, ends it by button or key,
 * then runs the message loop until the callback has answered, and only then reads the stored
 * weight.
 */
#include "tests/gui/support/MessageDispatch.h"
#include "tests/support/DesktopAtoms.h"

#include "soundmap/CMapLookAndFeel.h"
#include "soundmap/MapBuilderSettings.h"
#include "soundmap/MapFeatureWeights.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{

class MapBuilderSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const auto key : MapFeatureWeights::kKeys)
            saved.push_back(MapFeatureWeights::get(key));
    }
    // Runs after a failed assertion or a skip too, so a test that stops halfway still gives the
    // weights back. saved was filled in the order of kKeys, so index i means the same key in both.
    void TearDown() override
    {
        for (std::size_t i = 0; i < saved.size(); ++i)
            MapFeatureWeights::set(MapFeatureWeights::kKeys[i], saved[i]);
    }

    // Members are built in this order and destroyed in reverse: atoms exists before JUCE starts
    // and goes after it has shut down.
    DesktopAtoms atoms;
    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<float> saved;
};

TEST_F(MapBuilderSettingsTest, WeightsStartAtTheirInitialValues)
{
    EXPECT_EQ(1.0f, MapFeatureWeights::get("Inst"));
    EXPECT_EQ(10.0f, MapFeatureWeights::get("Att"));
    EXPECT_EQ(7.0f, MapFeatureWeights::get("Par"));
    EXPECT_EQ(2.0f, MapFeatureWeights::get("Matx"));
    // Keys are case-sensitive, and an unknown one reads as 0; setting one stores nothing.
    EXPECT_EQ(0.0f, MapFeatureWeights::get("inst"));
    MapFeatureWeights::set("Other", 3.0f);
    EXPECT_EQ(0.0f, MapFeatureWeights::get("Other"));
}

TEST_F(MapBuilderSettingsTest, FourLabelledSlidersAndAnOkButton)
{
    MapBuilderSettings settings;
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 500, 220), settings.getLocalBounds());

    struct Case
    {
        const char* key;
        const char* labelText;
        const char* sliderName;
        int top;
    };
    // Rows are 24 high and touch: 8 + 24 = 32, then 56 and 80.
    const Case cases[] = {
        {"Inst", "Instrument Weight:", "slider inst", 8},
        {"Att", "Attributes Weight:", "slider attribs", 32},
        {"Par", "Parameters Weight:", "slider params", 56},
        {"Matx", "Matrix Weight:", "slider matrix", 80},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        juce::Label* label = nullptr;
        juce::Slider* slider = nullptr;
        for (auto* child : settings.getChildren())
        {
            if (auto* l = dynamic_cast<juce::Label*>(child); l != nullptr && l->getText() == c.labelText)
                label = l;
            if (auto* s = dynamic_cast<juce::Slider*>(child); s != nullptr && s->getName() == c.sliderName)
                slider = s;
        }
        ASSERT_NE(nullptr, label);
        ASSERT_NE(nullptr, slider);
        EXPECT_EQ(juce::Rectangle<int>(8, c.top, 150, 24), label->getBounds());
        EXPECT_EQ(CMapLookAndFeel::kForeground, label->findColour(juce::Label::textColourId));
        EXPECT_EQ(juce::Rectangle<int>(184, c.top, 280, 24), slider->getBounds());
        EXPECT_EQ(0.0, slider->getMinimum());
        EXPECT_EQ(10.0, slider->getMaximum());

        // 4.25 is exact in binary, so the float given and the slider's double compare equal; 4.2f
        // would not equal 4.2.
        settings.setWeight(c.key, 4.25f);
        EXPECT_EQ(4.25, slider->getValue());
        EXPECT_EQ(4.25f, settings.getWeight(c.key));
    }
    settings.setWeight("Nope", 5.0f);
    EXPECT_EQ(0.0f, settings.getWeight("Nope"));

    juce::TextButton* ok = nullptr;
    for (auto* child : settings.getChildren())
        if (child->getName() == "new button")
            ok = dynamic_cast<juce::TextButton*>(child);
    ASSERT_NE(nullptr, ok);
    EXPECT_EQ("OK", ok->getButtonText());
    EXPECT_EQ(juce::Rectangle<int>(209, 144, 150, 24), ok->getBounds());
}

// Shows the dialog: run under a display (CI runs the tests under Xvfb).
TEST_F(MapBuilderSettingsTest, TheDialogTakesTheSlidersOnlyWhenEndedWithOk)
{
    if (!atoms.isAvailable())
        GTEST_SKIP() << "no display";
    struct Case
    {
        const char* label;
        bool pressOk;
    };
    for (const Case& c : {Case {"OK", true}, Case {"escape", false}})
    {
        SCOPED_TRACE(c.label);
        // The OK round stores 3.5; without this reset the escape round could not show that its 3.5
        // was dropped.
        MapFeatureWeights::set("Par", 7.0f);
        // Empty means not answered yet, which a plain bool could not tell from a refusal.
        std::optional<bool> answer;
        MapBuilderSettings::openGenerationSettingsDialog(nullptr, [&](bool accepted) { answer = accepted; });

        // the call came back with the dialog up: read what it shows, move a slider and end it
        auto* dialog = dynamic_cast<juce::DialogWindow*>(juce::Component::getCurrentlyModalComponent());
        ASSERT_NE(nullptr, dialog);
        EXPECT_FALSE(answer.has_value());
        EXPECT_EQ("Generation settings", dialog->getName());
        EXPECT_FALSE(dialog->isResizable());
        auto* settings = dynamic_cast<MapBuilderSettings*>(dialog->getContentComponent());
        ASSERT_NE(nullptr, settings);
        EXPECT_EQ(7.0f, settings->getWeight("Par"));
        settings->setWeight("Par", 3.5f);
        if (c.pressOk)
        {
            // triggerClick only posts the click; it takes effect when messages are dispatched
            // below.
            for (auto* child : settings->getChildren())
                if (auto* button = dynamic_cast<juce::Button*>(child))
                    button->triggerClick();
        }
        else
        {
            static_cast<juce::Component*>(dialog)->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
        }

        ASSERT_TRUE(dispatchMessagesUntil([&] { return answer.has_value(); }, 5000));
        EXPECT_EQ(c.pressOk, *answer);
        EXPECT_EQ(c.pressOk ? 3.5f : 7.0f, MapFeatureWeights::get("Par"));
        EXPECT_EQ(1.0f, MapFeatureWeights::get("Inst"));
        // The answer can come while the dialog is still modal; the next round must not pick up
        // this one.
        EXPECT_TRUE(
            dispatchMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000))
            << "the dialog went";
    }
}

} // namespace
