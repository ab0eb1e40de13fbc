/*
 * Checks the controls that hold a state or step through values: switch, kick button, slider, push
 * button and lamp. Mouse events go either straight to a control or through a HeadlessFrame, and
 * the results are read back from the rig's model, the control or rendered pixels. The look given
 * to a control sets its number of states and what a click does. Hover popups and the lamp depend
 * on the rig's clock, so those tests advance it and then call idle, one millisecond past a limit
 * where the limit itself matters.
 */
#include "gui/framework/AButton.h"
#include "gui/framework/AButtonListener.h"
#include "gui/framework/AButtonLook.h"
#include "gui/framework/AKickButton.h"
#include "gui/framework/ALamp.h"
#include "gui/framework/ANamePopup.h"
#include "gui/framework/ASlider.h"
#include "gui/framework/ASliderLook.h"
#include "gui/framework/ASwitch.h"
#include "gui/framework/ASwitchLook.h"
#include "platform/vstgui/CButtonState.h"
#include "tests/gui/framework/ControlTestRig.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr int kParameter = 20;

} // namespace

TEST(SwitchTest, AClickMovesToTheMiddleOfTheNextStateAndWrapsWithoutGesture)
{
    ControlTestRig rig;
    ASwitchLook look(rig.picture(19, 36 * 3), 19, 36, 3, false, nullptr);
    ASwitch control(&look, &rig.model, kParameter, true);
    rig.model.preset(kParameter, 0.0f);
    // The middle of state i of 3 is (i + 0.5) / 3, so the states sit at 0.1667, 0.5 and 0.8333.
    // Starting from 0, which is in state 0, the first click gives 0.5, the third wraps round.
    for (float expected : {0.5f, 0.8333333f, 0.1666667f, 0.5f})
    {
        control.onMouseDown(5, 5, kLButton);
        control.onMouseUp(5, 5, kLButton);
        EXPECT_NEAR(rig.model.getParameter(kParameter), expected, 1e-6f);
    }
    EXPECT_TRUE(rig.model.callsOf("begin").empty());
    EXPECT_TRUE(rig.model.callsOf("end").empty());

    // The control reads the mode from its look at the time of the press, so changing it after
    // construction works. The value is now the click height as a fraction, 27 / 36 = 0.75, which
    // falls in the last third but is not its middle.
    look.clickMode = 1;
    control.onMouseDown(5, 27, kLButton);
    EXPECT_NEAR(rig.model.getParameter(kParameter), 0.75f, 1e-6f) << "the state under the click";

    rig.model.learning = true;
    rig.model.journal.clear();
    control.onMouseDown(5, 5, kLButton);
    EXPECT_TRUE(rig.model.callsOf("set").empty());
    EXPECT_EQ(rig.model.learnTarget, kParameter);
}

TEST(SwitchTest, AKickButtonHoldsOneWhilePressedAndShowsItsFrames)
{
    ControlTestRig rig;
    juce::Image strip(juce::Image::ARGB, 10, 20, false);
    // The top half is frame 0 and the bottom half frame 1. Two plain colours let a single pixel
    // tell which frame was drawn.
    strip.clear({0, 0, 10, 10}, juce::Colours::red);
    strip.clear({0, 10, 10, 10}, juce::Colours::blue);
    auto* stripBitmap = new CBitmap(strip);
    rig.pictures.push_back(stripBitmap);
    ASwitchLook look(stripBitmap, 10, 10, 2, false, nullptr);
    HeadlessFrame frame(40, 40, 0, &rig.model, &rig.registry);
    auto* panel = new SolidPanel(kBlackCColor, 40, 40, &rig.model, &rig.registry);
    auto* kick = new AKickButton(&look, &rig.model, kParameter);
    kick->setPosition(5, 5);
    panel->add(kick);
    frame.setRoot(panel);
    frame.render();
    EXPECT_EQ(frame.pixel(8, 8), (CColor {0, 0, 255, 255})) << "released: frame 1";
    frame.mouseDown(8, 8, kLButton);
    EXPECT_FLOAT_EQ(rig.model.getParameter(kParameter), 1.0f);
    frame.render();
    EXPECT_EQ(frame.pixel(8, 8), (CColor {255, 0, 0, 255})) << "pressed: frame 0";
    frame.mouseUp(8, 8, kLButton);
    EXPECT_FLOAT_EQ(rig.model.getParameter(kParameter), 0.0f);
    EXPECT_TRUE(rig.model.callsOf("begin").empty());
}

