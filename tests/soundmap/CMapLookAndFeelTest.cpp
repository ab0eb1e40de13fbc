#include "soundmap/CMapLookAndFeel.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/support/DesktopAtoms.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

int brightness(juce::Colour colour)
{
    return (int)colour.getRed() + (int)colour.getGreen() + (int)colour.getBlue();
}

// The smallest rectangle holding every pixel of the picture that passes the test.
juce::Rectangle<int> pixelsWhere(const juce::Image& image, const std::function<bool(int, int, juce::Colour)>& test)
{
    juce::Rectangle<int> found;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (test(x, y, image.getPixelAt(x, y)))
                found = found.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : found.getUnion({x, y, 1, 1});
    return found;
}

} // namespace

// The editor's two alert windows as the look draws them, built as the editor builds them: the
// new-configuration question (a named text field, two buttons) and the rename refusal (a message
// box with one button). Each icon lies whole inside the window, clear of its edges, beside the
// text, not under it, and above the field, its name and the buttons.
TEST(CMapLookAndFeelTest, AlertIconsLieWholeInsideTheWindowBesideTheTextAndClearOfTheControls)
{
    const DesktopAtoms atoms;
    if (!atoms.isAvailable())
        GTEST_SKIP() << "no display: alert windows are desktop windows";
    juce::ScopedJuceInitialiser_GUI juce;
    CMapLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel(&look);
    constexpr int kEdge = 6;
    constexpr int kFieldLabelHeight = 14;

    auto question = std::make_unique<juce::AlertWindow>("New configuration name",
                                                        "Please enter the name of the configuration being saved",
                                                        juce::MessageBoxIconType::QuestionIcon);
    question->addTextEditor("configName", "New Config", "Configuration name:");
    question->addButton("Save", 1, juce::KeyPress(juce::KeyPress::returnKey));
    question->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    struct Case
    {
        const char* picture;
        std::unique_ptr<juce::AlertWindow> window;
    };
    Case cases[] = {
        {"dialog-new-configuration", std::move(question)},
        {"dialog-rename-refused",
         std::unique_ptr<juce::AlertWindow>(look.createAlertWindow(
             "Unable to rename", "This name is already taken. Please choose another one.", "OK", {}, {},
             juce::MessageBoxIconType::InfoIcon, 1, nullptr))},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.picture);
        juce::AlertWindow& window = *c.window;
        const juce::Image shown = window.createComponentSnapshot(window.getLocalBounds());
        writeTestPicture(shown, c.picture);

        const juce::Rectangle<int> icon =
            pixelsWhere(shown, [](int, int, juce::Colour p) { return p == CMapLookAndFeel::kAlertIconFace; });
        ASSERT_FALSE(icon.isEmpty()) << "no icon";
        EXPECT_GE(icon.getWidth(), 24);
        EXPECT_LE(icon.getWidth(), 48);
        EXPECT_TRUE(shown.getBounds().reduced(kEdge).contains(icon)) << "the icon reaches the window's edge";

        // The fields, their names and the buttons keep clear of the icon.
        std::vector<juce::Rectangle<int>> controls;
        for (juce::Component* child : window.getChildren())
            if (dynamic_cast<juce::Button*>(child) != nullptr || dynamic_cast<juce::TextEditor*>(child) != nullptr)
                controls.push_back(child->getBounds().withTrimmedTop(-kFieldLabelHeight));
        EXPECT_FALSE(controls.empty());
        for (const juce::Rectangle<int>& control : controls)
            EXPECT_FALSE(control.intersects(icon.expanded(2))) << "a field or button over the icon";

        // The title and the message: light pixels outside the icon and the controls.
        const juce::Rectangle<int> text = pixelsWhere(shown, [&](int x, int y, juce::Colour p) {
            const juce::Point<int> at {x, y};
            if (!shown.getBounds().reduced(2).contains(at) || icon.expanded(2).contains(at))
                return false;
            for (const juce::Rectangle<int>& control : controls)
                if (control.contains(at))
                    return false;
            return brightness(p) > brightness(CMapLookAndFeel::kBackground) + 200;
        });
        ASSERT_FALSE(text.isEmpty()) << "no text";
        EXPECT_GE(text.getX(), icon.getRight() + 8) << "text over or against the icon";
    }
    cases[0].window.reset();
    cases[1].window.reset();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
