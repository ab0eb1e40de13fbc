/*
 * Tests controls that coordinate several values or children: a joystick driving two parameters, a
 * panel that swaps its tabs and a group that keeps button states in step. The joystick is checked
 * both ways, from a parameter change through the registry to the drawn handle and from a drag to
 * the model. The tab and group tests run sequences in which each step starts from the state left
 * by the one before, so inserting or moving a step changes what later checks expect.
 */
#include "gui/framework/AButton.h"
#include "gui/framework/AButtonGroup.h"
#include "gui/framework/AButtonGroupListener.h"
#include "gui/framework/AButtonLook.h"
#include "gui/framework/AJoystick.h"
#include "gui/framework/AJoystickLook.h"
#include "gui/framework/ATabbedPanel.h"
#include "platform/vstgui/CButtonState.h"
#include "tests/gui/framework/ControlTestRig.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The expected gesture journal spells these numbers out as text, such as "begin 57", so changing
// them means changing those strings too.
constexpr int kX = 57;
constexpr int kY = 58;
constexpr int kHandle = 10;

// A handle strip whose 81 pictures are each a colour of their own: red = picture number.
CBitmap* numberedHandles(ControlTestRig& rig)
{
    juce::Image image(juce::Image::ARGB, kHandle, kHandle * 81, false);
    // Picture u starts at row u * 10 of the strip. Its red is u + 100, from 100 to 180, which fits
    // a byte; a test reading a pixel has to allow for the 100.
    for (int u = 0; u < 81; ++u)
        image.clear({0, u * kHandle, kHandle, kHandle}, juce::Colour((uint8_t)(u + 100), 20, 200));
    rig.pictures.push_back(new CBitmap(image));
    return rig.pictures.back();
}

} // namespace

TEST(JoystickTest, TheHandlePictureRunsThroughTheGridRowByRowInAlternatingDirections)
{
    struct Case
    {
        float x;
        float y;
        int picture;
    };
    // The grid has 9 columns and 9 rows, with y = 1 at the top. Column is x * 8 and row is (1 - y)
    // * 8, cut to whole numbers, so x = 0.124 is still column 0. Even rows count up from row * 9
    // and odd rows run backwards: x = 1, y = 0.875 is row 1, column 8 and gives picture 9, while x
    // = 0 in that row gives 17.
    const Case cases[] = {{0.0f, 1.0f, 0},  {1.0f, 1.0f, 8},   {1.0f, 0.875f, 9}, {0.5f, 0.5f, 40},
                          {0.0f, 0.875f, 17}, {0.0f, 0.0f, 72}, {1.0f, 0.0f, 80}, {0.124f, 1.0f, 0}};
    for (const auto& [x, y, picture] : std::vector<Case> {{1.5f, -0.5f, 80}, {-1.0f, 2.0f, 0}})
        EXPECT_EQ(AJoystick::pictureFor(x, y), picture) << "outside the range the picture stays on the grid";
    ControlTestRig rig;
    AJoystickLook look(nullptr, numberedHandles(rig), nullptr, 120, 120, 10, 10, kHandle, kHandle, 100, 100, 9);
    HeadlessFrame frame(140, 140, 0, &rig.model, &rig.registry);
    auto* panel = new SolidPanel(kBlackCColor, 140, 140, &rig.model, &rig.registry);
    auto* joystick = new AJoystick(&look, &rig.model, kX, kY, true);
    joystick->setBounds(5, 5, 120, 120);
    panel->add(joystick);
    frame.setRoot(panel);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(AJoystick::pictureFor(c.x, c.y), c.picture);
        // The echo of a change from elsewhere moves the handle.
        rig.registry.parameterChanged(kX, c.x);
        rig.registry.parameterChanged(kY, c.y);
        // The handle travels 100 pixels from an inset of 10, less half its own size of 10, inside
        // a joystick placed at 5. For x = 0.5 that is 5 + 55 = 60. Y is turned round because rows
        // count downwards. The pixel is read 5 further in, at the middle of the handle.
        const int hx = 5 + (int)(100.0f * c.x + 10.0f - 5.0f);
        const int hy = 5 + (int)((1.0f - c.y) * 100.0f + 10.0f - 5.0f);
        frame.render();
        EXPECT_EQ(frame.pixel(hx + 5, hy + 5).red, c.picture + 100);
    }
    // Taken off the panel before it is deleted, so that the panel keeps no pointer to a destroyed
    // child.
    panel->remove(joystick);
    delete joystick;
}