TEST(SliderTest, DragsStepsAndTheOneStepLookStayInRange)
{
    ControlTestRig rig;
    ASliderLook continuous(nullptr, rig.picture(10, 8), 12, 100, 11, 8, 1, 0, 92, 0, nullptr);
    ASlider slider(&continuous, &rig.model, kParameter, true);
    rig.model.preset(kParameter, 0.25f);
    slider.onMouseDown(5, 50, kLButton);
    // 64 pixels up add 0.5, a scale of 128 pixels for the full range, not the 92 the handle
    // travels. The handle goes from 69 to 23, since its offset is 92 x (1 - value): it moves 46
    // pixels while the pointer moves 64.
    slider.onMouseDrag(5, -14, kLButton);
    EXPECT_FLOAT_EQ(rig.model.getParameter(kParameter), 0.75f);
    EXPECT_EQ(slider.getHandleOffset(), 23);
    slider.onMouseUp(5, -14, kLButton);
    ASSERT_EQ(rig.model.callsOf("begin").size(), 1u);
    ASSERT_EQ(rig.model.callsOf("end").size(), 1u);

    struct Case
    {
        const char* label;
        int steps;
        float value;
        int offset;
    };
    // Offset 0 is the end for value 1. Four steps have three gaps of 92 / 3 pixels: 0.5 falls in
    // step 2, one gap short of the top, so 30.67 is cut to 30. A single step has no gap to divide
    // by, and its handle rests at 0 for both values.
    const Case offsets[] = {
        {"continuous at 1", 0, 1.0f, 0},     {"continuous at 0", 0, 0.0f, 92},  {"4 steps at 0.5", 4, 0.5f, 30},
        {"4 steps at 1", 4, 1.0f, 0},        {"one step at 0", 1, 0.0f, 0},     {"one step at 1", 1, 1.0f, 0},
    };
    for (const Case& c : offsets)
    {
        SCOPED_TRACE(c.label);
        ASliderLook look(nullptr, rig.picture(10, 8), 12, 100, 11, 8, 1, 0, 92, c.steps, nullptr);
        ASlider stepped(&look, &rig.model, kParameter, true);
        EXPECT_EQ(stepped.valueToOffset(c.value), c.offset);
    }

    ASliderLook single(nullptr, rig.picture(10, 8), 12, 100, 11, 8, 1, 0, 92, 1, nullptr);
    single.clickSteps = true;
    ASlider oneStep(&single, &rig.model, kParameter, true);
    rig.model.preset(kParameter, 0.0f);
    // The next step after the only one is that same step, so a stepping click leaves 0 in place.
    oneStep.onMouseDown(5, 50, kLButton);
    oneStep.onMouseUp(5, 50, kLButton);
    EXPECT_FLOAT_EQ(rig.model.getParameter(kParameter), 0.0f) << "one step wraps to itself";
}