TEST(JoystickTest, ADragMovesBothValuesTwoHundredPixelsForTheRangeInsideOneGesture)
{
    ControlTestRig rig;
    AJoystickLook look(nullptr, rig.picture(kHandle, kHandle * 81), nullptr, 120, 120, 10, 10, kHandle, kHandle, 100, 100, 9);
    rig.model.preset(kX, 0.3f);
    rig.model.preset(kY, 0.5f);
    AJoystick joystick(&look, &rig.model, kX, kY, true);
    joystick.setBounds(0, 0, 120, 120);

    joystick.onMouseDown(50, 50, kLButton);
    // 100 pixels of the 200 for the full range add 0.5 to 0.3.
    joystick.onMouseDrag(150, 50, kLButton);
    EXPECT_FLOAT_EQ(rig.model.values[kX], 0.8f);
    EXPECT_FLOAT_EQ(rig.model.values[kY], 0.5f);
    // X would reach 1.3 and is held at 1, while 40 pixels up add 0.2 to Y.
    joystick.onMouseDrag(250, 10, kLButton);
    EXPECT_FLOAT_EQ(rig.model.values[kX], 1.0f) << "held at the end";
    EXPECT_FLOAT_EQ(rig.model.values[kY], 0.7f) << "up raises Y";
    joystick.onMouseDrag(-900, 900, kLButton);
    EXPECT_FLOAT_EQ(rig.model.values[kX], 0.0f);
    EXPECT_FLOAT_EQ(rig.model.values[kY], 0.0f);
    joystick.onMouseUp(-900, 900, kLButton);
    // A drag that was still running would move both values off 0 here.
    joystick.onMouseDrag(50, 50, kLButton);
    EXPECT_FLOAT_EQ(rig.model.values[kX], 0.0f) << "no drag after the release";
    // Both parameters begin together at the press and end together at the release, however many
    // moves lie between.
    EXPECT_EQ(rig.model.gestures(), (std::vector<std::string> {"begin 57", "begin 58", "end 57", "end 58"}));

    // While learning, Shift picks Y as the learn target and the click still starts a drag.
    rig.model.journal.clear();
    rig.model.learning = true;
    joystick.onMouseDown(0, 0, kLButton | kShift);
    EXPECT_EQ(rig.model.learnTarget, kY);
    joystick.onMouseDrag(20, 0, kLButton | kShift);
    EXPECT_FLOAT_EQ(rig.model.values[kX], 0.1f);
    joystick.onMouseUp(20, 0, kLButton);
    // Set again so that the second pick does not depend on whether the first one left learning on.
    rig.model.learning = true;
    joystick.onMouseDown(0, 0, kLButton);
    EXPECT_EQ(rig.model.learnTarget, kX);

    // Values set directly reach the model inside the range too.
    joystick.setXValue(1.7f);
    joystick.setYValue(-0.2f);
    EXPECT_FLOAT_EQ(rig.model.values[kX], 1.0f);
    EXPECT_FLOAT_EQ(rig.model.values[kY], 0.0f);
}

TEST(TabbedPanelTest, ExactlyOneRegisteredPanelShowsAndTheLeavingOneIsRepainted)
{
    ControlTestRig rig;
    ATabbedPanel tabs(&rig.model, &rig.registry);
    tabs.setBounds(10, 20, 200, 100);
    auto* first = new SolidPanel(kBlackCColor, 5, 5);
    auto* second = new SolidPanel(kWhiteCColor, 5, 5);
    // Adding a tab gives the panel the size of the tab area, 200 by 100 in place of its own 5 by
    // 5, but does not show it.
    tabs.addTab(first, 1);
    tabs.addTab(second, 2);
    EXPECT_EQ(first->getWidth(), 200);
    EXPECT_EQ(second->getHeight(), 100);
    EXPECT_FALSE(tabs.contains(first)) << "no tab shows before the first selection";

    tabs.selectTab(1);
    EXPECT_TRUE(tabs.contains(first));
    tabs.selectTab(2);
    EXPECT_FALSE(tabs.contains(first));
    EXPECT_TRUE(tabs.contains(second));
    EXPECT_EQ(first->getParent(), nullptr);

    // The drawn mark serves as a tracer: selecting the current tab again or the unknown id 7 must
    // neither swap the panel nor cause a repaint, and either would clear the mark.
    second->setDrawn(true);
    tabs.selectTab(2);
    tabs.selectTab(7);
    EXPECT_EQ(tabs.getCurrentTab(), second);
    EXPECT_TRUE(second->isDrawn()) << "reselecting the current tab changes nothing";

    // Replacing the panel that shows takes it off the screen first.
    auto* replacement = new SolidPanel(kBlackCColor, 5, 5);
    // Reusing id 2, which is showing, leaves no current tab until the next selectTab.
    tabs.addTab(replacement, 2);
    EXPECT_EQ(tabs.getCurrentTab(), nullptr);
    tabs.selectTab(2);
    EXPECT_TRUE(tabs.contains(replacement));
}

TEST(ButtonGroupTest, PressesSelectOneButtonAloneAndShiftNeverClearsTheLastSelected)
{
    struct Listener : AButtonGroupListener
    {
        void buttonSelected(AButtonGroup*, AButton* button) override { log.push_back("selected " + std::to_string(button->getTag())); }
        void buttonToggled(AButtonGroup*, AButton* button) override { log.push_back("toggled " + std::to_string(button->getTag())); }
        std::vector<std::string> log;
    };
    ControlTestRig rig;
    AButtonLook look(rig.picture(20, 40), -1, -1, nullptr, nullptr);
    std::vector<std::unique_ptr<AButton>> buttons;
    // Declared after the buttons and therefore destroyed before them, because it is given plain
    // pointers to buttons the vector owns.
    AButtonGroup group;
    Listener listener;
    group.setListener(&listener);
    for (int i = 0; i < 3; ++i)
    {
        buttons.push_back(std::make_unique<AButton>(&look, &rig.model));
        group.addButton(buttons.back().get(), 10 + i);
    }
    // One digit per button in index order, so "011" means that the second and third are selected.
    auto states = [&] {
        std::string s;
        for (const auto& b : buttons)
            s += std::to_string(b->getState());
        return s;
    };

    buttons[1]->onMouseDown(0, 0, kLButton);
    EXPECT_EQ(states(), "010");
    buttons[1]->onMouseDown(0, 0, kLButton | kShift);
    EXPECT_EQ(states(), "010") << "the last selected button stays";
    buttons[2]->onMouseDown(0, 0, kLButton | kShift);
    EXPECT_EQ(states(), "011");
    buttons[1]->onMouseDown(0, 0, kLButton | kShift);
    EXPECT_EQ(states(), "001");
    buttons[0]->onMouseDown(0, 0, kLButton);
    EXPECT_EQ(states(), "100");
    // Five presses give four entries: the Shift press on the last selected button changed nothing
    // and is not reported. A toggle is logged both when it selects (12) and when it clears (11).
    EXPECT_EQ(listener.log, (std::vector<std::string> {"selected 11", "toggled 12", "toggled 11", "selected 10"}));

    listener.log.clear();
    // select takes an index, not a tag. 3 lies past the last button, so it clears the selection
    // and reports nothing even with notification on.
    group.select(3, true);
    EXPECT_EQ(states(), "000");
    group.select(2, true);
    EXPECT_EQ(states(), "001");
    // With false the selection changes silently, which is why the log holds just "selected 12".
    group.select(0, false);
    EXPECT_EQ(states(), "100");
    EXPECT_EQ(listener.log, (std::vector<std::string> {"selected 12"}));

    // Buttons 0 and 2 now share the tag 10, and selecting by tag takes every match, not just the
    // first.
    buttons[2]->setTag(10);
    group.selectByTag(10);
    EXPECT_EQ(states(), "101");
    group.setMultiSelect(false);
    buttons[1]->onMouseDown(0, 0, kLButton | kShift);
    EXPECT_EQ(states(), "010") << "without multi-select Shift selects alone";
}