TEST(ButtonTest, MomentaryButtonsTellTheirListenerAndNamesFollowThePointerAlongARow)
{
    struct Listener : AButtonListener
    {
        void buttonPressed(AButton* button, long buttons) override
        {
            log.push_back("pressed " + std::to_string(button->getTag()) + " " + std::to_string(buttons));
        }
        void buttonReleased(AButton* button) override { log.push_back("released " + std::to_string(button->getTag())); }
        std::vector<std::string> log;
    };
    ControlTestRig rig;
    rig.model.popupOnHover = true;
    AButtonLook look(rig.picture(20, 40), -1, -1, nullptr, nullptr);
    HeadlessFrame frame(400, 300, 0, &rig.model, &rig.registry);
    auto* panel = new SolidPanel(kBlackCColor, 400, 300, &rig.model, &rig.registry);
    Listener listener;
    AButton* buttons[2];
    for (int i = 0; i < 2; ++i)
    {
        buttons[i] = new AButton(&look, &rig.model);
        // The buttons span x 10 to 29 and 34 to 53. The gap of 4 pixels between them is what the
        // pointer crosses later.
        buttons[i]->setPosition(10 + 24 * i, 10);
        buttons[i]->setTag(i);
        buttons[i]->setName(i == 0 ? "Save" : "Load");
        buttons[i]->setListener(&listener);
        panel->add(buttons[i]);
    }
    EXPECT_EQ(buttons[0]->getWidth(), 20);
    EXPECT_EQ(buttons[0]->getHeight(), 20);
    buttons[0]->setMomentary(true);
    frame.setRoot(panel);

    frame.mouseDown(15, 15, kLButton | kShift);
    EXPECT_EQ(buttons[0]->getState(), 1);
    frame.mouseUp(15, 15, kLButton | kShift);
    EXPECT_EQ(buttons[0]->getState(), 0);
    // 18 is kLButton | kShift printed as a number: the listener gets the modifiers along with the
    // button.
    EXPECT_EQ(listener.log, (std::vector<std::string> {"pressed 0 18", "released 0"}));

    frame.mouseMove(16, 16, 0);
    frame.idle();
    rig.clock.advance(1001);
    frame.idle();
    ASSERT_NE(buttons[0]->getNamePopup(), nullptr);
    EXPECT_EQ(panel->getPopup(), buttons[0]->getNamePopup());
    // The name opens at the right edge of the button, 10 + 20.
    EXPECT_EQ(buttons[0]->getNamePopup()->getX(), 30);
    EXPECT_EQ(buttons[0]->getNamePopup()->getHeight(), 20);

    // x = 32 is in the gap, over neither button. The next move, 20 ms later, enters the second one
    // soon enough to skip the full second of hovering.
    frame.mouseMove(32, 15, 0);
    frame.idle();
    rig.clock.advance(20);
    frame.mouseMove(40, 15, 0);
    frame.idle();
    // The getter is asked again because the popup returned earlier has been deleted; a kept
    // pointer would dangle.
    EXPECT_EQ(buttons[0]->getNamePopup(), nullptr) << "leaving deletes the popup";
    ASSERT_NE(buttons[1]->getNamePopup(), nullptr) << "within 50 ms the neighbour's name shows at once";
    EXPECT_EQ(buttons[1]->getNamePopup()->getName(), "Load");

    frame.mouseMove(300, 200, 0);
    frame.idle();
    rig.clock.advance(60);
    frame.mouseMove(15, 15, 0);
    frame.idle();
    EXPECT_EQ(buttons[0]->getNamePopup(), nullptr) << "60 ms later the hover waits again";
}

TEST(LampTest, ALampLitBrieflyStaysLitForOneHundredMilliseconds)
{
    ControlTestRig rig;
    ASwitchLook look(rig.picture(10, 20), 10, 10, 2, false, nullptr);
    ALamp lamp(&look);
    lamp.setState(1);
    rig.clock.advance(30);
    // The request to go dark comes 30 ms after lighting and is remembered, not dropped. No second
    // setState(0) follows: idle carries it out once more than 100 ms have passed, here at 101.
    lamp.setState(0);
    EXPECT_EQ(lamp.getState(), 1);
    rig.clock.advance(70);
    lamp.idle();
    EXPECT_EQ(lamp.getState(), 1) << "at 100 ms it is still lit";
    rig.clock.advance(1);
    lamp.idle();
    EXPECT_EQ(lamp.getState(), 0);

    // Given a model and an index, the lamp reads lampStates[3] on each idle, and the same minimum
    // applies: at 50 ms the model's 0 is held back, at 101 ms it shows.
    ALamp followed(&look, &rig.model, 3);
    rig.model.lampStates[3] = 1;
    followed.idle();
    EXPECT_EQ(followed.getState(), 1);
    rig.model.lampStates[3] = 0;
    rig.clock.advance(50);
    followed.idle();
    EXPECT_EQ(followed.getState(), 1);
    rig.clock.advance(51);
    followed.idle();
    EXPECT_EQ(followed.getState(), 0);
}
